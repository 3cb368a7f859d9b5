/*
 * Builds the model's file image in the exact order that model_reader.cpp reads it, field by field.
 * Every text is written with a label that names where it sits. For example, "table ORDERS, field
 * ID: name" is listed in cutTexts if that text was cut to fit. The version written is always
 * kModelVersion, whatever the model holds. WriteModelFile saves through QSaveFile, so the target
 * file is replaced only by a commit that succeeds.
 */
#include "model_file.h"

#include "model.h"
#include "model_stream.h"

#include <QSaveFile>

namespace tessaly {
namespace {

void WriteField(ModelByteWriter &out, const Tfield_def &field, const QString &where)
{
    // The label grows with each level; for example, "table ORDERS, field ID" plus ": type".
    const QString at = where + QStringLiteral(", field ") + field.item.Name;
    out.writeInt(field.id);
    out.writeText(field.item.Name, at + QStringLiteral(": name"));
    out.writeBool(field.item.NotNull);
    out.writeBool(field.item.PrimaryKey);
    out.writeText(field.item.FieldType, at + QStringLiteral(": type"));
    out.writeInt(field.item.Length);
    out.writeInt(field.item.Decimals);
    out.writeText(field.item.DefaultValue, at + QStringLiteral(": default value"));
    out.writeText(field.item.Check, at + QStringLiteral(": check"));
    out.writeText(field.item.Note, at + QStringLiteral(": note"));
}

void WriteIndex(ModelByteWriter &out, const Tindex_def &index, const QString &where)
{
    const QString at = where + QStringLiteral(", index ") + index.name;
    out.writeInt(index.id);
    out.writeInt(index.tableId);
    out.writeInt(index.unique);
    // Every slot is written, so the record size matches kIndexBytes on reading.
    for (int32_t fieldId : index.fieldIds)
        out.writeInt(fieldId);
    out.writeText(index.name, at + QStringLiteral(": name"));
    out.writeText(index.comment, at + QStringLiteral(": comment"));
}

void WriteRows(ModelByteWriter &out, const Tdata_items &data, const QString &where)
{
    // The row count, then each row's entry count, and then its texts. The labels number rows from
    // 1, as in "table ORDERS, data row 3".
    out.writeInt(static_cast<int32_t>(data.rows.size()));
    for (qsizetype row = 0; row < data.rows.size(); ++row) {
        const QString at = where + QStringLiteral(", data row %1").arg(row + 1);
        out.writeInt(static_cast<int32_t>(data.rows[row].size()));
        for (const QString &entry : data.rows[row])
            out.writeText(entry, at);
    }
}

void WriteTable(ModelByteWriter &out, const Ttable &table)
{
    const QString at = QStringLiteral("table ") + table.name;
    out.writeInt(table.id);
    out.writeText(table.name, at + QStringLiteral(": name"));
    out.writeText(table.comment, at + QStringLiteral(": comment"));
    out.writeInt(table.left);
    out.writeInt(table.top);
    out.writeInt(table.width);
    out.writeInt(table.height);
    // The sizes are cast to int32; the reader refuses a count larger than the bytes that follow
    // can hold.
    out.writeInt(static_cast<int32_t>(table.fields.size()));
    for (const Tfield_def &field : table.fields)
        WriteField(out, field, at);
    out.writeInt(static_cast<int32_t>(table.indexes.size()));
    for (const Tindex_def &index : table.indexes)
        WriteIndex(out, index, at);
    WriteRows(out, table.data, at);
}

void WriteLink(ModelByteWriter &out, const Trel_def &link)
{
    const QString at = QStringLiteral("link ") + link.name;
    out.writeInt(link.id);
    out.writeInt(link.masterTableId);
    out.writeInt(link.slaveTableId);
    // Every pair slot is written, used or not, as ReadLink expects.
    for (const Tlink_pair &pair : link.pairs) {
        out.writeInt(pair.masterField);
        out.writeInt(pair.slaveField);
        out.writeInt(pair.updateRule);
        out.writeInt(pair.deleteRule);
        out.writeText(pair.exceptionText, at + QStringLiteral(": exception text"));
    }
    out.writeText(link.name, at + QStringLiteral(": name"));
    out.writeText(link.comment, at + QStringLiteral(": comment"));
}

void WriteComment(ModelByteWriter &out, const Tcomment &comment)
{
    // Comment notes have no name, so every cut comment text has the same label.
    const QString at = QStringLiteral("comment note");
    out.writeText(comment.font.face, at + QStringLiteral(": font"));
    out.writeInt(comment.font.size);
    out.writeBool(comment.font.bold);
    out.writeBool(comment.font.italic);
    out.writeBool(comment.font.underline);
    out.writeBool(comment.font.strikeOut);
    out.writeUint(comment.font.colour);
    out.writeUint(comment.background);
    out.writeInt(comment.alignment);
    out.writeInt(comment.frame);
    out.writeInt(comment.left);
    out.writeInt(comment.top);
    out.writeText(comment.text, at + QStringLiteral(": text"));
}

} // namespace

QByteArray ModelBytes(const Tmodel &model, QStringList *cutTexts)
{
    ModelByteWriter out;
    out.writeInt(kModelMagic);
    out.writeInt(kModelVersion); // the layout written is always this one
    out.writeText(model.databaseName(), QStringLiteral("database name"));
    out.writeInt(static_cast<int32_t>(model.tables().size()));
    for (const auto &table : model.tables())
        WriteTable(out, *table);
    out.writeInt(static_cast<int32_t>(model.links().count()));
    for (const auto &link : model.links().items())
        WriteLink(out, *link);
    out.writeInt(static_cast<int32_t>(model.comments().size()));
    for (const auto &comment : model.comments())
        WriteComment(out, *comment);
    // cutTexts is filled even though the image itself is complete.
    if (cutTexts)
        *cutTexts = out.cutTexts();
    return out.bytes();
}

ModelWriteResult WriteModelFile(const QString &path, const Tmodel &model)
{
    ModelWriteResult result;
    const QByteArray bytes = ModelBytes(model, &result.cutTexts);
    QSaveFile file(path);
    // The checks stop at the first failing step, so commit runs only after a full write. An
    // uncommitted QSaveFile leaves the target file untouched.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        // cutTexts has already been filled, so it is returned even when the save fails.
        result.error = file.errorString();
        return result;
    }
    result.written = true;
    return result;
}

} // namespace tessaly
