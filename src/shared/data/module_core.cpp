/*
 * Runs the data module's connection and catalog work. Each reader first passes through
 * AttachDataset, which reopens a connection that fail() marked unless a transaction is open. It
 * then opens its query or table; on an SqliteError it closes it and routes the message through
 * fail(). fail() keeps the texts for errorInstruction() and errorContent() and shows them unless
 * quiet. Readers hand back their dataset even after a failure, closed, so callers test isOpen().
 */
#include "data/module_core.h"

#include "contracts/suite_contract.h"
#include "sql_text.h"
#include "platform/prompt_service.h"
#include "sql_names.h"

namespace tessaly {
namespace {

const QString kErrorTitle = QStringLiteral("Error");

// Character index in sql of the engine's byte offset into its UTF-8 text;
// without one, where the text's first statement starts.
int ErrorIndex(const QString &sql, int byteOffset)
{
    // Example: for "é x" an offset of 3 bytes keeps "é " (é takes two bytes), which is 2
    // characters.
    if (byteOffset >= 0)
        return int(QString::fromUtf8(sql.toUtf8().left(byteOffset)).size());
    return LeadingControls(sql);
}

} // namespace

TdmCore::TdmCore()
{
    SetTextFieldWidth(4096);
}

TdmCore::~TdmCore() = default;

intptr_t TdmCore::sendToWindow(intptr_t, int, intptr_t)
{
    // The base answers 0, which AttachDataset reads as "no collation".
    return 0;
}

void TdmCore::fail(SqliteConnection *conn, const QString &instruction, const QString &content, bool quiet)
{
    // The mark makes the next AttachDataset on this connection reopen it.
    if (conn)
        conn->setFailedMark(1);
    m_errorInstruction = instruction;
    m_errorContent = content;
    // The texts are stored even when quiet, so a caller can still read them.
    if (!quiet)
        Prompts().error(instruction, content, kErrorTitle);
}

bool TdmCore::OpenDatabase(SqliteConnection *conn, const QString &collation)
{
    if (!conn)
        return false;
    try {
        if (conn->connected())
            conn->close();
        conn->open();
        // A name of only control characters or an empty one defines no collation.
        const QString name = TrimControls(collation);
        if (!name.isEmpty())
            conn->defineCollation(name);
    } catch (const SqliteError &error) {
        // The reopen itself: no failed mark.
        fail(nullptr, QStringLiteral("Error during open database:"), error.message());
        return false;
    }
    // The hook runs only when the open succeeded.
    if (conn->connected())
        connectionOpened(*conn);
    return conn->connected();
}

bool TdmCore::AttachDataset(SqliteConnection *conn, SqliteDataset *dataset)
{
    // The dataset is closed before it is pointed at conn, so it never stays open on another
    // connection.
    if (conn && dataset) {
        if (dataset->isOpen())
            dataset->close();
        dataset->setConnection(conn);
    }
    if (!conn)
        return false;
    if (conn->failedMark() == 0)
        return true;
    // Cleared before the reopen; OpenDatabase reports its own failure with no mark.
    conn->setFailedMark(0);
    // Closing would roll back the user's open transaction: keep it.
    if (conn->inTransaction())
        return true;
    const intptr_t answer = sendToWindow(conn->owner(), suite::manager::kCollation, 0);
    // A non-zero answer is the address of a UTF-8 C string with the collation name.
    const QString collation = answer ? QString::fromUtf8(reinterpret_cast<const char *>(answer)) : QString();
    return OpenDatabase(conn, collation);
}

std::unique_ptr<SqliteQuery> TdmCore::readCatalog(SqliteConnection *conn, const QString &sql,
                                                   const std::vector<SqlValue> &parameters,
                                                   const QString &instruction, bool quiet)
{
    auto query = std::make_unique<SqliteQuery>();
    AttachDataset(conn, query.get());
    try {
        query->setSql(sql);
        query->setParameters(parameters);
        query->open();
        // Positions on the first row, which TMetaItem reads as the current one.
        query->first();
    } catch (const SqliteError &error) {
        query->close();
        fail(conn, instruction, error.message(), quiet);
    }
    return query;
}

std::unique_ptr<SqliteQuery> TdmCore::ReadMaster(SqliteConnection *conn)
{
    return readCatalog(conn, QStringLiteral("select * from sqlite_master"), {},
                       QStringLiteral("Database master table error:"));
}

std::unique_ptr<SqliteQuery> TdmCore::ReadTableInfo(SqliteConnection *conn, const QString &name, bool quiet)
{
    return readCatalog(conn, QStringLiteral("pragma table_info(%1)").arg(QuoteIdentifier(name)), {},
                       QStringLiteral("Table info error:"), quiet);
}

std::unique_ptr<SqliteQuery> TdmCore::ReadTriggers(SqliteConnection *conn, const QString &table)
{
    return readCatalog(conn,
                       QStringLiteral("select * from sqlite_master where lower(type) = 'trigger' and tbl_name = ?1 "
                                      "order by name"),
                       {SqlValue::fromText(table)}, QStringLiteral("Triggers table error:"));
}

std::unique_ptr<SqliteQuery> TdmCore::ReadIndexes(SqliteConnection *conn, const QString &table)
{
    return readCatalog(conn,
                       QStringLiteral("select * from sqlite_master where lower(type) = 'index' and tbl_name = ?1 "
                                      "order by name"),
                       {SqlValue::fromText(table)}, QStringLiteral("Indexes table error:"));
}

std::unique_ptr<SqliteTable> TdmCore::OpenTable(SqliteConnection *conn, const QString &name)
{
    auto table = std::make_unique<SqliteTable>();
    AttachDataset(conn, table.get());
    table->setTableName(name);
    try {
        table->setTyped(true);
        table->open();
    } catch (const SqliteError &) {
        // The first attempt fails silently; the table is opened again with typing off, and only
        // that failure is reported.
        table->close();
    }
    if (!table->isOpen()) {
        try {
            table->setTyped(false);
            table->open();
        } catch (const SqliteError &error) {
            table->close();
            fail(conn, QStringLiteral("Table error:"), error.message());
        }
    }
    table->first();
    return table;
}

int64_t TdmCore::CountRows(SqliteConnection *conn, const QString &name)
{
    SqliteQuery query3;
    AttachDataset(conn, &query3);
    try {
        query3.setTyped(false);
        query3.setSql(QStringLiteral("select count(*) from %1").arg(QuoteIdentifier(name)));
        query3.open();
        // The count comes back as text and is converted; an empty result or no column gives 0.
        const int64_t count = !query3.isEmpty() && query3.fieldCount() > 0 ? query3.text(0).toLongLong() : 0;
        query3.close();
        return count;
    } catch (const SqliteError &error) {
        fail(conn, QStringLiteral("Query error:"), error.message());
        return 0;
    }
}

std::unique_ptr<SqliteQuery> TdmCore::OpenQuery(SqliteConnection *conn, const QString &sql)
{
    auto query = std::make_unique<SqliteQuery>();
    AttachDataset(conn, query.get());
    // Reset so errorPosition reflects only this call.
    m_errorPosition = -1;
    try {
        query->setTyped(false);
        query->setSql(sql);
        query->open();
        query->first();
    } catch (const SqliteError &error) {
        query->close();
        m_errorPosition = ErrorIndex(sql, error.offset());
        fail(conn, QStringLiteral("Query error:"), error.message());
    }
    return query;
}

QString TdmCore::lookUpMaster(SqliteConnection *conn, const QString &name, const char *column)
{
    SqliteQuery query3;
    AttachDataset(conn, &query3);
    // The name is bound as ?1 rather than spliced into the SQL.
    query3.setSql(QStringLiteral("select * from sqlite_master where name = ?1"));
    query3.setParameters({SqlValue::fromText(name)});
    try {
        query3.open();
        // No matching row gives an empty string, which ObjectKind maps to 0.
        const QString value = query3.isEmpty() ? QString() : query3.text(QString::fromLatin1(column));
        query3.close();
        return value;
    } catch (const SqliteError &error) {
        fail(conn, QStringLiteral("Master table error:"), error.message());
        return {};
    }
}

int TdmCore::ObjectKind(SqliteConnection *conn, const QString &name)
{
    // Upper-casing makes "table" and "Table" both give 1.
    const QString type = AsciiUpper(lookUpMaster(conn, name, "type"));
    if (type == QLatin1String("TABLE"))
        return 1;
    if (type == QLatin1String("VIEW"))
        return 2;
    if (type == QLatin1String("INDEX"))
        return 3;
    if (type == QLatin1String("TRIGGER"))
        return 4;
    return 0;
}

QString TdmCore::ObjectSQL(SqliteConnection *conn, const QString &name)
{
    return lookUpMaster(conn, name, "sql");
}

int64_t TdmCore::RefreshTable(SqliteTable *dataset, int mode, std::optional<int64_t> current)
{
    if (!dataset || !dataset->isOpen())
        return -1;
    int64_t rowid = -1;
    try {
        // The row to return to is chosen before the reload. Mode 2 takes the last inserted row and
        // mode 1 the given current row or else the cursor's. For example, mode 1 with current 42
        // reopens, then locates 42, or ends on the last row when 42 is gone.
        if (mode == 2)
            rowid = LastInsertRowId(dataset);
        else
            rowid = mode == 1 && current ? *current : CurrentRowId(dataset);
        dataset->close();
        dataset->open();
        if ((mode == 1 || mode == 2) && !dataset->locate(rowid))
            dataset->last(); // stepping forward without a match ends on the last row
    } catch (const SqliteError &error) {
        // Half reloaded is not reloaded: no grid reads on from here.
        dataset->close();
        fail(dataset->connection(), QStringLiteral("Refresh table \"%1\" error:").arg(dataset->tableName()),
             error.message());
    }
    // The rowid captured before the reload comes back even when the reload failed.
    return rowid;
}

int64_t TdmCore::CurrentRowId(const SqliteDataset *dataset)
{
    if (!dataset || !dataset->isTable())
        return -1;
    // isTable() is what allows the cast to SqliteTable.
    return static_cast<const SqliteTable *>(dataset)->currentRowId();
}

bool TdmCore::Confirm(const QString &question)
{
    return Prompts().confirm(question, QStringLiteral("Warning"), QStringLiteral("Confirm clicking on the \"YES\"."));
}

bool TdmCore::ShowInfo(const QString &instruction, const QString &content)
{
    // Always true, so callers can use it inside a condition.
    Prompts().info(instruction, content, QStringLiteral("Info"));
    return true;
}

} // namespace tessaly
