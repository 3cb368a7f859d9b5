// Placeholder bodies: the engine's routines land with the import engine.
#include "import_engine.h"

namespace tessaly::import {

QString TrimImport(const QString &text) { return text; }
bool NonBlank(const QString &text) { return !text.trimmed().isEmpty(); }
QString FitToWidth(int, const QString &text) { return text; }
QString CleanIdentifier(const QString &text) { return text; }
QString SqliteType(const SourceColumn &) { return QStringLiteral("TEXT"); }
QString CellText(const SourceCell &cell) { return QString::fromUtf8(cell.bytes); }
QString PreviewValue(const SourceColumn &, const SourceCell &cell) { return CellText(cell); }
QString ShortenLine(const QString &line) { return line; }
QString CleanFileName(const QString &text) { return text; }
QStringList TargetColumnNames(const SourceTable &) { return {}; }
QString CreateTableStatement(const QString &target, const SourceTable *) { return QStringLiteral("CREATE TABLE ") + target + QStringLiteral(" );"); }
int Preview(SourceTable *, QStringList *) { return 0; }

} // namespace tessaly::import
