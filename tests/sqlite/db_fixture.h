#pragma once

#include "data/module_core.h"
#include "platform/prompt_service.h"
#include "sqlite/sqlite_connection.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>
#include <vector>

// Readable failures for texts.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace tessaly::test {

// The engine library the build links into its output folder.
inline QString EngineLibrary()
{
    return QStringLiteral(TESSALY_BIN_DIR "/libsqlite3.so");
}

// A data module that records the suite messages it sends and answers the
// collation question (103) with a name.
class RecordingDm : public TdmCore {
public:
    struct Message {
        intptr_t window;
        int operation;
        intptr_t argument;
    };
    std::vector<Message> messages;
    QByteArray collation;

protected:
    intptr_t sendToWindow(intptr_t window, int operation, intptr_t argument) override
    {
        messages.push_back({window, operation, argument});
        if (operation == 103 && !collation.isEmpty())
            return reinterpret_cast<intptr_t>(collation.constData());
        return 0;
    }
};

// A fresh database in a temporary folder, a connection on it, a data module
// and the scripted prompts it reports to.
class DbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallPromptService(&prompts);
        conn.setDriver(EngineLibrary());
        conn.setDatabase(path(QStringLiteral("test.db")));
        conn.setBusyTimeout(200);
        ASSERT_TRUE(dm.OpenDatabase(&conn, {}));
    }
    void TearDown() override { InstallPromptService(nullptr); }

    QString path(const QString &name) const { return dir.filePath(name); }
    void exec(const QString &sql) { ASSERT_TRUE(dm.ExecSQL(&conn, sql, false)) << dm.errorContent().toStdString(); }
    int64_t scalar(const QString &sql) { return conn.scalar(sql); }
    QString textOf(const QString &sql)
    {
        SqliteStatement statement = conn.prepare(sql);
        return statement.step() ? QString::fromUtf8(statement.columnBytes(0)) : QString();
    }
    // The errors shown so far, as "instruction|content".
    QStringList errors() const
    {
        QStringList shown;
        for (const PromptRecord &record : prompts.records()) {
            if (record.kind == QLatin1String("error"))
                shown << record.instruction + u'|' + record.content;
        }
        return shown;
    }
    // Runs the sqlite3 shell on a database and answers its output.
    static QString Shell(const QString &database, const QString &input, QStringList arguments = {})
    {
        QProcess shell;
        shell.start(QStringLiteral("sqlite3"), arguments << database);
        shell.write(input.toUtf8());
        shell.closeWriteChannel();
        shell.waitForFinished(60000);
        return QString::fromUtf8(shell.readAllStandardOutput() + shell.readAllStandardError());
    }

    QTemporaryDir dir;
    ScriptedPromptService prompts;
    SqliteConnection conn;
    RecordingDm dm;
};

// Table and column names that need quoting in every form.
inline const QString kOddTable = QStringLiteral("we\"ird 'ta]ble [x] select \u00c4\u00d6");
inline const QString kOddCreate = QStringLiteral(
    "CREATE TABLE \"we\"\"ird 'ta]ble [x] select \u00c4\u00d6\" (\"id\" INTEGER PRIMARY KEY, \"select\" TEXT, "
    "\"sp ace\" REAL, \"quo\"\"te\" TEXT, \"\u00fcn\u00ef\" BLOB)");

} // namespace tessaly::test
