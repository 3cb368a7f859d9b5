/*
 * Builds SQL text for the manager. TriggerTemplate joins a first line chosen by trigger kind with
 * the target name and a fixed, commented body. ObjectScript puts a DROP of the same object kind in
 * front of an object's stored SQL. Names go through QuoteIdentifier, and every line break is CR
 * LF.
 */
#include "object_scripts.h"

#include "data/meta_item.h"
#include "sql_names.h"

namespace tessaly {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kHyphenLine = QStringLiteral("----------");

// An unknown kind gives an empty first line, so the template then starts with the target name
// itself.
QString TriggerFirstLine(int kind)
{
    switch (kind) {
    case kTriggerBeforeDelete:
        return QStringLiteral("CREATE TRIGGER trigger_name BEFORE DELETE ON ");
    case kTriggerAfterDelete:
        return QStringLiteral("CREATE TRIGGER trigger_name AFTER DELETE ON ");
    case kTriggerBeforeInsert:
        return QStringLiteral("CREATE TRIGGER trigger_name BEFORE INSERT ON ");
    case kTriggerAfterInsert:
        return QStringLiteral("CREATE TRIGGER trigger_name AFTER INSERT ON ");
    case kTriggerBeforeUpdate:
        return QStringLiteral("CREATE TRIGGER trigger_name BEFORE UPDATE ON ");
    case kTriggerAfterUpdate:
        return QStringLiteral("CREATE TRIGGER trigger_name AFTER UPDATE ON ");
    case kTriggerUpdateOf:
        return QStringLiteral("CREATE TRIGGER trigger_name UPDATE OF field_name ON ");
    case kTriggerInsteadOf:
        return QStringLiteral("CREATE TRIGGER trigger_name INSTEAD OF {insert/update/delete} ON ");
    default:
        return {};
    }
}

// "DROP <WHAT> name;", the hyphen line, then the object's SQL.
QString DropAndCreate(const QString &what, const QString &name, const QString &sql)
{
    // For what "VIEW" and name v: "DROP VIEW " plus the quoted v and ";", CR LF, ten hyphens, CR
    // LF, then the SQL unchanged.
    return QStringLiteral("DROP ") + what + QLatin1Char(' ') + QuoteIdentifier(name) + QLatin1Char(';') + kCrLf
        + kHyphenLine + kCrLf + sql;
}

} // namespace

QString TriggerTemplate(int kind, const QString &name)
{
    // A placeholder is left unquoted, while a real name is quoted; INSTEAD OF triggers attach to
    // views, hence "view_name" for that kind.
    QString target = name.isEmpty()
        ? (kind == kTriggerInsteadOf ? QStringLiteral("view_name") : QStringLiteral("table_name"))
        : QuoteIdentifier(name);
    return TriggerFirstLine(kind) + target + kCrLf
        + QStringLiteral("/* FOR EACH ROW WHEN (expression ...) */") + kCrLf
        + QStringLiteral("BEGIN") + kCrLf
        + QStringLiteral("  /* SQL commands ... */") + kCrLf
        + QStringLiteral("  /* ... or fire exception */") + kCrLf
        + QStringLiteral("  /* SELECT RAISE(ABORT, \"any message ...\") */") + kCrLf
        + QStringLiteral("END;") + kCrLf;
}

QString ObjectScript(int kind, const QString &name, const QString &sql)
{
    switch (kind) {
    case kMetaTable:
        // The table's DROP is commented out with "--", so running the script as it stands keeps
        // the data; there is no hyphen line, only a blank line.
        return QStringLiteral("/* Warning!  Dropping the table will delete all the data. */") + kCrLf
            + QStringLiteral("--DROP TABLE ") + QuoteIdentifier(name) + QLatin1Char(';') + kCrLf + kCrLf + sql;
    case kMetaView:
        return DropAndCreate(QStringLiteral("VIEW"), name, sql);
    case kMetaTrigger:
        return DropAndCreate(QStringLiteral("TRIGGER"), name, sql);
    case kMetaIndex:
        return DropAndCreate(QStringLiteral("INDEX"), name, sql);
    // Any other kind, kMetaNone included, ignores the name and the SQL.
    default:
        return QStringLiteral("/* Unknown object! */");
    }
}

QString ObjectScript(const TMetaItem &item)
{
    return ObjectScript(item.Kind, item.Name, item.SQL);
}

} // namespace tessaly
