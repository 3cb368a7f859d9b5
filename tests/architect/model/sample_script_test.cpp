/*
 * Runs the script generated for the sample model file through the sqlite3 shell and checks the
 * database that results. Before each test the SampleScript fixture reads SAMPLE_MODEL, builds the
 * script with CreateScript and creates a fresh database in a temporary directory. query then runs
 * SQL against that database in a new shell process. The tests check the created objects and rows,
 * and that the generated triggers apply each delete and update rule to real rows.
 */
#include "model.h"
#include "model_file.h"
#include "script_gen.h"

#include "qt_print.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace tessaly {
namespace {

struct ShellResult {
    int exitCode = -1;
    QString out;
    QString err;
};

// Feeds the SQL on standard input and closes it, so the shell reaches end of input and exits;
// -bail stops it at the first error. A shell that does not finish within 30 seconds yields the
// default result: exit code -1 and empty texts.
ShellResult RunShell(const QString &database, const QString &sql)
{
    QProcess shell;
    shell.start(QStringLiteral(SQLITE3_SHELL), {QStringLiteral("-bail"), database});
    shell.write(sql.toUtf8());
    shell.closeWriteChannel();
    if (!shell.waitForFinished(30000))
        return {};
    // Trimming lets a one-line answer compare without its newline; multi-row answers keep the
    // shell's newline between rows and | between columns.
    return {shell.exitCode(), QString::fromUtf8(shell.readAllStandardOutput()).trimmed(),
            QString::fromUtf8(shell.readAllStandardError()).trimmed()};
}

// Creates a database from the script of the sample model the build wrote.
class SampleScript : public testing::Test
{
protected:
    void SetUp() override
    {
        // These are static because QCoreApplication keeps references to argc and argv; the
        // instance is made once and reused by later tests.
        static int argc = 1;
        static char name[] = "arch_sample_script_test";
        static char *argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, argv);
        Tmodel model;
        const ModelReadResult read = ReadModelFile(QStringLiteral(SAMPLE_MODEL), model);
        ASSERT_TRUE(read.read) << qPrintable(read.error);
        QStringList lines;
        CreateScript(model, model.databaseName(), lines);
        m_script = lines.join(QStringLiteral("\r\n"));
        m_database = m_dir.filePath(QStringLiteral("shop.db3"));
        const ShellResult created = RunShell(m_database, m_script);
        ASSERT_EQ(created.exitCode, 0) << qPrintable(created.err);
        // An exit code of 0 is not enough: any message on standard error also fails the setup.
        ASSERT_EQ(created.err, QString());
    }

    QString query(const QString &sql) { return RunShell(m_database, sql).out; }

    QTemporaryDir m_dir;
    QString m_database;
    QString m_script;
};

TEST_F(SampleScript, creates_tables_indexes_triggers_and_rows)
{
    EXPECT_EQ(query(QStringLiteral("SELECT type, count(*) FROM sqlite_master GROUP BY type ORDER BY type;")),
              u"index|2\ntable|4\ntrigger|12");
    EXPECT_EQ(query(QStringLiteral("SELECT name, city FROM CUSTOMERS ORDER BY id;")),
              u"Ada Miller|Leeds\nBruno O'Neil|Cork");
    EXPECT_EQ(query(QStringLiteral("SELECT typeof(id), typeof(price), price FROM PRODUCTS WHERE id = 1;")),
              u"integer|real|12.5");
    EXPECT_EQ(query(QStringLiteral("SELECT count(*) FROM ITEMS;")), u"3");
}

TEST_F(SampleScript, triggers_enforce_every_rule_on_real_rows)
{
    struct Case { const char *change; const char *error; const char *check; const char *expected; };
    const Case cases[] = {
        // cascade
        {"DELETE FROM ORDERS WHERE id = 1;", "", "SELECT group_concat(id) FROM ITEMS;", "3"},
        {"UPDATE ORDERS SET id = 10 WHERE id = 1;", "", "SELECT group_concat(order_id) FROM ITEMS;", "10,10,2"},
        {"UPDATE CUSTOMERS SET id = 7 WHERE id = 2;", "", "SELECT customer_id FROM ORDERS WHERE id = 2;", "7"},
        // raise exception
        {"DELETE FROM CUSTOMERS WHERE id = 1;", "The customer still has orders!",
         "SELECT count(*) FROM CUSTOMERS;", "2"},
        {"INSERT INTO CUSTOMERS(id, name) VALUES(3, 'C'); DELETE FROM CUSTOMERS WHERE id = 3;", "",
         "SELECT count(*) FROM CUSTOMERS;", "2"},
        // set null
        {"UPDATE PRODUCTS SET id = 30 WHERE id = 3;", "", "SELECT quote(product_id) FROM ITEMS WHERE id = 3;", "NULL"},
        {"UPDATE PRODUCTS SET price = 2.5 WHERE id = 3;", "", "SELECT product_id FROM ITEMS WHERE id = 3;", "3"},
        // set default
        {"DELETE FROM PRODUCTS WHERE id = 2;", "", "SELECT product_id FROM ITEMS WHERE id = 2;", "0"},
        // the slave side: an orphan is refused, a null passes
        {"INSERT INTO ITEMS(id, order_id, product_id, quantity) VALUES(9, 7, 1, 1);", "FOREIGN KEY constraint failed",
         "SELECT count(*) FROM ITEMS;", "3"},
        {"UPDATE ITEMS SET product_id = 99 WHERE id = 1;", "FOREIGN KEY constraint failed",
         "SELECT product_id FROM ITEMS WHERE id = 1;", "1"},
        {"INSERT INTO ORDERS(id, customer_id) VALUES(9, 5);", "The customer still has orders!",
         "SELECT count(*) FROM ORDERS;", "2"},
        {"INSERT INTO ITEMS(id, order_id, product_id, quantity) VALUES(9, 2, NULL, 1);", "",
         "SELECT count(*) FROM ITEMS;", "4"},
    };
    // Every case starts from a copy of the freshly created database, so one case's changes cannot
    // reach the next.
    const QString pristine = m_dir.filePath(QStringLiteral("pristine.db3"));
    ASSERT_TRUE(QFile::copy(m_database, pristine));
    for (const Case &c : cases) {
        QFile::remove(m_database);
        ASSERT_TRUE(QFile::copy(pristine, m_database));
        const ShellResult changed = RunShell(m_database, QString::fromLatin1(c.change));
        // An empty expected error means the change must succeed without a message; otherwise the
        // shell's message must contain the expected text.
        if (*c.error == '\0')
            EXPECT_EQ(changed.err, QString()) << c.change;
        else
            EXPECT_TRUE(changed.err.contains(QString::fromLatin1(c.error))) << c.change << qPrintable(changed.err);
        // The check runs in a new shell, so it sees only what the change left in the file.
        EXPECT_EQ(query(QString::fromLatin1(c.check)), QString::fromLatin1(c.expected)) << c.change;
    }
}

} // namespace
} // namespace tessaly
