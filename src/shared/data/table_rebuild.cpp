// The table rebuild: move aside, create, copy, drop, re-create dependents,
// all in one transaction with foreign keys off and legacy renames on.
#include "data/module_core.h"

#include "sql_text.h"
#include "platform/tick_clock.h"
#include "sql_names.h"

namespace tessaly {
namespace {

constexpr int64_t kProgressStep = 4096;

// Restores the connection's pragmas and ends the transaction it opened,
// whatever way the rebuild leaves.
class RebuildGuard {
public:
    explicit RebuildGuard(SqliteConnection &conn) : m_conn(conn)
    {
        m_foreignKeys = conn.scalar(QStringLiteral("pragma foreign_keys"));
        m_legacyAlter = conn.scalar(QStringLiteral("pragma legacy_alter_table"));
        m_cacheSize = conn.scalar(QStringLiteral("pragma cache_size"));
        m_tempStore = conn.scalar(QStringLiteral("pragma temp_store"));
        try {
            // Room for the index sorts and the pages of the copy, so the
            // rebuild neither spills to temporary files nor syncs the journal
            // midway.
            conn.execute(QStringLiteral("pragma cache_size = -131072"));
            conn.execute(QStringLiteral("pragma temp_store = memory"));
            conn.execute(QStringLiteral("pragma foreign_keys = off"));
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
            m_conn.execute(QStringLiteral("pragma temp_store = %1").arg(m_tempStore));
        } catch (const SqliteError &) {
        }
    }

    SqliteConnection &m_conn;
    int64_t m_foreignKeys = 0;
    int64_t m_legacyAlter = 0;
    int64_t m_cacheSize = 0;
    int64_t m_tempStore = 0;
    bool m_nested = false;
    bool m_active = false;
};

// The source column of each target field: the old name the name map gives
// for it, else its own name; -1 when the source table has no such column.
std::vector<int> SourceColumns(const QStringList &nameMap, const SqliteTable &source, const SqliteTable &target)
{
    std::vector<int> columns;
    for (const SqliteField &field : target.fields()) {
        QString sourceName = AsciiUpper(field.name.trimmed());
        for (const QString &line : nameMap) {
            const qsizetype equals = line.indexOf(u'=');
            if (equals > 0 && line.mid(equals + 1).compare(field.name, Qt::CaseInsensitive) == 0) {
                sourceName = line.left(equals);
                break;
            }
        }
        columns.push_back(source.fieldIndex(sourceName));
    }
    return columns;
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

bool TdmCore::logStep(SqliteConnection *conn, QStringList &log, const QString &title, const QString &sql)
{
    log << title;
    const bool ok = ExecSQL(conn, sql, false);
    log << (ok ? QStringLiteral("OK") : m_errorContent);
    return ok;
}

bool TdmCore::ModifyTable(SqliteConnection *conn, QStringList &log, ProgressSink *progress, const QString &table,
                          const QString &tableScript, const QString &dependentsScript, const QStringList &nameMap)
{
    log.clear();
    const QString create = StripComments(tableScript);
    const QString deps = StripComments(dependentsScript);
    const QString tmp = TempTableName(conn);
    if (create.isEmpty())
        return false;
    bool ok = false;
    try {
        AttachDataset(conn, nullptr);
        if (!conn || !conn->connected())
            throw SqliteError(QStringLiteral("Database is not open"));
        RebuildGuard guard(*conn);
        const bool done = rebuildSteps(conn, log, progress, table, create, deps, nameMap, tmp);
        guard.finish(done);
        ok = done;
    } catch (const SqliteError &error) {
        fail(conn, QStringLiteral("Modify table error:"), error.message());
    }
    return ok;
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
        ok = CopyData(conn, nameMap, source.get(), target.get(), table, progress);
    FreeDataset(source);
    FreeDataset(target);
    if (!ok)
        return false;
    logStep(conn, log, QStringLiteral("Drop temporary table..."), QStringLiteral("DROP TABLE %1").arg(tmp));
    if (!deps.isEmpty())
        ok = logStep(conn, log, QStringLiteral("Create indexes and triggers..."), deps);
    // An error that ended the transaction by itself leaves nothing to commit.
    return ok && conn->inTransaction();
}

bool TdmCore::CopyData(SqliteConnection *conn, const QStringList &nameMap, SqliteTable *source, SqliteTable *target,
                       const QString &table, ProgressSink *progress)
{
    if (!source || !target || !source->isOpen() || !target->isOpen())
        return false;
    try {
        return copyRows(conn, nameMap, source, target, table, progress);
    } catch (const SqliteError &error) {
        fail(conn, QStringLiteral("Data copy error:"), error.message());
        return false;
    }
}

bool TdmCore::copyRows(SqliteConnection *conn, const QStringList &nameMap, SqliteTable *source, SqliteTable *target,
                       const QString &table, ProgressSink *progress)
{
    if (!conn || !conn->connected())
        return false;
    const std::vector<int> columns = SourceColumns(nameMap, *source, *target);
    QStringList names, marks, selected;
    for (size_t i = 0; i < columns.size(); ++i) {
        if (columns[i] < 0)
            continue;
        names << QuoteIdentifier(target->fields()[i].name);
        marks << QStringLiteral("?%1").arg(marks.size() + 1);
        selected << QuoteIdentifier(source->fields()[size_t(columns[i])].name);
    }
    const QString insertSql = names.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(QuoteIdentifier(table))
                                              : QStringLiteral("INSERT INTO %1 (%2)\r\nVALUES(%3)")
                                                    .arg(QuoteIdentifier(table), names.join(u','), marks.join(u','));
    SqliteStatement insert = conn->prepare(insertSql);
    SqliteStatement select = conn->prepare(QStringLiteral("SELECT %1 FROM %2")
                                               .arg(selected.isEmpty() ? QStringLiteral("1") : selected.join(u','),
                                                    QuoteIdentifier(source->tableName())));
    if (progress)
        progress->setMaximum(source->recordCount());
    int64_t copied = 0;
    while (select.step()) {
        for (int i = 0; i < int(selected.size()); ++i)
            insert.bindColumn(i + 1, select, i);
        insert.step();
        insert.reset();
        if (progress && ++copied % kProgressStep == 0)
            progress->setPosition(copied);
    }
    if (progress)
        progress->setPosition(source->recordCount());
    return true;
}

} // namespace tessaly
