#pragma once

#include <QString>

namespace tessaly {

class TMetaItem;

// Kinds of catalog items, as TMetaItem::Kind and the tree number them.
enum MetaKind : int {
    kMetaNone = 0,
    kMetaTable = 1,
    kMetaView = 2,
    kMetaTrigger = 3,
    kMetaIndex = 4,
};

// Trigger kinds of the manager's eight "Create new Trigger" actions (their tag).
enum TriggerKind : int {
    kTriggerBeforeDelete = 0,
    kTriggerAfterDelete = 1,
    kTriggerBeforeInsert = 2,
    kTriggerAfterInsert = 3,
    kTriggerBeforeUpdate = 4,
    kTriggerAfterUpdate = 5,
    kTriggerUpdateOf = 6,
    kTriggerInsteadOf = 7,
};

// The skeleton of a CREATE TRIGGER statement of that kind on the table or
// view name ("table_name", or "view_name" for kind 7, when the name is empty).
// Lines end in CR LF.
QString TriggerTemplate(int kind, const QString &name);

// The text that drops a catalog object and creates it again from its SQL
// (which already ends in ";"); for a table the DROP is commented out.
QString ObjectScript(int kind, const QString &name, const QString &sql);
// The same for a catalog item of the manager's tree (its Kind, Name and SQL).
QString ObjectScript(const TMetaItem &item);

} // namespace tessaly
