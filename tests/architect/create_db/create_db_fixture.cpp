/*
 * One data module lives for the whole suite, while each test gets a fresh script editor and an
 * empty prompt queue. runDialog installs a ModalDriver before calling CreateDatabase, so the steps
 * run on the modal dialog while it is open, and it records whether the dialog was left open. The
 * other helpers reach dialog widgets by object name or open databases directly through SQLite,
 * bypassing the code under test.
 */
#include "create_db_fixture.h"

#include "data_module.h"
#include "modal_driver.h"
#include "test_support.h"

// The QScintilla header uses the plain slots and signals words; these map them to Q_SLOTS and
// Q_SIGNALS for this include only.
#define slots Q_SLOTS
#define signals Q_SIGNALS
#include <Qsci/qsciscintilla.h>
#undef signals
#undef slots
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <sqlite3.h>

namespace tessaly::test {
namespace {

// Created in SetUpTestSuite and reset in TearDownTestSuite, so every test of the suite shares it.
std::unique_ptr<DataModuleLifetime> g_dataModule;

} // namespace

CreateDbFixture::CreateDbFixture() = default;
CreateDbFixture::~CreateDbFixture() = default;

void CreateDbFixture::SetUpTestSuite()
{
    g_dataModule = std::make_unique<DataModuleLifetime>();
}

void CreateDbFixture::TearDownTestSuite()
{
    g_dataModule.reset();
}

void CreateDbFixture::SetUp()
{
    // Prompt answers or records from an earlier test must not reach this one.
    ScriptedPrompts().clear();
    ASSERT_TRUE(m_dir.isValid());
    m_editor = std::make_unique<QsciScintilla>();
}

void CreateDbFixture::TearDown()
{
    m_editor.reset();
    ScriptedPrompts().clear();
}

CreateDbResult CreateDbFixture::runDialog(const QString &script, const std::function<void(TfCreateDB &)> &steps)
{
    m_editor->setText(script);
    ModalDriver<TfCreateDB> driver(steps);
    // The driver must exist before this call, which does not return while the dialog is modal.
    const CreateDbResult result = CreateDatabase(nullptr, QStringLiteral("shop"), m_editor.get());
    // Fails when no dialog of that type ever opened.
    EXPECT_TRUE(driver.ran());
    m_leftOpen = driver.leftOpen();
    return result;
}

void CreateDbFixture::useTarget(TfCreateDB &dialog, const QString &target) const
{
    dialog.findChild<QLineEdit *>(QStringLiteral("e_database"))->setText(target);
    dialog.findChild<QLineEdit *>(QStringLiteral("e_driver"))->setText(library());
}

void CreateDbFixture::clickCreate(TfCreateDB &dialog)
{
    dialog.findChild<QPushButton *>(QStringLiteral("AdvGlowButton1"))->click();
}

bool CreateDbFixture::createEnabled(TfCreateDB &dialog)
{
    return dialog.findChild<QPushButton *>(QStringLiteral("AdvGlowButton1"))->isEnabled();
}

QString CreateDbFixture::library()
{
    return BinDir() + QStringLiteral("/libsqlite3.so");
}

QStringList CreateDbFixture::prompts(const QString &kind)
{
    QStringList shown;
    // Records keep the order the prompts were shown in; only those of the asked kind are joined as
    // instruction|content.
    for (const PromptRecord &record : ScriptedPrompts().records()) {
        if (record.kind == kind)
            shown << record.instruction + u'|' + record.content;
    }
    return shown;
}

QStringList QueryColumn(const QString &database, const QString &sql)
{
    QStringList values;
    sqlite3 *db = nullptr;
    // Opened without SQLITE_OPEN_CREATE, so a missing file gives "<cannot open>" instead of an
    // empty new database; the handle is closed even on failure, since SQLite may have allocated
    // one.
    if (sqlite3_open_v2(QFile::encodeName(database).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return {QStringLiteral("<cannot open>")};
    }
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK) {
        // Errors become a value in the list, so a failed query fails the comparison rather than
        // stopping the test.
        values << QStringLiteral("<error> ") + QString::fromUtf8(sqlite3_errmsg(db));
    } else {
        int rc = SQLITE_OK;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
            values << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
        if (rc != SQLITE_DONE)
            values << QStringLiteral("<error> ") + QString::fromUtf8(sqlite3_errmsg(db));
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return values;
}

QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened, such as a companion file that was never made, reads as empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A failed ASSERT here returns from this helper only; the caller carries on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

void MakeOldDatabase(const QString &path)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    const char *sql = "CREATE TABLE old(n INTEGER, t TEXT);"
                      "WITH RECURSIVE k(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM k WHERE n < 500)"
                      " INSERT INTO old SELECT n, printf('%0200d', n) FROM k;";
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

} // namespace tessaly::test
