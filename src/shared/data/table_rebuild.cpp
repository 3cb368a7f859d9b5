// The table rebuild: move aside, create, copy, drop, re-create dependents,
// all in one transaction with foreign keys off and legacy renames on.
#include "data/module_core.h"

#include "sql_text.h"
#include "platform/tick_clock.h"
#include "sql_names.h"
#include "sql_tokenizer.h"
#include "sqlite/sqlite_progress.h"
#include "table_sql_parser.h"

#include <algorithm>
#include <optional>

namespace tessaly {
namespace {

// How often the copy reports: engine steps for the one statement, rows for
// the row loop.
constexpr int kProgressSteps = 4096;
constexpr int64_t kProgressRows = 256;

// The page cache of a rebuild, in kilobytes as cache_size takes them (a
// negative count). The index sorts keep as much again in memory before they
// spill to temporary files, so a rebuild of any size stays near twice this.
// temp_store is left alone: changing it drops the connection's temporary
// tables, and inside a transaction it fails.
constexpr int kRebuildCacheSize = -24576;

// Restores the connection's pragmas and ends the transaction it opened,
// whatever way the rebuild leaves.
class RebuildGuard {
public:
    explicit RebuildGuard(SqliteConnection &conn) : m_conn(conn)
    {
        m_foreignKeys = conn.scalar(QStringLiteral("pragma foreign_keys"));
        m_legacyAlter = conn.scalar(QStringLiteral("pragma legacy_alter_table"));
        m_cacheSize = conn.scalar(QStringLiteral("pragma cache_size"));
        try {
            conn.execute(QStringLiteral("pragma cache_size = %1").arg(kRebuildCacheSize));
            conn.execute(QStringLiteral("pragma foreign_keys = off"));
            // Inside the caller's transaction the switch does nothing: the
            // rename would point other tables' references at the temporary
            // table and dropping it would cascade into their rows.
            if (conn.scalar(QStringLiteral("pragma foreign_keys")) != 0)
                throw SqliteError(QStringLiteral("Foreign keys cannot be switched off inside a transaction; "
                                                 "commit or roll back the open transaction first"));
            conn.execute(QStringLiteral("pragma legacy_alter_table = on"));
            m_nested = conn.inTransaction();
            conn.execute(m_nested ? QStringLiteral("savepoint tessaly_rebuild") : QStringLiteral("begin immediate"));
        } catch (const SqliteError &) {
            // A locked database refuses the BEGIN; no destructor runs for a
            // guard that never finished building.
            restorePragmas();
            throw;
        }
        m_active = true;
    }
    ~RebuildGuard()
    {
        try {
            finish(false);
        } catch (const SqliteError &) {
        }
        restorePragmas();
    }
    RebuildGuard(const RebuildGuard &) = delete;
    RebuildGuard &operator=(const RebuildGuard &) = delete;

    // A commit that fails (a reader holds the database) throws and leaves the
    // guard active, so its destructor rolls the rebuild back.
    void finish(bool commit)
    {
        if (!m_active || !m_conn.connected())
            return;
        if (m_nested) {
            if (!commit)
                m_conn.execute(QStringLiteral("rollback to tessaly_rebuild"));
            m_conn.execute(QStringLiteral("release tessaly_rebuild"));
        } else if (m_conn.inTransaction()) {
            m_conn.execute(commit ? QStringLiteral("commit") : QStringLiteral("rollback"));
        }
        m_active = false;
    }

private:
    void restorePragmas() noexcept
    {
        try {
            m_conn.execute(QStringLiteral("pragma legacy_alter_table = %1").arg(m_legacyAlter));
            m_conn.execute(QStringLiteral("pragma foreign_keys = %1").arg(m_foreignKeys));
            m_conn.execute(QStringLiteral("pragma cache_size = %1").arg(m_cacheSize));
        } catch (const SqliteError &) {
        }
    }

    SqliteConnection &m_conn;
    int64_t m_foreignKeys = 0;
    int64_t m_legacyAlter = 0;
    int64_t m_cacheSize = 0;
    bool m_nested = false;
    bool m_active = false;
};

// A table script runs as written, comments and all (a column's note is
// one); one of comments only is no script.
QString ScriptOrNothing(const QString &script)
{
    return TokenizeSql(script).tokens.isEmpty() ? QString() : script;
}

const QString kRolledBack = QStringLiteral("The table change was rolled back: the database is as it was.");

// The generated columns of a table, upper-cased: they are computed, not copied.
// Libraries without table_xinfo have none.
QStringList GeneratedColumns(SqliteConnection &conn, const QString &table)
{
    QStringList names;
    try {
        SqliteStatement columns =
            conn.prepare(QStringLiteral("select name from pragma_table_xinfo(?1) where hidden in (2, 3)"));
        columns.bindText(1, table.toUtf8());
        while (columns.step())
            names << AsciiUpper(QString::fromUtf8(columns.columnBytes(0)));
    } catch (const SqliteError &) {
    }
    return names;
}

bool HasAutoincrement(const QString &create)
{
    const TableDefinition definition = ParseCreateTable(create);
    return std::any_of(definition.columns.begin(), definition.columns.end(),
                       [](const ColumnDefinition &column) { return column.autoincrement; });
}

// The rename took the table's AUTOINCREMENT counter to the old table, and
// the copy set a new one to the largest key copied: the new table goes on
// counting where the old one stood, also above its largest key.
void KeepSequence(SqliteConnection &conn, const QString &table, const QString &tmp)
{
    if (conn.scalar(QStringLiteral("select count(*) from sqlite_master where type = 'table' and name = 'sqlite_sequence'")) == 0)
        return;
    const QByteArray tableName = table.toUtf8(), oldName = tmp.toUtf8();
    SqliteStatement update = conn.prepare(
        QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, coalesce((SELECT seq FROM sqlite_sequence WHERE name = ?2), 0)) "
                       "WHERE name = ?1"));
    update.bindText(1, tableName);
    update.bindText(2, oldName);
    update.step();
    SqliteStatement insert = conn.prepare(
        QStringLiteral("INSERT INTO sqlite_sequence (name, seq) SELECT ?1, seq FROM sqlite_sequence WHERE name = ?2 "
                       "AND NOT EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = ?1)"));
    insert.bindText(1, tableName);
    insert.bindText(2, oldName);
    insert.step();
}

// Whether the name map renames a column called name to another name: a new
// field under that name is not that column.
bool RenamedAway(const QStringList &nameMap, const QString &name)
{
    const QString prefix = name + u'=';
    for (const QString &line : nameMap) {
        if (line.startsWith(prefix, Qt::CaseInsensitive) &&
            line.mid(prefix.size()).compare(name, Qt::CaseInsensitive) != 0)
            return true;
    }
    return false;
}

// The source column of each target field: the old name the name map gives
// for it, else its own name unless the map renames that column to another;
// -1 when the source table has no such column.
std::vector<int> SourceColumns(const QStringList &nameMap, const SqliteTable &source, const SqliteTable &target)
{
    std::vector<int> columns;
    for (const SqliteField &field : target.fields()) {
        std::optional<QString> sourceName;
        // The line is split where its new name starts, so an old name that
        // holds "=" itself still finds its column.
        const qsizetype newLength = field.name.size() + 1;
        for (const QString &line : nameMap) {
            if (line.size() > newLength &&
                QStringView(line).right(newLength).compare(QString(u'=' + field.name), Qt::CaseInsensitive) == 0) {
                sourceName = line.left(line.size() - newLength);
                break;
            }
        }
        if (!sourceName && !RenamedAway(nameMap, field.name.trimmed()))
            sourceName = AsciiUpper(field.name.trimmed());
        columns.push_back(sourceName ? source.fieldIndex(*sourceName) : -1);
    }
    return columns;
}

// The copy as one statement. A sink's position follows the engine's steps
// over the steps one row takes, short of the maximum until the copy ends.
void CopyBySelect(SqliteConnection &conn, const QString &sql, ProgressSink *progress, int64_t rows)
{
    SqliteStatement insert = conn.prepare(sql);
    if (!progress) {
        insert.step();
        return;
    }
    const int64_t perRow = StepsPerRow(conn, sql);
    int64_t shown = 0;
    SqliteProgressHandler handler(conn, kProgressSteps, [&](int64_t steps) {
        const int64_t position = std::min(steps / perRow, rows - 1);
        if (position > shown)
            progress->setPosition(shown = position);
    });
    insert.step();
}

// A new table that takes no value from the old one: one row of defaults for
// each old row, which a single statement cannot insert.
void CopyDefaults(SqliteConnection &conn, const QString &table, const QString &source, ProgressSink *progress)
{
    SqliteStatement insert = conn.prepare(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(QuoteIdentifier(table)));
    SqliteStatement select = conn.prepare(QStringLiteral("SELECT 1 FROM %1").arg(QuoteIdentifier(source)));
    int64_t copied = 0;
    while (select.step()) {
        insert.step();
        insert.reset();
        if (progress && ++copied % kProgressRows == 0)
            progress->setPosition(copied);
    }
}

} // namespace

QString TdmCore::TempTableName(SqliteConnection *conn)
{
    static uint32_t lastId = 0;
    QString name;
    do {
        lastId = NextId(lastId);
        name = QStringLiteral("TMP_%1").arg(lastId);
    } while (ObjectKind(conn, name) != 0);
    return name;
}

// Quiet: the failure is shown once, with the word that it was rolled back.
bool TdmCore::logStep(SqliteConnection *conn, QStringList &log, const QString &title, const QString &sql)
{
    log << title;
    const bool ok = ExecSQL(conn, sql, true);
    log << (ok ? QStringLiteral("OK") : m_errorContent);
    return ok;
}

bool TdmCore::ModifyTable(SqliteConnection *conn, QStringList &log, ProgressSink *progress, const QString &table,
                          const QString &tableScript, const QString &dependentsScript, const QStringList &nameMap,
                          const QStringList &afterwards)
{
    log.clear();
    const QString create = ScriptOrNothing(tableScript);
    const QString deps = StripComments(dependentsScript);
    const QString tmp = TempTableName(conn);
    if (create.isEmpty())
        return false;
    return inTableChange(conn, [&] {
        bool done = rebuildSteps(conn, log, progress, table, create, deps, nameMap, tmp);
        if (done && !afterwards.isEmpty()) {
            conn->execute(QStringLiteral("pragma legacy_alter_table = off"));
            done = alterSteps(conn, log, afterwards);
        }
        return done;
    });
}

bool TdmCore::AlterTable(SqliteConnection *conn, QStringList &log, ProgressSink *progress, const QString &table,
                         const QStringList &statements, const QString &tableScript, const QString &dependentsScript,
                         const QStringList &nameMap)
{
    log.clear();
    const QString create = ScriptOrNothing(tableScript);
    return inTableChange(conn, [&] {
        // Renames rewrite the indexes, triggers, views and foreign keys that name the column.
        conn->execute(QStringLiteral("pragma legacy_alter_table = off"));
        conn->execute(QStringLiteral("savepoint tessaly_in_place"));
        bool done = alterSteps(conn, log, statements);
        if (!done && !create.isEmpty() && conn->inTransaction()) {
            conn->execute(QStringLiteral("rollback to tessaly_in_place"));
            conn->execute(QStringLiteral("pragma legacy_alter_table = on"));
            log << QStringLiteral("Refused in place: rebuilding the table...");
            done = rebuildSteps(conn, log, progress, table, create, StripComments(dependentsScript), nameMap,
                                TempTableName(conn));
        }
        return done;
    });
}

// One table change in the rebuild's transaction: committed when steps answer
// true, otherwise rolled back with its error shown once.
bool TdmCore::inTableChange(SqliteConnection *conn, const std::function<bool()> &steps)
{
    m_errorInstruction.clear();
    m_errorContent.clear();
    bool ok = false;
    try {
        AttachDataset(conn, nullptr);
        if (!conn || !conn->connected())
            throw SqliteError(QStringLiteral("Database is not open"));
        RebuildGuard guard(*conn);
        const bool done = steps();
        guard.finish(done);
        ok = done;
    } catch (const SqliteError &error) {
        fail(conn, QStringLiteral("Modify table error:"), error.message(), true);
    }
    if (!ok)
        failRolledBack(conn);
    return ok;
}

bool TdmCore::alterSteps(SqliteConnection *conn, QStringList &log, const QStringList &statements)
{
    for (const QString &statement : statements) {
        if (!logStep(conn, log, statement, statement))
            return false;
    }
    return conn->inTransaction();
}

void TdmCore::failRolledBack(SqliteConnection *conn)
{
    const QString instruction =
        m_errorInstruction.isEmpty() ? QStringLiteral("Modify table error:") : m_errorInstruction;
    const QString content = m_errorContent.isEmpty() ? QStringLiteral("The table could not be changed.") : m_errorContent;
    fail(conn, instruction, content + QStringLiteral("\n") + kRolledBack);
}

bool TdmCore::rebuildSteps(SqliteConnection *conn, QStringList &log, ProgressSink *progress, const QString &table,
                           const QString &create, const QString &deps, const QStringList &nameMap,
                           const QString &tmp)
{
    // Every failure below is undone by rolling the transaction back.
    if (!logStep(conn, log, QStringLiteral("Rename original table..."),
                 QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(QuoteIdentifier(table), tmp)))
        return false;
    if (!logStep(conn, log, QStringLiteral("Create table..."), create))
        return false;
    std::unique_ptr<SqliteTable> source = OpenTable(conn, tmp);
    std::unique_ptr<SqliteTable> target = OpenTable(conn, table);
    bool ok = source->isOpen() && target->isOpen();
    if (ok && !source->isEmpty())
        ok = copyStep(conn, nameMap, source.get(), target.get(), table, progress);
    FreeDataset(source);
    FreeDataset(target);
    if (!ok)
        return false;
    try {
        if (HasAutoincrement(create))
            KeepSequence(*conn, table, tmp);
    } catch (const SqliteError &error) {
        fail(conn, QStringLiteral("Data copy error:"), error.message(), true);
        return false;
    }
    if (!logStep(conn, log, QStringLiteral("Drop temporary table..."), QStringLiteral("DROP TABLE %1").arg(tmp)))
        return false;
    if (!deps.isEmpty())
        ok = logStep(conn, log, QStringLiteral("Create indexes and triggers..."), deps);
    // An error that ended the transaction by itself leaves nothing to commit.
    return ok && conn->inTransaction();
}

bool TdmCore::CopyData(SqliteConnection *conn, const QStringList &nameMap, SqliteTable *source, SqliteTable *target,
                       const QString &table, ProgressSink *progress)
{
    if (copyStep(conn, nameMap, source, target, table, progress))
        return true;
    if (!m_errorContent.isEmpty())
        fail(conn, m_errorInstruction, m_errorContent);
    return false;
}

// Quiet: the rebuild shows its failure once, when it has been rolled back.
bool TdmCore::copyStep(SqliteConnection *conn, const QStringList &nameMap, SqliteTable *source, SqliteTable *target,
                       const QString &table, ProgressSink *progress)
{
    m_errorContent.clear();
    if (!source || !target || !source->isOpen() || !target->isOpen())
        return false;
    try {
        return copyRows(conn, nameMap, source, target, table, progress);
    } catch (const SqliteError &error) {
        fail(conn, QStringLiteral("Data copy error:"), error.message(), true);
        return false;
    }
}

bool TdmCore::copyRows(SqliteConnection *conn, const QStringList &nameMap, SqliteTable *source, SqliteTable *target,
                       const QString &table, ProgressSink *progress)
{
    if (!conn || !conn->connected())
        return false;
    const std::vector<int> columns = SourceColumns(nameMap, *source, *target);
    const QStringList generated = GeneratedColumns(*conn, table);
    QStringList names, selected;
    for (size_t i = 0; i < columns.size(); ++i) {
        if (columns[i] < 0 || generated.contains(AsciiUpper(target->fields()[i].name)))
            continue;
        names << QuoteIdentifier(target->fields()[i].name);
        selected << QuoteIdentifier(source->fields()[size_t(columns[i])].name);
    }
    const int64_t rows = progress ? source->recordCount() : 0;
    if (progress)
        progress->setMaximum(rows);
    if (names.isEmpty()) {
        CopyDefaults(*conn, table, source->tableName(), progress);
    } else {
        CopyBySelect(*conn,
                     QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4")
                         .arg(QuoteIdentifier(table), names.join(u','), selected.join(u','),
                              QuoteIdentifier(source->tableName())),
                     progress, rows);
    }
    if (progress)
        progress->setPosition(rows);
    return true;
}

} // namespace tessaly
