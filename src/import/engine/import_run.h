#pragma once
// One run of "Go!" without the dialog: the CREATE TABLE statement and, on
// request, the rows, sent as SQL text to the manager that started the import.
#include "source_table.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace tessaly::import {

// Runs one UTF-8 SQL text in the target database; true when it ran. The
// manager shows its own error dialog when it fails.
using SqlSender = std::function<bool(const QByteArray &sql)>;
// Runs insertSql (an INSERT with a "?" per column) once per row of values,
// given row after row; true when every row went in. Values are Null,
// Integer, Real, Text (UTF-8) or Blob.
using RowSender = std::function<bool(const QByteArray &insertSql, int columns, const std::vector<SourceCell> &values)>;
// Told the rows copied so far, now and then during the copy; false stops it.
using CopyProgress = std::function<bool(int64_t rowsCopied)>;
// Why the target database refused the last text or rows: the engine's
// message, which the import's own message then carries.
using RefusalReason = std::function<QString()>;

// How an import talks to the manager: SQL text (kRunSql), rows with bound
// values where the manager takes them (kRunRows), and the end of a run with
// the target name (kImportEnded).
struct ImportChannel {
    SqlSender send;
    RowSender sendRows{}; // empty: rows go as multi-row INSERT text
    std::function<void(const QString &target)> ended;
    // Set where the manager leaves failures to the import, which then shows
    // one message with what failed and why; empty where the manager shows
    // its own error dialog.
    RefusalReason refusal{};
};

struct ImportRequest {
    QString target;              // the target table name as the user typed it
    SourceTable *table = nullptr;
    bool withData = false;       // "Import structure + data"
    SqlSender send;
    CopyProgress progress;       // may be empty
    RowSender sendRows{};        // may be empty: rows then go as SQL text
    RefusalReason refusal{};     // may be empty: the messages then name no reason
};

struct ImportOutcome {
    bool created = false;        // the CREATE TABLE statement ran (and, with data, was committed)
    bool ok = false;             // everything asked was done and committed
    bool stopped = false;        // the user stopped the copy
    int64_t rows = 0;            // rows committed
    int64_t nonUtf8Values = 0;   // text values that were not valid UTF-8, stored as BLOBs byte for byte
    QString message;             // what went wrong, for the user; empty on success
};

ImportOutcome RunImport(const ImportRequest &request);

} // namespace tessaly::import
