// The CSV reader, the value rules and the scan, on cases held in memory.
#include "csv_source.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tessaly::import {
namespace {

using Records = std::vector<std::vector<QByteArray>>;

// Builds a CsvFormat from the three settings the cases vary; every other field keeps its
// default-constructed value, and callers such as the header test change fields afterwards.
CsvFormat Format(char delimiter = ',', char quote = '"', CsvEncoding encoding = CsvEncoding::Utf8)
{
    CsvFormat format;
    format.delimiter = delimiter;
    format.quote = quote;
    format.encoding = encoding;
    return format;
}

// Reads the bytes from memory through a QBuffer until readRecord returns false, and returns each
// record's fields as byte arrays. When lines is given, it gets one reader.line() per record, so
// lines[i] belongs to records[i]. Any ImportError the reader throws passes straight to the caller.
Records ReadAll(const QByteArray &bytes, const CsvFormat &format, std::vector<int64_t> *lines = nullptr)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    CsvReader reader(&buffer, format);
    Records records;
    while (reader.readRecord()) {
        std::vector<QByteArray> fields;
        for (int i = 0; i < reader.fieldCount(); ++i)
            fields.push_back(reader.field(i).toByteArray());
        records.push_back(fields);
        if (lines)
            lines->push_back(reader.line());
    }
    return records;
}

// Writes the FF FE mark, then each UTF-16 code unit low byte first: U+00E9 becomes E9 00 and
// U+65E5 becomes E5 65. Iterating a QString yields code units, so a lone surrogate is written
// unchanged, which the invalid UTF-16 case needs.
QByteArray Utf16LeWithBom(const QString &text)
{
    QByteArray bytes("\xFF\xFE", 2);
    for (QChar c : text) {
        bytes += char(c.unicode() & 0xFF);
        bytes += char(c.unicode() >> 8);
    }
    return bytes;
}

struct ReadCase {
    const char *name;
    QByteArray input;
    CsvFormat format;
    Records expected;
};

// Each case reads the whole input and compares every field as bytes. The code page and UTF-16
// cases show that fields come back as UTF-8 whatever the file's encoding.
TEST(CsvReaderTest, ReadsTheAwkwardCasesAsRfc4180HasThem)
{
    const ReadCase cases[] = {
        {"plain LF", "a,b\n1,2\n", Format(), {{"a", "b"}, {"1", "2"}}},
        {"CR LF, last line without a line end", "a,b\r\n1,2", Format(), {{"a", "b"}, {"1", "2"}}},
        {"CR alone ends lines", "a\rb\r", Format(), {{"a"}, {"b"}}},
        {"doubled quotes", "\"x \"\"y\"\"\",z\n", Format(), {{"x \"y\"", "z"}}},
        {"line breaks inside quotes kept as they are", "\"l1\r\nl2\nl3\",b\n", Format(), {{"l1\r\nl2\nl3", "b"}}},
        {"delimiter inside quotes", "\"a,b\",c", Format(), {{"a,b", "c"}}},
        {"empty fields", ",,\n", Format(), {{"", "", ""}}},
        {"delimiter at the end of a line", "a,\n", Format(), {{"a", ""}}},
        {"empty quoted field", "\"\",x", Format(), {{"", "x"}}},
        {"lines without a character are skipped", "a\n\n\r\nb\n", Format(), {{"a"}, {"b"}}},
        {"a quote inside an unquoted field is a character", "a\"b,c", Format(), {{"a\"b", "c"}}},
        {"text after a closing quote is kept", "\"ab\"c,d", Format(), {{"abc", "d"}}},
        {"spaces are part of the field", " a , b ", Format(), {{" a ", " b "}}},
        {"UTF-8 byte-order mark skipped", "\xEF\xBB\xBF" "a,b", Format(), {{"a", "b"}}},
        {"semicolon", "a;\"b;c\"\n", Format(';'), {{"a", "b;c"}}},
        {"tab", "a\tb,c\n", Format('\t'), {{"a", "b,c"}}},
        {"single quote", "'it''s',\"x\"", Format(',', '\''), {{"it's", "\"x\""}}},
        {"UTF-8 of every length", "\xC3\xA9,\xE6\x97\xA5,\xF0\x9F\x98\x80", Format(),
         {{"\xC3\xA9", "\xE6\x97\xA5", "\xF0\x9F\x98\x80"}}},
        {"8-bit code page", "caf\xE9,\xA3" "5", Format(',', '"', CsvEncoding::Local8Bit), {{"caf\xC3\xA9", "\xC2\xA3" "5"}}},
        {"UTF-16 with its byte-order mark", Utf16LeWithBom(QStringLiteral("n,\u00e9\u65e5\n1,2")),
         Format(',', '"', CsvEncoding::Utf16), {{"n", "\xC3\xA9\xE6\x97\xA5"}, {"1", "2"}}},
    };
    for (const ReadCase &c : cases)
        EXPECT_EQ(ReadAll(c.input, c.format), c.expected) << c.name;
}

// The head is 2^20 - cut bytes after the opening quote, so the doubled quote sits at offsets
// 1048576–1048577 for cut 1, 1048575–1048576 for cut 2 and 1048574–1048575 for cut 3: just after,
// across and just before the 2^20 mark.
TEST(CsvReaderTest, FieldsAcrossTheReadBufferKeepEveryByte)
{
    // A doubled quote and a CR LF that straddle the 1 MB read chunks.
    const QByteArray longText(1 << 20, 'x');
    for (qsizetype cut : {qsizetype(1), qsizetype(2), qsizetype(3)}) {
        const QByteArray head = longText.left(longText.size() - cut);
        const QByteArray input = "\"" + head + "\"\"y\",z\r\nnext\r\n";
        const Records records = ReadAll(input, Format());
        ASSERT_EQ(records.size(), 2u) << cut;
        // The outer quotes are dropped and the doubled quote becomes one, so the field is the head
        // followed by "y whatever the cut.
        EXPECT_EQ(records[0][0], head + "\"y") << cut;
        EXPECT_EQ(records[0][1], "z");
        EXPECT_EQ(records[1], std::vector<QByteArray>{"next"});
    }
}

// The head is 2^20 - before bytes long. The 2^20 mark therefore falls after the first byte of the
// three-byte sequence when before is 1, and after its second byte when before is 2; the field must
// still hold the sequence whole.
TEST(CsvReaderTest, CharactersAcrossTheReadBufferAreWholeUtf8)
{
    // A three-byte character cut after each of its bytes by the 1 MB read chunks.
    const QByteArray character = "\xE6\x97\xA5";
    for (qsizetype before : {qsizetype(1), qsizetype(2)}) {
        const QByteArray head((1 << 20) - before, 'x');
        const Records records = ReadAll(head + character + ",z\n", Format());
        ASSERT_EQ(records.size(), 1u) << before;
        EXPECT_EQ(records[0][0], head + character) << before;
    }
}

TEST(CsvReaderTest, RecordsKnowTheLineTheyStartOn)
{
    std::vector<int64_t> lines;
    ReadAll("h\n\"a\nb\"\n\nc\r\nd", Format(), &lines);
    EXPECT_EQ(lines, (std::vector<int64_t>{1, 2, 5, 6}));
}

struct RefusedCase {
    const char *name;
    QByteArray input;
    CsvFormat format;
    const char *message;
};

// Each case must throw ImportError, and messages are compared by prefix, so an entry may give just
// the start. Byte positions are zero-based offsets: in a,b\n1,x\0y\n the NUL is byte 7, and in the
// deep case 3145728 x's and a newline put the 0x80 at byte 3145729.
TEST(CsvReaderTest, RefusesWhatItCannotReadWithTheLine)
{
    // A high surrogate with no low surrogate after it, which valid UTF-16 text never holds.
    QString lone;
    lone += QChar(0xD800); // a lone surrogate
    const RefusedCase cases[] = {
        {"unterminated quote", "a,b\n1,\"open\nmore", Format(),
         "The quoted field that starts on line 2 has no closing quote before the end of the file"},
        {"invalid UTF-16", Utf16LeWithBom(QStringLiteral("a,") + lone + QStringLiteral("b")),
         Format(',', '"', CsvEncoding::Utf16), "The file is not valid UTF-16 text"},
        {"a record over the limit", "ok\n" + QByteArray(kMaxRecordBytes + 1, 'x'), Format(),
         "Line 2 holds a record longer than 64 MB"},
        // A binary file, or text in another encoding than the chosen one.
        {"a NUL byte", QByteArray("a,b\n1,x\0y\n", 10), Format(),
         "The file holds a NUL byte (near byte 7): it is not a CSV text file."},
        {"a NUL character in UTF-16", Utf16LeWithBom(QStringLiteral("a,b\n1,x") + QChar(0) + QStringLiteral("y")),
         Format(',', '"', CsvEncoding::Utf16), "The file holds a NUL byte"},
        {"a NUL byte in an 8-bit code page", QByteArray("caf\xE9\0", 5), Format(',', '"', CsvEncoding::Local8Bit),
         "The file holds a NUL byte"},
        {"invalid UTF-8", "a,b\n1,\xFF\xFE\n", Format(),
         "The file is not valid UTF-8 text (near byte 6): choose its encoding, or it is not a CSV text file."},
        {"an overlong UTF-8 form", "a\xC0\x80", Format(), "The file is not valid UTF-8 text (near byte 1)"},
        {"Latin-1 read as UTF-8", "caf\xE9,x\n", Format(), "The file is not valid UTF-8 text (near byte 3)"},
        {"invalid UTF-8 deep in the file", QByteArray(3 << 20, 'x') + "\n\x80", Format(),
         "The file is not valid UTF-8 text (near byte 3145729)"},
        {"a UTF-8 character cut by the end of the file", "a,\xE6\x97", Format(),
         "The file ends inside a character of its UTF-8 text."},
    };
    for (const RefusedCase &c : cases) {
        try {
            ReadAll(c.input, c.format);
            // Reached only when no exception was thrown; an exception of a type other than
            // ImportError is not caught here and fails the test.
            ADD_FAILURE() << c.name << ": read without an error";
        } catch (const ImportError &error) {
            EXPECT_TRUE(error.message().startsWith(QString::fromUtf8(c.message))) << c.name << ": "
                                                                                    << error.message().toStdString();
        }
    }
}

// Only the text a number prints as is accepted: no plus sign, no leading zeros, no -0, no spaces,
// no hex and no exponent. 9223372036854775808, one past INT64_MAX, is out of range.
TEST(CsvValuesTest, IntegersAreTheTextsThatReadBackTheSame)
{
    const std::pair<const char *, std::optional<int64_t>> cases[] = {
        {"0", 0}, {"-5", -5}, {"42", 42}, {"9223372036854775807", INT64_MAX}, {"-9223372036854775808", INT64_MIN},
        {"9223372036854775808", {}}, {"007", {}}, {"+7", {}}, {"-0", {}}, {"1.0", {}}, {" 1", {}}, {"1 ", {}},
        {"0x10", {}}, {"", {}}, {"-", {}}, {"1e3", {}},
    };
    for (const auto &[text, expected] : cases) {
        // Preset so an unwritten value is still a definite number; it is checked only when success
        // is expected.
        int64_t value = -1;
        const bool parsed = ParseCanonicalInteger(QByteArrayView(text), &value);
        EXPECT_EQ(parsed, expected.has_value()) << text;
        if (expected) {
            EXPECT_EQ(value, *expected) << text;
        }
    }
}

// Accepted texts have at most fifteen significant digits and a plain form: 1.50 and 1e3 pass,
// while .5, 5., +1.5 and 01.5 fail. So do 1e400, beyond a double's range, and 1e-320, below its
// normal range. Leading zeros after the point are not significant, so 0.000001234 has four
// significant digits.
TEST(CsvValuesTest, RealsAreNumbersADoubleHoldsWithoutLosingADigit)
{
    const std::pair<const char *, std::optional<double>> cases[] = {
        {"1.5", 1.5}, {"1.50", 1.5}, {"-2.25", -2.25}, {"3", 3.0}, {"1e3", 1000.0}, {"1E-5", 1e-5},
        {"0.000001234", 0.000001234}, {"123456789012345", 123456789012345.0}, {"0.1", 0.1},
        {"1.23456789012345", 1.23456789012345},
        // Sixteen significant digits and more may not come back the same.
        {"1234567890123456", {}}, {"1.2345678901234567", {}}, {"0.12345678901234567", {}},
        {"12345678901234567890", {}},
        {"1e400", {}}, {"1e-320", {}}, {"nan", {}}, {"inf", {}}, {".5", {}}, {"5.", {}}, {"+1.5", {}},
        {"01.5", {}}, {"1,5", {}}, {"1e", {}}, {"1e+", {}}, {"", {}}, {"1.5 ", {}},
    };
    for (const auto &[text, expected] : cases) {
        double value = -1;
        const bool parsed = ParseExactReal(QByteArrayView(text), &value);
        EXPECT_EQ(parsed, expected.has_value()) << text;
        if (expected) {
            EXPECT_EQ(value, *expected) << text;
        }
    }
}

// Empty values do not vote, so 1, 2 and an empty value give Integer, and an all-empty column falls
// back to Text; Integer and Real together widen to Real. 12345678901234567 is a valid integer but
// has too many digits for a Real, so beside 1 it stays Integer, and beside 1.5 no type holds both,
// giving Text.
TEST(CsvValuesTest, AColumnTakesTheTypeAllItsValuesHave)
{
    const std::pair<std::vector<const char *>, CsvType> cases[] = {
        {{"1", "2", ""}, CsvType::Integer},
        {{"1", "2.5"}, CsvType::Real},
        {{"1", "007"}, CsvType::Text},
        {{"", ""}, CsvType::Text},
        {{"1", "12345678901234567"}, CsvType::Integer},
        {{"1.5", "12345678901234567"}, CsvType::Text},
        {{"1", "a"}, CsvType::Text},
    };
    for (const auto &[values, expected] : cases) {
        CsvTypeGuess guess;
        for (const char *value : values)
            guess.add(QByteArrayView(value));
        EXPECT_EQ(guess.type(), expected) << values.size() << " values starting " << values.front();
    }
}

// Each write truncates and rewrites the same data.csv, so one test can scan several contents in
// turn; the temporary directory goes away with the fixture.
class CsvScanTest : public ::testing::Test {
protected:
    QString write(const QByteArray &bytes)
    {
        const QString path = dir.filePath(QStringLiteral("data.csv"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The QFile is closed by its destructor as write returns, so the bytes are on disk before
        // the caller scans the path.
        file.write(bytes);
        return path;
    }
    QTemporaryDir dir;
};

TEST_F(CsvScanTest, FindsNamesTypesRowsAndLongerRows)
{
    const CsvScan scan = ScanCsv(write("id,price,code\n1,2.5,007\n2,3\n3,4,x,extra\n4,5,y,z,w\n"), Format());
    EXPECT_EQ(scan.names, (QStringList{"id", "price", "code"}));
    EXPECT_EQ(scan.types, (std::vector<CsvType>{CsvType::Integer, CsvType::Real, CsvType::Text}));
    EXPECT_EQ(scan.rows, 4);
    EXPECT_EQ(scan.longerRows, 2);
    EXPECT_EQ(scan.firstLongerLine, 4);
    EXPECT_EQ(scan.notice(), QStringLiteral("2 row(s) have more fields than the first line (the first on line 4); "
                                            "their extra fields are not imported."));
}

TEST_F(CsvScanTest, WithoutAHeaderTheWidestRowGivesTheColumns)
{
    CsvFormat format = Format();
    format.header = false;
    // Without a header, the widest row, 2,a,3, sets three unnamed columns, and both lines count as
    // rows. The second and third columns see only a and 3, so they are Text and Integer, and no
    // row is longer than the column count.
    const CsvScan scan = ScanCsv(write("1\n2,a,3\n"), format);
    EXPECT_EQ(scan.names, (QStringList{"", "", ""}));
    EXPECT_EQ(scan.types, (std::vector<CsvType>{CsvType::Integer, CsvType::Text, CsvType::Integer}));
    EXPECT_EQ(scan.rows, 2);
    EXPECT_EQ(scan.longerRows, 0);
}

// Semicolons and tabs win over commas that sit inside a value or inside quotes, as in 1;2,5;3 and
// "1,2";3, while the quoted x;y does not make the semicolon win. A file with no delimiter at all
// gives a comma.
TEST_F(CsvScanTest, DetectsTheDelimiterFromTheFirstLines)
{
    const std::pair<QByteArray, char> cases[] = {
        {"a;b;c\n1;2,5;3\n", ';'},
        {"a\tb\n\"x;y\"\t2\n", '\t'},
        {"a,b\n1,2\n", ','},
        {"single\ncolumn\n", ','},
        {"a;b\n\"1,2\";3\n", ';'},
    };
    for (const auto &[bytes, expected] : cases)
        EXPECT_EQ(DetectDelimiter(write(bytes), Format()), expected) << bytes.constData();
}

} // namespace
} // namespace tessaly::import
