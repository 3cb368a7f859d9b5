#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class QSettings;

namespace tessaly {

// Argument of the manager window's name queries: a table name in, a list out.
struct TTableParams {
    QString name;
    QStringList list;
};

// Statement kinds: the unit digit names the tree branch, the tens digit says
// the object was dropped.
enum StatementKind : int {
    kOtherStatement = 0,
    kTableChanged = 1,
    kViewChanged = 2,
    kTriggerChanged = 3,
    kIndexChanged = 4,
    kTableDropped = 11,
    kViewDropped = 12,
    kTriggerDropped = 13,
    kIndexDropped = 14,
    kInsertStatement = 101,
    kUpdateStatement = 102,
    kDeleteStatement = 103,
};

// The name of the object the next tree refresh selects; one per module.
QString &PendingSelectionName();

int ClassifyStatement(const QString &sql);
QString ExtractObjectName(const QString &normalised, int drop);
int ClassifyQuery(const QString &sql);
bool ChangesSchema(bool succeeded, const QString &upperTrimmedSql);
QString StripComments(const QString &sql);
QString FormatCell(const QString &text, int width, bool left);
bool IsBlank(const QString &text);

// Removes leading and trailing characters whose code is 32 or less.
QString TrimControls(const QString &text);
// How many characters TrimControls removes at the start.
int LeadingControls(const QString &text);
// Upper case of the ASCII letters only.
QString AsciiUpper(const QString &text);
// The normal form the classifiers search: "*" at the start of the text and of
// every line, upper case, single spaces, no space after a "*".
QString NormaliseStatement(const QString &sql);

// The module's settings file, opened; the caller frees it.
std::unique_ptr<QSettings> OpenSettings();
// name in the module's folder.
QString PluginPath(const QString &name);

} // namespace tessaly
