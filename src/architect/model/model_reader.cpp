/*
 * Fills a cleared model from the little-endian image that model_writer.cpp produces. The image
 * holds the magic number, the version and the database name. Then come counted runs of tables,
 * links and comment notes. Each table carries its own fields, indexes and data rows. Every count
 * is checked against the bytes left before any record is read. The reader's failure flag is
 * sticky, so each loop stops at the first short or bad read. Each record is added to the model
 * only if it was read without failure. Places and sizes are clamped into the ranges that
 * model_constants.h sets.
 */
#include "model_file.h"

#include "model.h"
#include "model_stream.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace tessaly {
namespace {

// Smallest size of each record, used to refuse counts the file cannot hold.
constexpr qsizetype kFieldBytes = 40;
// id, table id and unique (12 bytes), one int per field slot, then the name and comment lengths (8
// bytes).
constexpr qsizetype kIndexBytes = 12 + 4 * kIndexSlots + 8;
// A row is at least its entry count.
constexpr qsizetype kRowBytes = 4;
constexpr qsizetype kEntryBytes = 4;
// Ten ints even when every text is empty: id, two text lengths, four for place and size, three
// counts.
constexpr qsizetype kTableBytes = 40;
// Three ids, then each pair slot has four ints and a text length (20 bytes), then name and comment
// lengths.
constexpr qsizetype kLinkBytes = 12 + 20 * kPairSlots + 8;
// Thirteen ints: font face length, size, four style flags, two colours, alignment, frame, place
// and text length.
constexpr qsizetype kCommentBytes = 52;

// The read order must match WriteField exactly; one swapped step shifts every later value.
Tfield_def ReadField(ModelByteReader &in)
{
    Tfield_def field;
    field.id = in.readInt();
    field.item.Name = in.readText();
    field.item.NotNull = in.readBool();
    field.item.PrimaryKey = in.readBool();
    field.item.FieldType = in.readText();
    field.item.Length = in.readInt();
    field.item.Decimals = in.readInt();
    field.item.DefaultValue = in.readText();
    field.item.Check = in.readText();
    field.item.Note = in.readText();
    return field;
}

Tindex_def ReadIndex(ModelByteReader &in)
{
    Tindex_def index;
    index.id = in.readInt();
    index.tableId = in.readInt();
    index.unique = in.readInt();
    // One int for each slot, used or not.
    for (int32_t &fieldId : index.fieldIds)
        fieldId = in.readInt();
    index.name = in.readText();
    index.comment = in.readText();
    return index;
}

QStringList ReadRow(ModelByteReader &in)
{
    QStringList row;
    const int32_t entries = in.readCount(kEntryBytes);
    // Checking failed() stops a damaged image after its first bad entry instead of running on to
    // the count.
    for (int32_t i = 0; i < entries && !in.failed(); ++i)
        row.append(in.readText());
    return row;
}

void ReadTableParts(ModelByteReader &in, Ttable &table)
{
    const int32_t fields = in.readCount(kFieldBytes);
    for (int32_t i = 0; i < fields && !in.failed(); ++i)
        table.fields.push_back(ReadField(in));
    const int32_t indexes = in.readCount(kIndexBytes);
    for (int32_t i = 0; i < indexes && !in.failed(); ++i)
        table.indexes.push_back(ReadIndex(in));
    const int32_t rows = in.readCount(kRowBytes);
    for (int32_t i = 0; i < rows && !in.failed(); ++i)
        table.data.rows.append(ReadRow(in));
}

int32_t PlaceOf(int32_t coordinate)
{
    // For example, 5000000 becomes 1000000 and -7 stays -7.
    return std::clamp(coordinate, -kFarthestPlace, kFarthestPlace);
}

std::unique_ptr<Ttable> ReadTable(ModelByteReader &in)
{
    auto table = std::make_unique<Ttable>();
    table->id = in.readInt();
    table->name = in.readText();
    table->comment = in.readText();
    table->left = PlaceOf(in.readInt());
    table->top = PlaceOf(in.readInt());
    // A width of 20 becomes 158; 250000 becomes 100000.
    table->width = std::clamp(in.readInt(), kMinTableWidth, kMaxTableSide);
    table->height = std::clamp(in.readInt(), kMinTableHeight, kMaxTableSide);
    ReadTableParts(in, *table);
    // A blank comment takes the table's name, so a table never shows an empty comment.
    if (table->comment.trimmed().isEmpty())
        table->comment = table->name;
    return table;
}

void ReadPair(ModelByteReader &in, Tlink_pair &pair)
{
    pair.masterField = in.readInt();
    pair.slaveField = in.readInt();
    pair.updateRule = in.readInt();
    pair.deleteRule = in.readInt();
    // Texts longer than 80 characters are cut on reading, whatever the file holds.
    pair.exceptionText = CutChars(in.readText(), kMaxExceptionChars);
}

std::unique_ptr<Trel_def> ReadLink(ModelByteReader &in)
{
    auto link = std::make_unique<Trel_def>();
    link->id = in.readInt();
    link->masterTableId = in.readInt();
    link->slaveTableId = in.readInt();
    // Every pair slot is read, used or not.
    for (Tlink_pair &pair : link->pairs)
        ReadPair(in, pair);
    link->name = in.readText();
    link->comment = in.readText();
    return link;
}

std::unique_ptr<Tcomment> ReadComment(ModelByteReader &in)
{
    auto comment = std::make_unique<Tcomment>();
    comment->font.face = in.readText();
    comment->font.size = in.readInt();
    comment->font.bold = in.readBool();
    comment->font.italic = in.readBool();
    comment->font.underline = in.readBool();
    comment->font.strikeOut = in.readBool();
    comment->font.colour = in.readUint();
    comment->background = in.readUint();
    comment->alignment = in.readInt();
    comment->frame = in.readInt();
    comment->left = PlaceOf(in.readInt());
    comment->top = PlaceOf(in.readInt());
    comment->text = in.readText();
    return comment;
}

// Each record joins the model only when it was read whole.
bool ReadRecords(ModelByteReader &in, Tmodel &model)
{
    const int32_t tables = in.readCount(kTableBytes);
    // A table whose read failed partway is destroyed here, not added.
    for (int32_t i = 0; i < tables && !in.failed(); ++i) {
        auto table = ReadTable(in);
        if (!in.failed())
            model.addTable(std::move(table));
    }
    const int32_t links = in.readCount(kLinkBytes);
    for (int32_t i = 0; i < links && !in.failed(); ++i) {
        auto link = ReadLink(in);
        if (in.failed())
            break;
        // The snapshot's slave spaces the lines apart: without it every loaded
        // link would shift its line further, thousands of pixels on big models.
        link->takeSnapshot();
        model.addLink(link); // a second link between the same tables is dropped
    }
    const int32_t comments = in.readCount(kCommentBytes);
    for (int32_t i = 0; i < comments && !in.failed(); ++i) {
        auto comment = ReadComment(in);
        if (!in.failed())
            model.addComment(std::move(comment));
    }
    // False if any read failed, even after some records were added.
    return !in.failed();
}

ModelReadResult Damaged()
{
    return ModelReadResult{false, QString::fromLatin1(kDamagedFileError)};
}

} // namespace

ModelReadResult ReadModelBytes(const QByteArray &bytes, Tmodel &model)
{
    // Clearing first means a damaged image leaves only the records read before the damage.
    model.clear();
    ModelByteReader in(bytes);
    // Too few bytes give 0 and set failed; both checks lead to the damaged error.
    if (in.readInt() != kModelMagic || in.failed())
        return Damaged();
    // The version is stored as read and does not change how the rest is read.
    model.setVersion(in.readInt());
    model.setDatabaseName(in.readText());
    if (in.failed() || !ReadRecords(in, model))
        return Damaged();
    return ModelReadResult{true, QString()};
}

ModelReadResult ReadModelFile(const QString &path, Tmodel &model)
{
    // Cleared before the path check, so a blank or missing path leaves an empty model.
    model.clear();
    if (path.trimmed().isEmpty() || !QFileInfo(path).isFile())
        return ModelReadResult{};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ModelReadResult{false, file.errorString()};
    return ReadModelBytes(file.readAll(), model);
}

} // namespace tessaly
