/*
 * Fills a schema-tree node from the current sqlite_master row. The lower-cased type picks Kind 1
 * to 4 for table, view, trigger or index, and any other type keeps 0.
 */
#include "data/meta_item.h"

#include "sqlite/sqlite_dataset.h"

namespace tessaly {

TMetaItem::TMetaItem(const SqliteDataset *query)
{
    if (!query || !query->isOpen() || query->isEmpty())
        return;
    TypeText = query->text(QStringLiteral("type")).toLower();
    Name = query->text(QStringLiteral("name"));
    TableName = query->text(QStringLiteral("tbl_name"));
    RootPage = int32_t(query->text(QStringLiteral("rootpage")).toLongLong());
    if (TypeText == QLatin1String("table"))
        Kind = 1;
    else if (TypeText == QLatin1String("view"))
        Kind = 2;
    else if (TypeText == QLatin1String("trigger"))
        Kind = 3;
    else if (TypeText == QLatin1String("index"))
        Kind = 4;
    // A semicolon is appended so the catalog text reads as a complete statement.
    SQL = query->text(QStringLiteral("sql")) + u';';
    Loaded = true;
}

void TMetaItem::SetParent(TMetaItem *parent)
{
    Parent = parent;
    // An item counts as loaded exactly while it has a parent.
    Loaded = parent != nullptr;
}

} // namespace tessaly
