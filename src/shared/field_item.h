#pragma once

#include <QString>

#include <cstdint>

namespace tessaly {

// The editable attributes of one field: what the field dialog edits, shared by
// the manager's table designer and the architect's table editor.
struct Tfield_item {
    // Restrictions for the field dialog only; never stored with a field.
    enum FlagBits : int32_t {
        kHasPrimaryKey = 1,
        kNewField = 2,
        // A field listed for a table that holds rows but not in it yet: it may
        // be NOT NULL, given a default for those rows.
        kAddedField = 4,
        kTableHasRows = 8,
    };

    int32_t Flags = 0;
    QString Name;
    QString FieldType;
    QString DefaultValue;
    QString Check;
    QString Note;
    int32_t Length = 0;
    int32_t Decimals = 0;
    bool NotNull = false;
    bool PrimaryKey = false;

    friend bool operator==(const Tfield_item &, const Tfield_item &) = default;
};

} // namespace tessaly
