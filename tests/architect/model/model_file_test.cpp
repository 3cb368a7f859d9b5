/*
 * Tests whole-file behaviour of the model file format: files on disk, round trips that must give
 * identical bytes, and the rules the reader applies while reading. Header and Table lay out bytes
 * with ModelFileBuilder so single records can be fed to ReadModelBytes. Other tests pass the
 * sample model through WriteModelFile and ReadModelFile. The checks cover text limits, link
 * exception texts and duplicates, mended tables, versions, missing files and replacing a saved
 * file.
 */
#include "model.h"
#include "model_file.h"
#include "model_file_builder.h"
#include "sample_model.h"

#include "qt_print.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace tessaly {
namespace {

using test::ModelFileBuilder;

// The header ends at the table count, so callers append their tables and then the link and comment
// counts.
QByteArray Header(int32_t tables)
{
    return ModelFileBuilder().i32(kModelMagic).i32(1).text("db").count(tables).bytes;
}

// A table with one text column of the given comment; no fields, indexes, rows.
ModelFileBuilder &Table(ModelFileBuilder &b, int32_t id, const QByteArray &name, const QByteArray &comment,
                        int32_t width = 158, int32_t height = 188)
{
    return b.i32(id).text(name).text(comment).i32(0).i32(0).i32(width).i32(height).count(0).count(0).count(0);
}

TEST(ModelFile, empty_model_is_the_24_byte_file)
{
    Tmodel model;
    // Magic, version 1, a zero name length, then zero tables, links and comments: six 32-bit
    // values, 24 bytes.
    const QByteArray expected = QByteArray::fromHex("DE64FE70" "01000000" "00000000" "00000000" "00000000" "00000000");
    EXPECT_EQ(ModelBytes(model), expected);
    // A name set beforehand must be replaced by the file's empty one.
    model.setDatabaseName(QStringLiteral("left over"));
    const ModelReadResult result = ReadModelBytes(expected, model);
    EXPECT_TRUE(result.read);
    EXPECT_TRUE(result.error.isEmpty());
    EXPECT_EQ(model.databaseName(), QString());
    EXPECT_TRUE(model.tables().empty());
}

TEST(ModelFile, writing_a_read_model_gives_the_same_bytes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("shop.da3"));
    // Writing the read model to a second file and comparing the two shows that reading lost or
    // changed nothing.
    const QString again = dir.filePath(QStringLiteral("again.da3"));
    Tmodel model;
    BuildSampleModel(model);
    ASSERT_TRUE(WriteModelFile(path, model).written);
    Tmodel readBack;
    ASSERT_TRUE(ReadModelFile(path, readBack).read);
    ASSERT_TRUE(WriteModelFile(again, readBack).written);
    QFile first(path), second(again);
    ASSERT_TRUE(first.open(QIODevice::ReadOnly) && second.open(QIODevice::ReadOnly));
    EXPECT_EQ(first.readAll(), second.readAll());
    EXPECT_EQ(readBack.links().count(), 3);
    EXPECT_EQ(readBack.comments().front()->text, model.comments().front()->text);
    EXPECT_EQ(readBack.tables()[3]->data.rows, model.tables()[3]->data.rows);
}

TEST(ModelFile, texts_keep_up_to_1024_bytes_and_longer_ones_are_cut_whole_and_reported)
{
    struct Case { QString written; QString readBack; bool cut; };
    const QString euro = QString(QChar(0x20AC)); // three bytes in UTF-8
    // The limit is 1024 UTF-8 bytes. 1022 a's plus the three-byte euro make 1025, so the euro goes
    // whole and 1022 remain; with 1021 a's the total is exactly 1024 and it stays. Text after an
    // embedded NUL is lost without being reported.
    const Case cases[] = {
        {QString(1024, u'a'), QString(1024, u'a'), false},
        {QString(1025, u'a'), QString(1024, u'a'), true},
        {QString(1022, u'a') + euro, QString(1022, u'a'), true},
        {QString(1021, u'a') + euro, QString(1021, u'a') + euro, false},
        {QStringLiteral("before") + QChar(0) + QStringLiteral("after"), QStringLiteral("before"), false},
    };
    for (const Case &c : cases) {
        Tmodel model;
        model.setDatabaseName(c.written);
        QStringList cutTexts;
        const QByteArray bytes = ModelBytes(model, &cutTexts);
        EXPECT_EQ(cutTexts, c.cut ? QStringList{"database name"} : QStringList{});
        Tmodel readBack;
        ASSERT_TRUE(ReadModelBytes(bytes, readBack).read);
        EXPECT_EQ(readBack.databaseName(), c.readBack);
    }
}

TEST(ModelFile, exception_text_keeps_80_characters)
{
    const QByteArray eighty(80, 'x');
    ModelFileBuilder b;
    b.bytes = Header(0);
    // The second text of 83 characters reads back as its first 80; the two links differ in slave,
    // so neither is a duplicate.
    b.count(2).link(1, 5, 6, eighty).link(2, 5, 7, eighty + "cut").count(0);
    Tmodel model;
    ASSERT_TRUE(ReadModelBytes(b.bytes, model).read);
    EXPECT_EQ(model.links().at(0)->pairs[0].exceptionText, QString::fromLatin1(eighty));
    EXPECT_EQ(model.links().at(1)->pairs[0].exceptionText, QString::fromLatin1(eighty));
}

TEST(ModelFile, duplicate_links_read_back_as_the_first_one)
{
    ModelFileBuilder b;
    b.bytes = Header(0);
    // Links 1 and 2 join the same master and slave, so only the first stays; link 3 reverses them
    // and is kept.
    b.count(4).link(1, 5, 6, "first").link(2, 5, 6, "second").link(3, 6, 5, "third").link(4, 7, 6, "fourth").count(0);
    Tmodel model;
    ASSERT_TRUE(ReadModelBytes(b.bytes, model).read);
    ASSERT_EQ(model.links().count(), 3);
    EXPECT_EQ(model.links().at(0)->pairs[0].exceptionText, u"first");
    EXPECT_EQ(model.links().at(1)->id, 3);
    // Only links into the same slave table shift each other's lines.
    EXPECT_EQ(model.links().at(0)->lineOffset, 8);
    EXPECT_EQ(model.links().at(1)->lineOffset, 8);
    // Links 1 and 4 both go into table 6, so the second gets 16 where the first has 8; link 3,
    // alone into table 5, keeps 8.
    EXPECT_EQ(model.links().at(2)->lineOffset, 16);
}

TEST(ModelFile, table_comment_and_size_are_mended_on_reading)
{
    ModelFileBuilder b;
    b.bytes = Header(2);
    // The blank comment reads as the table name, and 100 by 20 is raised to the minimum size; the
    // second table's values stand.
    Table(b, 1, "ORDERS", "  ", 100, 20);
    Table(b, 2, "ITEMS", "lines", 300, 400);
    // Zero link and comment counts end the model, and nothing after them is read.
    b.count(0).count(0).bytes.append("trailing bytes are ignored");
    Tmodel model;
    ASSERT_TRUE(ReadModelBytes(b.bytes, model).read);
    const Ttable &orders = *model.tables()[0];
    EXPECT_EQ(orders.comment, u"ORDERS");
    EXPECT_EQ(orders.width, kMinTableWidth);
    EXPECT_EQ(orders.height, kMinTableHeight);
    EXPECT_EQ(model.tables()[1]->comment, u"lines");
    EXPECT_EQ(model.tables()[1]->width, 300);
}

TEST(ModelFile, any_version_is_read_and_the_writer_writes_its_own)
{
    // Version 7 is kept on reading, but the writer puts its own version 1 in the four bytes after
    // the magic.
    QByteArray bytes = ModelFileBuilder().i32(kModelMagic).i32(7).text("").count(0).count(0).count(0).bytes;
    Tmodel model;
    ASSERT_TRUE(ReadModelBytes(bytes, model).read);
    EXPECT_EQ(model.version(), 7);
    EXPECT_EQ(ModelBytes(model).mid(4, 4), QByteArray::fromHex("01000000"));
}

TEST(ModelFile, blank_path_or_missing_file_reads_nothing_without_error)
{
    QTemporaryDir dir;
    // A null path, a blank one, a missing file and a directory all read nothing, report no error
    // and still leave the model empty.
    for (const QString &path : {QString(), QStringLiteral("   "), dir.filePath(QStringLiteral("none.da3")), dir.path()}) {
        Tmodel model;
        BuildSampleModel(model);
        const ModelReadResult result = ReadModelFile(path, model);
        EXPECT_FALSE(result.read) << qPrintable(path);
        EXPECT_TRUE(result.error.isEmpty()) << qPrintable(path);
        EXPECT_TRUE(model.tables().empty());
    }
}

TEST(ModelFile, save_replaces_the_file_whole_and_reports_failure)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("model.da3"));
    Tmodel model;
    BuildSampleModel(model);
    ASSERT_TRUE(WriteModelFile(path, model).written);
    Tmodel empty;
    ASSERT_TRUE(WriteModelFile(path, empty).written);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // 24 bytes is the empty model, so the larger sample file was replaced rather than partly
    // overwritten, and the directory check shows no other file left beside it.
    EXPECT_EQ(file.size(), 24);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"model.da3"});

    // The folder does not exist, so the write must fail and give a message.
    const ModelWriteResult failed = WriteModelFile(dir.filePath(QStringLiteral("no/such/folder.da3")), model);
    EXPECT_FALSE(failed.written);
    EXPECT_FALSE(failed.error.isEmpty());
}

} // namespace
} // namespace tessaly
