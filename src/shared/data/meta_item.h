#pragma once

#include <QString>
#include <cstdint>

namespace tessaly {

class SqliteDataset;

// One node of the manager's schema tree: a catalog object, or a column
// (kind 0) standing for its table or view through Parent.
class TMetaItem {
public:
    // From the current catalog row of query; an empty item for nullptr.
    explicit TMetaItem(const SqliteDataset *query = nullptr);

    void SetParent(TMetaItem *parent);

    bool Loaded = false;
    uint8_t Kind = 0;
    TMetaItem *Parent = nullptr;
    int32_t RootPage = 0;
    QString TypeText;
    QString Name;
    QString TableName;
    QString SQL;
};

} // namespace tessaly
