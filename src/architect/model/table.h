#pragma once

#include "field_item.h"
#include "model_constants.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

namespace tessaly {

// A field of a model table: its id and the field dialog's record.
struct Tfield_def {
    int32_t id = 0;
    Tfield_item item;
};

// Display width of a field's values in the data grid.
int DisplayLength(const Tfield_item &field);
// 1 integer, 2 real number, 3 date, 0 anything else.
int ValueClass(const Tfield_item &field);
bool IsBlob(const Tfield_item &field);

struct Tindex_def {
    int32_t id = 0;
    int32_t tableId = 0;
    int32_t unique = 0; // stored as held; nonzero means unique
    std::array<int32_t, kIndexSlots> fieldIds{};
    QString name;
    QString comment;
};

// Initial data rows. Each entry is "<field id>=<value>"; cells are matched to
// columns by field id, so rows survive fields being added, moved or removed.
class Tdata_items
{
public:
    QList<QStringList> rows;

    static QString entry(int32_t fieldId, const QString &value);
    // The id of an entry's name; a name that is no number counts as 0.
    static int32_t entryFieldId(const QString &entry);
    static QString entryValue(const QString &entry);

    // Rebuilds all rows from grid rows whose cells follow columnFieldIds.
    void storeRows(const QList<int32_t> &columnFieldIds, const QList<QStringList> &gridRows);
    // The grid cells of every row for the given columns; a column whose id the
    // row lacks gets an empty cell.
    QList<QStringList> showRows(const QList<int32_t> &columnFieldIds) const;
};

// A table of the model. Position and size are canvas content coordinates.
class Ttable
{
public:
    int32_t id = 0;
    QString name = QString::fromLatin1(kNewTableName);
    QString comment = QString::fromLatin1(kNewTableComment);
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = kTableWidth;
    int32_t height = kTableHeight;
    std::vector<Tfield_def> fields;
    std::vector<Tindex_def> indexes;
    Tdata_items data;

    const Tfield_def *findField(int32_t fieldId) const;
    Tfield_def *findField(int32_t fieldId);
    // Empty when the table has no field with that id.
    QString fieldName(int32_t fieldId) const;
    // "0" when the table has no field with that id.
    QString fieldDefault(int32_t fieldId) const;
    bool hasPrimaryKey() const;
    // The field ids the data grid shows as columns: every non-BLOB field.
    QList<int32_t> dataColumnIds() const;
    // "ix_" + lower-cased name + "_" + the number the next index gets.
    QString proposedIndexName() const;
};

} // namespace tessaly
