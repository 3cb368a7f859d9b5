#pragma once
// The source-independent routines of an import: names, types, the CREATE
// TABLE text and the fixed-width preview of a source table's first rows.
#include "source_table.h"

#include <QString>
#include <QStringList>

namespace tessaly::import {

// Removes every character with a code of 32 or less from both ends.
QString TrimImport(const QString &text);
// True when the text keeps a character after TrimImport.
bool NonBlank(const QString &text);
// The width clamped to 12..24; the trimmed text cut or padded to exactly that width.
QString FitToWidth(int width, const QString &text);
// Every character but ASCII letters and digits becomes "_"; a leading digit gets "N" before it.
QString CleanIdentifier(const QString &text);
// The SQLite column type of a source column.
QString SqliteType(const SourceColumn &column);
// The cell's text form, as the preview and the dialogs show it.
QString CellText(const SourceCell &cell);
// "NULL", "BLOB" or the trimmed text, at most 24 characters, control characters as "_".
QString PreviewValue(const SourceColumn &column, const SourceCell &cell);
// A line longer than 248 characters: its first 240 and eight full stops.
QString ShortenLine(const QString &line);
// Trimmed, runs of backslashes reduced to one, one surrounding pair of double quotes removed.
QString CleanFileName(const QString &text);

// The target's column names: each source name cleaned, made unique, quoted
// where SQL needs it. CREATE TABLE and the data copy use the same list.
QStringList TargetColumnNames(const SourceTable &table);
// "CREATE TABLE <target> (" CR LF, one "<name> <type>," CR LF per column, ");".
QString CreateTableStatement(const QString &target, const SourceTable *table);
// Fills lines with the preview (title, header, rule, up to 32 rows); returns the rows shown.
int Preview(SourceTable *table, QStringList *lines);

} // namespace tessaly::import
