/*
 * Classifies field types for the data grid, stores initial data rows as "<id>=<value>" entries and
 * reads them back, and finds a table's fields by id. storeRows turns grid rows into entries and
 * showRows turns them back. Both are keyed by a list of field ids such as dataColumnIds gives, so
 * columns may move or vanish between the two calls.
 */
#include "table.h"

#include <utility>

namespace tessaly {
namespace {

QString TypeKey(const Tfield_item &field)
{
    // Trimmed and upper-cased, so " varchar " counts as VARCHAR; other spellings such as INT fall
    // to the default cases.
    return field.FieldType.trimmed().toUpper();
}

} // namespace

int DisplayLength(const Tfield_item &field)
{
    const QString type = TypeKey(field);
    if (type == u"VARCHAR")
        return field.Length;
    if (type == u"TEXT" || type == u"BLOB")
        return 1024;
    if (type == u"INTEGER")
        return 8;
    return 12;
}

int ValueClass(const Tfield_item &field)
{
    const QString type = TypeKey(field);
    if (type == u"INTEGER")
        return 1;
    if (type == u"REAL" || type == u"FLOAT" || type == u"NUMERIC")
        return 2;
    if (type == u"DATE" || type == u"DATETIME")
        return 3;
    return 0;
}

bool IsBlob(const Tfield_item &field)
{
    return TypeKey(field) == u"BLOB";
}

QString Tdata_items::entry(int32_t fieldId, const QString &value)
{
    return QString::number(fieldId) + u'=' + value;
}

int32_t Tdata_items::entryFieldId(const QString &entry)
{
    const qsizetype eq = entry.indexOf(u'=');
    bool ok = false;
    // Without '=' the whole entry is parsed, so "12" gives 12 and "x=5" gives 0.
    const int32_t id = (eq < 0 ? entry : entry.left(eq)).toInt(&ok);
    return ok ? id : 0;
}

QString Tdata_items::entryValue(const QString &entry)
{
    const qsizetype eq = entry.indexOf(u'=');
    // Splits at the first '=', so "3=a=b" yields "a=b"; an entry without '=' has an empty value.
    return eq < 0 ? QString() : entry.mid(eq + 1);
}

void Tdata_items::storeRows(const QList<int32_t> &columnFieldIds, const QList<QStringList> &gridRows)
{
    rows.clear();
    for (const QStringList &cells : gridRows) {
        QStringList row;
        for (qsizetype column = 0; column < columnFieldIds.size(); ++column) {
            // A short grid row is padded with empty cells and extra cells are dropped, so each
            // stored row has exactly one entry per column.
            const QString cell = column < cells.size() ? cells[column] : QString();
            row.append(entry(columnFieldIds[column], cell));
        }
        rows.append(row);
    }
}

QList<QStringList> Tdata_items::showRows(const QList<int32_t> &columnFieldIds) const
{
    QList<QStringList> grid;
    for (const QStringList &row : rows) {
        QStringList cells;
        for (int32_t fieldId : columnFieldIds) {
            QString value;
            // The first entry of an id wins, as the name lookup of a row does.
            for (const QString &item : row) {
                if (entryFieldId(item) == fieldId) {
                    value = entryValue(item);
                    break;
                }
            }
            cells.append(value);
        }
        grid.append(cells);
    }
    return grid;
}

const Tfield_def *Ttable::findField(int32_t fieldId) const
{
    // Id 0 is never found; the returned pointer points into fields and can be invalidated when
    // that vector changes.
    if (fieldId == 0)
        return nullptr;
    for (const Tfield_def &field : fields) {
        if (field.id == fieldId)
            return &field;
    }
    return nullptr;
}

Tfield_def *Ttable::findField(int32_t fieldId)
{
    return const_cast<Tfield_def *>(std::as_const(*this).findField(fieldId));
}

QString Ttable::fieldName(int32_t fieldId) const
{
    const Tfield_def *field = findField(fieldId);
    return field ? field->item.Name : QString();
}

QString Ttable::fieldDefault(int32_t fieldId) const
{
    const Tfield_def *field = findField(fieldId);
    return field ? field->item.DefaultValue : QStringLiteral("0");
}

bool Ttable::hasPrimaryKey() const
{
    for (const Tfield_def &field : fields) {
        if (field.item.PrimaryKey)
            return true;
    }
    return false;
}

QList<int32_t> Ttable::dataColumnIds() const
{
    QList<int32_t> ids;
    for (const Tfield_def &field : fields) {
        if (!IsBlob(field.item))
            ids.append(field.id);
    }
    return ids;
}

QString Ttable::proposedIndexName() const
{
    // Counts existing indexes, so a table named Orders with two indexes proposes ix_orders_3.
    return QStringLiteral("ix_") + name.toLower() + u'_' + QString::number(indexes.size() + 1);
}

} // namespace tessaly
