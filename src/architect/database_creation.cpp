#include "database_creation.h"

#include "data/module_core.h"
#include "platform/prompt_service.h"
#include "safe_copy.h"
#include "sql_tokenizer.h"

#include <QDir>
#include <QTemporaryFile>

namespace tessaly {
namespace {

const QString kOpenError = QStringLiteral("Error during open database:");
const QString kErrorTitle = QStringLiteral("Error");

bool IsWord(const QString &script, const SqlToken &token, QStringView keyword)
{
    return token.kind == SqlToken::Word && IsKeyword(QStringView(script).mid(token.start, token.length), keyword);
}

bool IsControlStatement(const QString &script, const SqlToken &first)
{
    static const char16_t *const words[] = {u"BEGIN",  u"COMMIT", u"END",    u"ROLLBACK", u"SAVEPOINT", u"RELEASE",
                                            u"VACUUM", u"ATTACH", u"DETACH", u"PRAGMA",   u"EXPLAIN"};
    for (const char16_t *word : words) {
        if (IsWord(script, first, word))
            return true;
    }
    return false;
}

// CREATE [TEMP|TEMPORARY] TRIGGER: its body holds semicolons up to "END;".
bool StartsTrigger(const QString &script, const QList<SqlToken> &tokens, qsizetype create)
{
    if (!IsWord(script, tokens[create], u"CREATE"))
        return false;
    qsizetype next = create + 1;
    if (next < tokens.size() && (IsWord(script, tokens[next], u"TEMP") || IsWord(script, tokens[next], u"TEMPORARY")))
        ++next;
    return next < tokens.size() && IsWord(script, tokens[next], u"TRIGGER");
}

} // namespace

bool ScriptControlsTransactions(const QString &script)
{
    const SqlTokens scanned = TokenizeSql(script);
    if (!scanned.error.isEmpty())
        return true; // not split with confidence: run it as written
    const QList<SqlToken> &tokens = scanned.tokens;
    bool atStart = true;
    bool inTrigger = false;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind == SqlToken::Symbol && script[tokens[i].start] == u';') {
            if (!inTrigger || (i > 0 && IsWord(script, tokens[i - 1], u"END"))) {
                atStart = true;
                inTrigger = false;
            }
            continue;
        }
        if (!atStart)
            continue;
        atStart = false;
        if (IsControlStatement(script, tokens[i]))
            return true;
        inTrigger = StartsTrigger(script, tokens, i);
    }
    return false;
}

DatabaseCreation::DatabaseCreation(TdmCore &dm) : m_dm(dm) {}

DatabaseCreation::~DatabaseCreation()
{
    discard();
}

bool DatabaseCreation::openTemporary(const QString &driver, const QString &collation)
{
    // Each run starts from a new, empty file: tables of an earlier run would
    // make the script's first CREATE TABLE fail.
    discard();
    const QString folder = QDir::tempPath();
    QTemporaryFile file(QDir(folder).filePath(QStringLiteral("tessaly-create-XXXXXX.db3")));
    file.setAutoRemove(false);
    if (!file.open()) {
        Prompts().error(kOpenError,
                        QStringLiteral("The temporary database cannot be made in \"%1\": %2")
                            .arg(QDir::toNativeSeparators(folder), file.errorString()),
                        kErrorTitle);
        return false;
    }
    m_temporaryPath = file.fileName();
    file.close();
    m_conn.setDatabase(m_temporaryPath);
    m_conn.setDriver(driver);
    m_conn.setMustExist(false);
    if (!m_dm.OpenDatabase(&m_conn, collation)) {
        discard();
        return false;
    }
    // A mark left by an earlier run would make ExecSQL reopen the database
    // without this collation.
    m_conn.setFailedMark(0);
    try {
        makeFast();
    } catch (const SqliteError &error) {
        discard();
        Prompts().error(kOpenError, error.message(), kErrorTitle);
        return false;
    }
    return true;
}

// The temporary file is thrown away when anything fails, so it needs neither
// a journal on disk nor a sync; the file format (rollback journal) is
// unchanged, as these settings live with the connection only.
void DatabaseCreation::makeFast()
{
    m_conn.execute(QStringLiteral("PRAGMA synchronous=OFF"));
    m_conn.execute(QStringLiteral("PRAGMA journal_mode=MEMORY"));
    m_conn.execute(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"));
}

bool DatabaseCreation::runScript(const QString &script)
{
    m_failingPosition = 0;
    // One transaction around the whole script saves a commit per statement;
    // a script that opens its own runs as written.
    if (!ScriptControlsTransactions(script)) {
        try {
            m_conn.execute(QStringLiteral("BEGIN"));
        } catch (const SqliteError &) {
            // Run without: the statements commit one by one.
        }
    }
    const bool ran = m_dm.ExecSQL(&m_conn, script, false);
    if (!ran)
        m_failingPosition = m_dm.runner().failingPosition();
    const bool done = finishTransaction(ran) && ran;
    if (!done)
        discard();
    return done;
}

// What ran stays done, as it would have without a transaction; a transaction
// the script left open is committed too, since every statement succeeded.
bool DatabaseCreation::finishTransaction(bool ran)
{
    if (!m_conn.connected() || !m_conn.inTransaction())
        return true;
    try {
        m_conn.execute(QStringLiteral("COMMIT"));
        return true;
    } catch (const SqliteError &error) {
        try {
            m_conn.execute(QStringLiteral("ROLLBACK"));
        } catch (const SqliteError &) {
        }
        m_conn.setFailedMark(1);
        if (ran)
            Prompts().error(QStringLiteral("SQL command error:"), error.message(), kErrorTitle);
        return false;
    }
}

int DatabaseCreation::failingPosition() const
{
    return m_failingPosition;
}

bool DatabaseCreation::copyTo(const QString &target)
{
    // Closed first: the file is then whole on disk, with nothing held back
    // in the connection's cache or journal.
    m_conn.close();
    QString reason;
    const bool copied = CopyDatabaseFile(m_temporaryPath, target, &reason);
    discard();
    if (copied)
        return true;
    Prompts().error(QStringLiteral("Create database error:"),
                    QStringLiteral("Access denied to \"%1\"\n%2").arg(target, reason), kErrorTitle);
    return false;
}

void DatabaseCreation::discard()
{
    m_conn.close();
    if (!m_temporaryPath.isEmpty())
        RemoveDatabaseFiles(m_temporaryPath, nullptr);
    m_temporaryPath.clear();
}

} // namespace tessaly
