// "imports.cfg": reading, writing, keeping what other plug-ins wrote, and
// surviving damaged files and failed saves.
#include "import_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <ostream>
#include <sys/resource.h>

// Readable failures for file contents.
inline void PrintTo(const QByteArray &bytes, std::ostream *out)
{
    *out << ::testing::PrintToString(bytes.toStdString());
}

namespace tessaly::import {
namespace {

class ImportSettingsTest : public ::testing::Test {
protected:
    // Each test gets its own fresh temporary folder, so the file at this path does not exist until
    // a test or a save creates it.
    QString path() const { return dir.filePath(QStringLiteral("imports.cfg")); }
    // Truncates the file and writes the bytes exactly as given. A failed ASSERT here only returns
    // from this helper, so the calling test carries on.
    void writeFile(const QByteArray &bytes) const
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Returns the raw bytes so tests can compare exactly what save() wrote. An empty array means
    // either an empty file or one that could not be opened.
    QByteArray readFile() const
    {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Removed together with everything in it when the fixture is destroyed, so no test sees
    // another test's file.
    QTemporaryDir dir;
};

TEST_F(ImportSettingsTest, values_round_trip_in_crlf_lines_and_keep_their_order)
{
    {
        // Scoped so this writer is gone before the file is checked and reread by a second
        // instance.
        ImportSettings settings(path());
        settings.writeString(QStringLiteral("FIREBIRD"), QStringLiteral("DATABASENAME"), QStringLiteral("/db/K\u00e4se.fdb"));
        settings.writeInteger(QStringLiteral("FIREBIRD"), QStringLiteral("DIALECT"), 3);
        settings.writeBool(QStringLiteral("MSSQL"), QStringLiteral("AUTHWIN"), true);
        settings.writeString(QStringLiteral("ADO"), QStringLiteral("Driver"), QStringLiteral("{SQLite3}"));
        settings.writeString(QStringLiteral("ADO"), QStringLiteral("Database"), QStringLiteral("/tmp/a.db"));
        settings.writeString(QStringLiteral("ADO"), QStringLiteral("Timeout"), QStringLiteral("5"));
        // This differs from the earlier FIREBIRD/DIALECT only in letter case, so it replaces that
        // value (3 becomes 1) in place. The expected bytes keep the first spelling of both the
        // section and the key.
        settings.writeString(QStringLiteral("firebird"), QStringLiteral("dialect"), QStringLiteral("1")); // same key
        ASSERT_TRUE(settings.save()) << settings.errorString().toStdString();
    }
    // Every line ends in CRLF. Sections and keys stay in first-write order. One blank line
    // separates sections, with none after the last. The ä is stored as its two UTF-8 bytes.
    EXPECT_EQ(readFile(), QByteArray("[FIREBIRD]\r\nDATABASENAME=/db/K\xc3\xa4se.fdb\r\nDIALECT=1\r\n\r\n"
                                     "[MSSQL]\r\nAUTHWIN=1\r\n\r\n"
                                     "[ADO]\r\nDriver={SQLite3}\r\nDatabase=/tmp/a.db\r\nTimeout=5\r\n"));
    const ImportSettings settings(path());
    // Lookup ignores the case of both the section and the key.
    EXPECT_EQ(settings.readString(QStringLiteral("Firebird"), QStringLiteral("DatabaseName")),
              QStringLiteral("/db/K\u00e4se.fdb"));
    // The fallback 9 is not used because the stored text "1" parses as an integer.
    EXPECT_EQ(settings.readInteger(QStringLiteral("FIREBIRD"), QStringLiteral("DIALECT"), 9), 1);
    EXPECT_TRUE(settings.readBool(QStringLiteral("MSSQL"), QStringLiteral("AUTHWIN"), false));
    // A key missing from an existing section yields the fallback that was passed in.
    EXPECT_EQ(settings.readString(QStringLiteral("MSSQL"), QStringLiteral("USERNAME"), QStringLiteral("sa")),
              QStringLiteral("sa"));
    const std::vector<std::pair<QString, QString>> ado{{QStringLiteral("Driver"), QStringLiteral("{SQLite3}")},
                                                      {QStringLiteral("Database"), QStringLiteral("/tmp/a.db")},
                                                      {QStringLiteral("Timeout"), QStringLiteral("5")}};
    // entries() returns the key/value pairs in file order. The section is found by a lower-case
    // name.
    EXPECT_EQ(settings.entries(QStringLiteral("ado")), ado);
}

TEST_F(ImportSettingsTest, other_sections_and_lines_stay_byte_for_byte)
{
    // LF line ends, a comment line, spaces around '=' and a line without '=' are all foreign to
    // the writer. They must come back unchanged after a save.
    const QByteArray other = "; written by hand\n[OTHER]\nkey = spaced value \nno equals sign here\n\n";
    const QByteArray tail = "[TAIL]\r\nX=1"; // no line end at the end of the file
    writeFile(other + "[MSSQL]\r\nSERVERNAME=old\r\nUSERNAME=sa\r\n" + tail);
    ImportSettings settings(path());
    // Key and value are trimmed on reading, so "key = spaced value " reads back as "spaced value"
    // under KEY.
    EXPECT_EQ(settings.readString(QStringLiteral("OTHER"), QStringLiteral("KEY")), QStringLiteral("spaced value"));
    settings.writeString(QStringLiteral("MSSQL"), QStringLiteral("SERVERNAME"), QStringLiteral("new"));
    settings.writeString(QStringLiteral("MSACCESS"), QStringLiteral("USERNAME"), QStringLiteral("Admin"));
    ASSERT_TRUE(settings.save());
    // The changed line is rewritten in place. A blank CRLF line now separates MSSQL from TAIL. The
    // unterminated last line gains CRLF and a blank line, and then the new section is appended.
    EXPECT_EQ(readFile(), other + "[MSSQL]\r\nSERVERNAME=new\r\nUSERNAME=sa\r\n\r\n" + tail
                              + "\r\n\r\n[MSACCESS]\r\nUSERNAME=Admin\r\n");

    ImportSettings again(path());
    // The name matches [MSSQL] without regard to case. The header, both of its lines and the blank
    // separator added by the last save all disappear, leaving other directly followed by tail.
    again.eraseSection(QStringLiteral("mssql"));
    ASSERT_TRUE(again.save());
    EXPECT_EQ(readFile(), other + tail + "\r\n\r\n[MSACCESS]\r\nUSERNAME=Admin\r\n");
}

TEST_F(ImportSettingsTest, damaged_files_read_sensibly)
{
    // expectedLength stays -1 for ordinary C strings and is set only where the expected value
    // contains a NUL. By the table, the first of two equal keys wins. A repeated section, in any
    // case, adds to the first, so A/M reads 4 while A/K keeps 1. Lines before any header, an
    // unclosed header, an empty key, a bare key and a ';' line yield nothing. Only the first '='
    // splits a line.
    const struct {
        QByteArray bytes;
        const char *section;
        const char *key;
        const char *expected; // nullptr: the fallback
        int expectedLength = -1;
    } cases[] = {
        {QByteArray("\xEF\xBB\xBF[FIREBIRD]\r\nLIBNAME=x.so\r\n"), "FIREBIRD", "LIBNAME", "x.so"},
        {QByteArray("[A]\nK=first\nK=second\n"), "A", "K", "first"},
        {QByteArray("[A]\nK=1\n[B]\nJ=2\n[a]\nK=3\nM=4\n"), "A", "M", "4"}, // a repeated section adds to the first
        {QByteArray("[A]\nK=1\n[B]\nJ=2\n[a]\nK=3\n"), "A", "K", "1"},
        {QByteArray("K=outside\n[A]\n"), "A", "K", nullptr},
        {QByteArray("[A\nK=1\n"), "A", "K", nullptr},
        {QByteArray("[A]\n=novalue\nK\n;K=comment\n"), "A", "K", nullptr},
        {QByteArray("[A]\nK=a=b\n"), "A", "K", "a=b"},
        {QByteArray("[A]\rK=1\r"), "A", "K", nullptr}, // one line: old Mac ends are not line ends
        {QByteArray("[A]\nK=\xff\xfe\x00z\n", 11), "A", "K", "\xef\xbf\xbd\xef\xbf\xbd\x00z", 8},
        {QByteArray(100000, '\0'), "A", "K", nullptr},
        {QByteArray(100000, '['), "A", "K", nullptr},
    };
    // Each case overwrites the same file and reads it with a fresh object. On failure the first 40
    // bytes are printed in hex. A bare CR ends no line, so "[A]\rK=1\r" is one malformed line.
    // Each invalid UTF-8 byte reads as a replacement character while the NUL is kept. Huge runs of
    // NULs or '[' just give the fallback.
    for (const auto &c : cases) {
        writeFile(c.bytes);
        const ImportSettings settings(path());
        // A length of -1 makes fromUtf8 stop at the first NUL. The one case with an embedded NUL
        // passes 8 so the NUL and "z" are compared too.
        const QString expected = c.expected ? QString::fromUtf8(c.expected, c.expectedLength)
                                            : QStringLiteral("fallback");
        EXPECT_EQ(settings.readString(QString::fromLatin1(c.section), QString::fromLatin1(c.key), QStringLiteral("fallback")),
                  expected)
            << c.bytes.left(40).toHex().toStdString();
    }

    // readInteger rejects "12x" as a whole, so the fallback 7 comes back rather than a parsed
    // prefix.
    writeFile("[A]\nN=12x\nB=yes\nT=2\nF=0\n");
    const ImportSettings settings(path());
    EXPECT_EQ(settings.readInteger(QStringLiteral("A"), QStringLiteral("N"), 7), 7);
    // "yes" is not accepted as a boolean. Checking with both fallbacks shows the result is simply
    // whatever fallback was passed.
    EXPECT_TRUE(settings.readBool(QStringLiteral("A"), QStringLiteral("B"), true));
    EXPECT_FALSE(settings.readBool(QStringLiteral("A"), QStringLiteral("B"), false));
    // "2" reads as true, so true is not limited to "1".
    EXPECT_TRUE(settings.readBool(QStringLiteral("A"), QStringLiteral("T"), false));
    EXPECT_FALSE(settings.readBool(QStringLiteral("A"), QStringLiteral("F"), true));
}

TEST_F(ImportSettingsTest, a_value_cannot_break_out_of_its_line)
{
    ImportSettings settings(path());
    // The value embeds CRLF, a header and a key line. Each CR and LF is written as a space, as the
    // expected "x  [FIREBIRD]  PASSWORD=p" shows, so everything stays on the Server line.
    settings.writeString(QStringLiteral("ADO"), QStringLiteral("Server"), QStringLiteral("x\r\n[FIREBIRD]\r\nPASSWORD=p"));
    ASSERT_TRUE(settings.save());
    const ImportSettings again(path());
    // No FIREBIRD section came into being on the reread.
    EXPECT_TRUE(again.entries(QStringLiteral("FIREBIRD")).empty());
    EXPECT_EQ(again.readString(QStringLiteral("ADO"), QStringLiteral("Server")),
              QStringLiteral("x  [FIREBIRD]  PASSWORD=p"));
}

// Keys come from connection strings the user types: one that would read as a
// section header, a comment or another key is refused rather than written.
TEST_F(ImportSettingsTest, a_key_cannot_break_out_of_its_line)
{
    writeFile("[CSV]\r\nENCODING=UTF-16\r\n");
    ImportSettings settings(path());
    // Each of these keys would read back as a header, a ';' or '#' comment, or a split at '=', or
    // is empty once trimmed. writeString returns false for each and records nothing.
    for (const char *key : {"[CSV]", "[X", ";comment", "#hash", "a=b", " \r\n "}) {
        EXPECT_FALSE(settings.writeString(QStringLiteral("ADO"), QString::fromLatin1(key), QStringLiteral("v]")))
            << key;
    }
    // Brackets are accepted inside a key that does not begin with '['. Surrounding spaces are
    // trimmed, so the key is stored as "x[y]".
    EXPECT_TRUE(settings.writeString(QStringLiteral("ADO"), QStringLiteral(" x[y] "), QStringLiteral("1")));
    ASSERT_TRUE(settings.save());
    const ImportSettings again(path());
    const std::vector<std::pair<QString, QString>> csv{{QStringLiteral("ENCODING"), QStringLiteral("UTF-16")}};
    const std::vector<std::pair<QString, QString>> ado{{QStringLiteral("x[y]"), QStringLiteral("1")}};
    // The section loaded from the file is untouched by the refused writes, and ADO holds only the
    // one accepted key.
    EXPECT_EQ(again.entries(QStringLiteral("CSV")), csv);
    EXPECT_EQ(again.entries(QStringLiteral("ADO")), ado);
    // The refused "[X" key left behind no section named X.
    EXPECT_TRUE(again.entries(QStringLiteral("X")).empty());
}

TEST_F(ImportSettingsTest, a_leading_zero_width_no_break_space_stays_in_the_value)
{
    // The value starts with U+FEFF followed by text shaped like a header. Reading it back must
    // return the same string, character for character.
    const QString value = QStringLiteral("\ufeff[FIREBIRD]");
    {
        ImportSettings settings(path());
        settings.writeString(QStringLiteral("ADO"), QStringLiteral("Extended"), value);
        ASSERT_TRUE(settings.save());
    }
    // The value is read back through a temporary object with no fallback, so a lost character
    // would show as a different string.
    EXPECT_EQ(ImportSettings(path()).readString(QStringLiteral("ADO"), QStringLiteral("Extended")), value);
}

TEST_F(ImportSettingsTest, a_huge_file_is_neither_read_nor_overwritten)
{
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 64 MiB: reading must give up on a file this large.
        ASSERT_TRUE(file.resize(64LL * 1024 * 1024)); // sparse
    }
    ImportSettings settings(path());
    // The oversized file counts as having no entries, so the fallback "d" comes back.
    EXPECT_EQ(settings.readString(QStringLiteral("A"), QStringLiteral("K"), QStringLiteral("d")), QStringLiteral("d"));
    settings.writeString(QStringLiteral("A"), QStringLiteral("K"), QStringLiteral("v"));
    // save() refuses and reports why.
    EXPECT_FALSE(settings.save());
    EXPECT_FALSE(settings.errorString().isEmpty());
    // The size is unchanged, so the save neither replaced nor truncated the huge file.
    EXPECT_EQ(QFileInfo(path()).size(), 64LL * 1024 * 1024);
}

// The file size limit makes every write past it fail, also for root, like
// a full disk does.
class FileSizeLimit {
public:
    // Lowers only the soft limit, copied from the current limits so the hard limit stays. SIGXFSZ
    // is ignored so that an oversized write returns an error instead of the signal's default
    // action of ending the process.
    explicit FileSizeLimit(rlim_t bytes)
    {
        // The previous limits are kept for the destructor.
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Restores the earlier limit and then the earlier SIGXFSZ handler, so the rest of the test
    // process writes normally.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    // Both soft and hard limits from before the constructor ran.
    rlimit m_old{};
    // The SIGXFSZ disposition in force before SIG_IGN was set.
    void (*m_oldHandler)(int) = nullptr;
};

TEST_F(ImportSettingsTest, a_failed_save_keeps_the_old_file)
{
    const QByteArray old = "[MSSQL]\r\nSERVERNAME=old\r\n";
    writeFile(old);
    ImportSettings settings(path());
    // 8192 characters cannot fit under the 1024-byte limit set below, so the save fails part way
    // through writing.
    settings.writeString(QStringLiteral("MSSQL"), QStringLiteral("SERVERNAME"), QString(8192, u'n'));
    {
        // The limit covers only this save. The later reads and any writes by other tests run with
        // the earlier limit.
        const FileSizeLimit limit(1024);
        EXPECT_FALSE(settings.save());
    }
    EXPECT_FALSE(settings.errorString().isEmpty());
    // The old contents survive byte for byte.
    EXPECT_EQ(readFile(), old);
    // Hidden files are listed too, so a dot-named leftover beside imports.cfg would also make this
    // fail.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("imports.cfg")});

    // A folder that is gone: nothing to keep, and no crash.
    ImportSettings nowhere(dir.filePath(QStringLiteral("missing/imports.cfg")));
    // The parent folder does not exist. The test requires only that save() returns false.
    nowhere.writeBool(QStringLiteral("MSSQL"), QStringLiteral("AUTHWIN"), false);
    EXPECT_FALSE(nowhere.save());
}

TEST(ImportSettingsPath, the_default_file_is_imports_cfg_in_a_writable_folder)
{
    // Tests in other files use this same default file, so this check creates nothing.
    const QString path = ImportSettings::DefaultPath();
    EXPECT_TRUE(path.endsWith(QStringLiteral("/imports.cfg"))) << path.toStdString();
    // The folder that holds the default file must be writable, or saves there could never succeed.
    EXPECT_TRUE(QFileInfo(QFileInfo(path).path()).isWritable()) << path.toStdString();
}

} // namespace
} // namespace tessaly::import
