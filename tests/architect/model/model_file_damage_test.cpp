/*
 * Checks the model file reader and writer against bytes laid out by hand. SmallFile writes one
 * record of each kind through ModelFileBuilder, and BuildSmallModel builds the same model through
 * Tmodel, so the writer must reproduce the hand-made bytes exactly. The damage tests then take
 * those bytes, or the sample model's. They cut them, overwrite the magic or overwrite each
 * recorded count, and expect every such read to be refused with kDamaged. Out-of-range places and
 * sizes are not damage: they are read and held in range.
 */
#include "model.h"
#include "model_file.h"
#include "model_file_builder.h"
#include "sample_model.h"

#include "qt_print.h"

#include <gtest/gtest.h>

#include <limits>

namespace tessaly {
namespace {

using test::ModelFileBuilder;

// The one message every refused read in this file must report.
const QString kDamaged = QStringLiteral("The file type is not correct, or is damaged!");

// The defaults are the places and sizes the table and note of BuildSmallModel take, since the
// writer test compares SmallFile() with the model's own bytes.
struct Placing {
    int32_t left = 1, top = 2, width = 158, height = 188, noteLeft = 30, noteTop = 40;
};

// One of every record, laid out by hand.
ModelFileBuilder SmallFile(const Placing &at = {})
{
    ModelFileBuilder b;
    // Header: magic, version 1, database name, then the table count.
    b.i32(kModelMagic).i32(1).text("shop").count(1);
    b.i32(7).text("T").text("c").i32(at.left).i32(at.top).i32(at.width).i32(at.height);
    b.count(1).i32(8).text("a").i32(1).i32(1).text("INTEGER").i32(10).i32(2).text("5").text("a > 0").text("n");
    // Index: id 9 on table 7, unique -1, and field 8 in the first of 32 field-id slots; the loop
    // fills the other 31 with zero.
    b.count(1).i32(9).i32(7).i32(-1).i32(8);
    for (int slot = 1; slot < 32; ++slot)
        b.i32(0);
    b.text("ix_t_1").text("");
    // Rows: one row of one cell, written as field id, '=' and value.
    b.count(1).count(1).text("8=5");
    // The link's one pair must equal the pair BuildSmallModel sets, or the byte comparison fails.
    b.count(1).link(10, 7, 7, "no");
    b.count(1).text("Sans").i32(9).i32(0).i32(1).i32(0).i32(0).i32(0xFF).i32(int32_t(0xFF000018)).i32(2).i32(1);
    b.i32(at.noteLeft).i32(at.noteTop).text("hi\r\nthere");
    return b;
}

// The model SmallFile describes, made through the model's own objects.
void BuildSmallModel(Tmodel &model)
{
    model.setDatabaseName(QStringLiteral("shop"));
    auto table = std::make_unique<Ttable>();
    table->id = 7;
    table->name = QStringLiteral("T");
    table->comment = QStringLiteral("c");
    table->left = 1;
    table->top = 2;
    table->fields.push_back({8, Tfield_item{0, "a", "INTEGER", "5", "a > 0", "n", 10, 2, true, true}});
    Tindex_def index;
    index.id = 9;
    index.tableId = 7;
    index.unique = -1;
    index.fieldIds[0] = 8;
    index.name = QStringLiteral("ix_t_1");
    table->indexes.push_back(index);
    table->data.rows.append(QStringList{"8=5"});
    model.addTable(std::move(table));
    auto link = std::make_unique<Trel_def>();
    link->id = 10;
    link->masterTableId = link->slaveTableId = 7;
    link->pairs[0] = {1, 1, kRuleCascade, kRuleRaise, QStringLiteral("no")};
    link->name = QStringLiteral("link");
    model.addLink(link);
    auto comment = std::make_unique<Tcomment>();
    comment->font = Tcomment_font{"Sans", 9, false, true, false, false, 0xFF};
    comment->alignment = Tcomment::kCentre;
    comment->left = 30;
    comment->top = 40;
    comment->text = QStringLiteral("hi\r\nthere");
    model.addComment(std::move(comment));
}

// Reads into a fresh model and expects refusal with the damaged-file message; what labels the
// failing case.
void ExpectRefused(const QByteArray &bytes, const std::string &what)
{
    Tmodel model;
    const ModelReadResult result = ReadModelBytes(bytes, model);
    EXPECT_FALSE(result.read) << what;
    EXPECT_EQ(result.error, kDamaged) << what;
}

TEST(ModelFileLayout, writer_lays_out_every_record_byte_for_byte)
{
    Tmodel model;
    BuildSmallModel(model);
    // Comparing hex text makes a mismatch print as readable digits rather than raw bytes.
    EXPECT_EQ(ModelBytes(model).toHex(), SmallFile().bytes.toHex());
    Tmodel readBack;
    ASSERT_TRUE(ReadModelBytes(SmallFile().bytes, readBack).read);
    EXPECT_EQ(ModelBytes(readBack), SmallFile().bytes);
}

TEST(DamagedModelFile, wrong_magic_is_refused_and_leaves_an_empty_model)
{
    QByteArray bytes = SmallFile().bytes;
    bytes[0] = 'X';
    Tmodel model;
    // Filling the model first shows that a refused read still leaves no tables or links behind.
    BuildSampleModel(model);
    EXPECT_EQ(ReadModelBytes(bytes, model).error, kDamaged);
    EXPECT_TRUE(model.tables().empty());
    EXPECT_EQ(model.links().count(), 0);
}

TEST(DamagedModelFile, every_truncation_is_refused)
{
    Tmodel sample;
    BuildSampleModel(sample);
    for (const QByteArray &whole : {SmallFile().bytes, ModelBytes(sample)}) {
        // Every prefix shorter than the whole file, down to zero bytes, must be refused.
        for (qsizetype size = 0; size < whole.size(); ++size)
            ExpectRefused(whole.left(size), "cut at " + std::to_string(size));
    }
}

TEST(DamagedModelFile, hostile_counts_are_refused)
{
    const ModelFileBuilder file = SmallFile();
    // The link alone records 34 text counts, so 40 or fewer would mean counts went unrecorded and
    // the loop below would test little.
    ASSERT_GT(file.countOffsets.size(), 40u);
    for (int32_t bad : {-1, 1025, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()}) {
        for (qsizetype offset : file.countOffsets) {
            QByteArray bytes = file.bytes;
            // Overwrites the four bytes of one count in place, so only that count is wrong and the
            // rest of the file stays valid.
            qToLittleEndian<int32_t>(bad, bytes.data() + offset);
            ExpectRefused(bytes, std::to_string(bad) + " at " + std::to_string(offset));
        }
    }
}

// Places and sizes no modeler wrote are held where the canvas can work
// with them; those in range read as they stand.
TEST(DamagedModelFile, places_and_sizes_out_of_range_are_held_in_range)
{
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max(), kMin = std::numeric_limits<int32_t>::min();
    // Places stay within ±1,000,000 and width at most 100,000, each end reached by the nearest
    // value; a height of 0 or the int minimum reads as 158 while 159 stands.
    const struct {
        const char *name;
        Placing file;
        Placing read;
    } cases[] = {
        {"in range", {-1'000'000, 1'000'000, 100'000, 159, -5, 7}, {-1'000'000, 1'000'000, 100'000, 159, -5, 7}},
        {"int ends", {kMax, kMin, kMax, kMin, kMin, kMax},
         {1'000'000, -1'000'000, 100'000, 158, -1'000'000, 1'000'000}},
        {"just past", {1'000'001, -1'000'001, 100'001, 0, 1'000'001, -1'000'001},
         {1'000'000, -1'000'000, 100'000, 158, 1'000'000, -1'000'000}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Tmodel model;
        ASSERT_TRUE(ReadModelBytes(SmallFile(c.file).bytes, model).read);
        const Ttable &table = *model.tables().at(0);
        const Tcomment &note = *model.comments().at(0);
        EXPECT_EQ(table.left, c.read.left);
        EXPECT_EQ(table.top, c.read.top);
        EXPECT_EQ(table.width, c.read.width);
        EXPECT_EQ(table.height, c.read.height);
        EXPECT_EQ(note.left, c.read.noteLeft);
        EXPECT_EQ(note.top, c.read.noteTop);
    }
}

TEST(DamagedModelFile, records_read_before_the_damage_stay)
{
    // Trace of the cut: header 20 bytes, table 30, field block 59, index block 158 and row block
    // 15 reach 282; the link count ends at 286, so 300 falls in the link's first pair.
    QByteArray bytes = SmallFile().bytes;
    Tmodel model;
    // Cut inside the link record: the table is whole, the link is not.
    EXPECT_EQ(ReadModelBytes(bytes.left(300), model).error, kDamaged);
    // Records completed before the damage stay in the model; only the unfinished link is missing.
    EXPECT_EQ(model.databaseName(), u"shop");
    ASSERT_EQ(model.tables().size(), 1u);
    EXPECT_EQ(model.tables()[0]->fields.size(), 1u);
    EXPECT_EQ(model.links().count(), 0);
}

} // namespace
} // namespace tessaly
