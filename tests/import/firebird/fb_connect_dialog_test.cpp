// TfFBConnect driven as a user drives it, headless, against a database of the
// embedded engine; the import goes into a real SQLite file.
#include "fb_connect_dialog.h"
#include "fb_test_database.h"
#include "import_settings.h"
#include "modal_driver.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <sqlite3.h>

namespace tessaly::import {
namespace {

using test::FbTestDatabase;

// findChild searches all descendants by objectName. A miss records a non-fatal failure naming the
// widget and returns nullptr.
template <class T> T *Child(QWidget &dialog, const char *name)
{
    T *child = dialog.findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// Only this plug-in's sections of imports.cfg are touched: other import
// tests may share the file.
void ForgetSettings()
{
    // Built without a path. The dialog tests read back what the dialog saved through the same
    // default construction.
    ImportSettings settings;
    settings.eraseSection("FIREBIRD");
    settings.eraseSection("INTERBASE");
    // The result is not checked: the only aim is that these two sections are absent.
    settings.save();
}

// A dialog started on empty settings sections, its SQL run in a fresh SQLite file.
class FbConnectDialog : public testing::Test {
protected:
    // Clears the dialog's settings before any dialog can load them. Opens an empty target.db in
    // this test's folder. Clears the scripted prompt records so that counts start at zero.
    void SetUp() override
    {
        ForgetSettings();
        // The SQLite path is given as UTF-8 bytes.
        ASSERT_EQ(sqlite3_open(m_folder.filePath("target.db").toUtf8().constData(), &m_db), SQLITE_OK);
        tessaly::test::ScriptedPrompts().clear();
    }
    // The dialog is destroyed before the database is closed. Its channel callbacks capture this
    // and write through m_db. The settings are cleared again so later tests start empty.
    void TearDown() override
    {
        m_dialog.reset();
        sqlite3_close(m_db);
        ForgetSettings();
    }

    // item picks the variant: 0 is the Firebird one and 1 the InterBase one. Assigning to m_dialog
    // destroys any earlier dialog, which lets a test open a second one.
    TfFBConnect &open(int item = 0)
    {
        ImportChannel channel;
        // Every statement the dialog sends is recorded and run on the test database. Success is
        // reported back only when sqlite3_exec returns SQLITE_OK.
        channel.send = [this](const QByteArray &sql) {
            m_sent << sql;
            return sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
        };
        // Collects each target name the dialog reports at the end of an import.
        channel.ended = [this](const QString &target) { m_ended << target; };
        m_dialog = std::make_unique<TfFBConnect>(item, channel);
        // start() runs before show(). Tests read loaded settings and defaults from the fields as
        // soon as open() returns.
        m_dialog->start();
        m_dialog->show();
        return *m_dialog;
    }

    // Sets the four fields a connection needs. The character set is typed as edit text rather than
    // picked from the list.
    void fill(const QString &database, const QString &library = test::kFbLibrary)
    {
        Child<QLineEdit>(*m_dialog, "dbname")->setText(database);
        Child<QLineEdit>(*m_dialog, "libname")->setText(library);
        Child<QComboBox>(*m_dialog, "chars")->setEditText("UTF8");
        Child<QLineEdit>(*m_dialog, "dialect")->setText("3");
    }

    // Clicks the button as a user would, so the dialog's own enabling rules and slots apply.
    void connectNow() { Child<QPushButton>(*m_dialog, "bcon")->click(); }

    // Returns the first column of the first row. -1 means preparation failed or there was no row.
    int64_t count(const char *sql)
    {
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr);
        // statement is null when preparation failed, and then no step is tried.
        const int64_t value = statement && sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
        sqlite3_finalize(statement);
        return value;
    }

    QTemporaryDir m_folder;
    sqlite3 *m_db = nullptr;
    std::unique_ptr<TfFBConnect> m_dialog;
    QList<QByteArray> m_sent;
    QStringList m_ended;
};

// Each item's title, heading and client library, plus the shared defaults: empty database, NONE
// charset, dialect 1, SYSDBA, a built-in password shown masked, and the client warning.
TEST_F(FbConnectDialog, ShowsTheVariantOfEachItem)
{
    struct Case {
        int item;
        const char *title, *heading, *library;
    };
    const Case cases[] = {
        {0, "Import table from Firebird database.", "Firebird connection params:", "libfbclient.so.2"},
        {1, "Import table from InterBase.", "InterBase connection params:", "libgds.so"},
    };
    for (const Case &c : cases) {
        // open() replaces the dialog from the previous case, so each variant is checked on a fresh
        // dialog.
        TfFBConnect &dialog = open(c.item);
        EXPECT_EQ(dialog.windowTitle(), c.title);
        EXPECT_EQ(Child<QLabel>(dialog, "Label9")->text(), c.heading);
        EXPECT_EQ(Child<QLineEdit>(dialog, "libname")->text(), c.library);
        EXPECT_EQ(Child<QLineEdit>(dialog, "dbname")->text(), "");
        EXPECT_EQ(Child<QComboBox>(dialog, "chars")->currentText(), "NONE");
        EXPECT_EQ(Child<QLineEdit>(dialog, "dialect")->text(), "1");
        EXPECT_EQ(Child<QLineEdit>(dialog, "user")->text(), "SYSDBA");
        EXPECT_EQ(Child<QLineEdit>(dialog, "passw")->text(), "quillpond");
        EXPECT_EQ(Child<QLineEdit>(dialog, "passw")->echoMode(), QLineEdit::Password);
        EXPECT_EQ(Child<QLabel>(dialog, "Label11")->text(),
                  "IMPORTANT: You need to have InterBase/Firebird \n"
                  "client installed, otherwise the import will not work.");
    }
}

TEST_F(FbConnectDialog, LoadsItsSectionAndTheBuiltInPasswordSetting)
{
    // Written before the dialog opens, so start() finds them. The INTERBASE user must not leak
    // into item 0.
    ImportSettings settings;
    settings.writeString("FIREBIRD", "DATABASENAME", "/data/sales.fdb");
    settings.writeString("FIREBIRD", "LIBNAME", "/opt/fb/libfbclient.so");
    settings.writeString("FIREBIRD", "USERNAME", "CLERK");
    settings.writeString("FIREBIRD", "CHARSET", "WIN1252");
    settings.writeInteger("FIREBIRD", "DIALECT", 3);
    settings.writeString("FIREBIRD", "PASSWORD", "local secret");
    settings.writeString("INTERBASE", "USERNAME", "OTHER");
    ASSERT_TRUE(settings.save());
    TfFBConnect &dialog = open(0);
    EXPECT_EQ(Child<QLineEdit>(dialog, "dbname")->text(), "/data/sales.fdb");
    EXPECT_EQ(Child<QLineEdit>(dialog, "libname")->text(), "/opt/fb/libfbclient.so");
    EXPECT_EQ(Child<QLineEdit>(dialog, "user")->text(), "CLERK");
    EXPECT_EQ(Child<QComboBox>(dialog, "chars")->currentText(), "WIN1252");
    EXPECT_EQ(Child<QLineEdit>(dialog, "dialect")->text(), "3");
    // A PASSWORD key in the item's section replaces the built-in password in the field.
    EXPECT_EQ(Child<QLineEdit>(dialog, "passw")->text(), "local secret");
}

// Connect is enabled only when both file names are non-blank after trimming. The two-space library
// name counts as empty.
TEST_F(FbConnectDialog, ConnectNeedsBothFileNamesAndLocksTheFields)
{
    TfFBConnect &dialog = open(0);
    auto *bcon = Child<QPushButton>(dialog, "bcon");
    const std::vector<std::tuple<QString, QString, bool>> cases = {
        {"", "lib", false}, {"db", "  ", false}, {" ", "", false}, {"db", "lib", true}};
    for (const auto &[database, library, enabled] : cases) {
        Child<QLineEdit>(dialog, "dbname")->setText(database);
        Child<QLineEdit>(dialog, "libname")->setText(library);
        // On failure, both inputs are printed separated by '|'.
        EXPECT_EQ(bcon->isEnabled(), enabled) << database.toStdString() << "|" << library.toStdString();
    }
    fill(FbTestDatabase::instance().path());
    connectNow();
    ASSERT_TRUE(dialog.isConnected());
    // Once connected, the connection fields, their labels and the charset box are all disabled, so
    // they cannot drift from the open connection.
    for (const char *name : {"dbname", "libname", "dialect", "user", "passw", "Label1", "Label2", "Label3", "Label4",
                             "Label5", "Label7", "chars"})
        EXPECT_FALSE(Child<QWidget>(dialog, name)->isEnabled()) << name;
    EXPECT_FALSE(bcon->isEnabled());
    // Disconnecting clears the connection and re-enables the fields.
    Child<QPushButton>(dialog, "bdis")->click();
    EXPECT_FALSE(dialog.isConnected());
    EXPECT_TRUE(Child<QLineEdit>(dialog, "dbname")->isEnabled());
}

TEST_F(FbConnectDialog, ConnectSavesFiveKeysAndNeverThePassword)
{
    TfFBConnect &dialog = open(0);
    // Quotes around the name are cleaned off; a blank dialect connects and is saved as 1.
    fill("\"" + FbTestDatabase::instance().path() + "\"");
    // Overrides the dialect "3" that fill() set.
    Child<QLineEdit>(dialog, "dialect")->setText("");
    Child<QLineEdit>(dialog, "passw")->setText("typed secret");
    // The user name is saved as typed, in lower case, and the next dialog shows it that way.
    Child<QLineEdit>(dialog, "user")->setText("sysdba");
    connectNow();
    // On failure, the number of prompts shown is printed.
    ASSERT_TRUE(dialog.isConnected()) << tessaly::test::ScriptedPrompts().records().size();
    auto *tablist = Child<QComboBox>(dialog, "tablist");
    QStringList names;
    for (int i = 0; i < tablist->count(); ++i)
        names << tablist->itemText(i);
    // Table names include one with a space, which has to be quoted to be listed correctly.
    EXPECT_TRUE(names.contains("ALLTYPES") && names.contains("Mixed Case")) << names.join(',').toStdString();

    // The raw file is searched, so neither password may appear anywhere in it, under any key.
    QFile file(ImportSettings::DefaultPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_FALSE(text.contains("typed secret"));
    EXPECT_FALSE(text.contains("quillpond"));
    const ImportSettings saved;
    QStringList keys;
    for (const auto &[key, value] : saved.entries("FIREBIRD"))
        keys << key;
    // Exactly these five keys, in this order. No PASSWORD key is written.
    EXPECT_EQ(keys, (QStringList{"DATABASENAME", "LIBNAME", "USERNAME", "CHARSET", "DIALECT"}));
    EXPECT_EQ(saved.readInteger("FIREBIRD", "DIALECT", 0), 1);
    // The charset typed into the combo box's edit text is what gets saved.
    EXPECT_EQ(saved.readString("FIREBIRD", "CHARSET"), "UTF8");
    // Item 0 writes only its own section.
    EXPECT_TRUE(saved.entries("INTERBASE").empty());

    // The next dialog of the item starts with the new user and the built-in password.
    TfFBConnect &next = open(0);
    // Saved settings feed the next dialog. With no PASSWORD key saved, the field falls back to the
    // built-in password.
    EXPECT_EQ(Child<QLineEdit>(next, "user")->text(), "sysdba");
    EXPECT_EQ(Child<QLineEdit>(next, "dialect")->text(), "1");
    EXPECT_EQ(Child<QLineEdit>(next, "passw")->text(), "quillpond");
}

TEST_F(FbConnectDialog, ConnectErrorsAreShownAndNothingIsSaved)
{
    // One library that cannot be loaded, and one good library with a database path that has
    // ".missing" appended.
    const std::vector<std::pair<QString, QString>> cases = {
        {"libnope.so", "The client library libnope.so could not be loaded"},
        {test::kFbLibrary, ".missing"},
    };
    for (const auto &[library, text] : cases) {
        // Prompt records accumulate across dialogs, so they are cleared for each case.
        tessaly::test::ScriptedPrompts().clear();
        TfFBConnect &dialog = open(0);
        fill(FbTestDatabase::instance().path() + (library == test::kFbLibrary ? ".missing" : ""), library);
        connectNow();
        EXPECT_FALSE(dialog.isConnected());
        // Exactly one error prompt per failed connect.
        ASSERT_EQ(tessaly::test::ScriptedPrompts().records().size(), 1u);
        const PromptRecord &record = tessaly::test::ScriptedPrompts().records().front();
        EXPECT_EQ(record.title, "Connect error");
        EXPECT_TRUE(record.instruction.contains(text)) << record.instruction.toStdString();
        // A failed connect saves nothing to the FIREBIRD section.
        EXPECT_TRUE(ImportSettings().entries("FIREBIRD").empty());
    }
}

TEST_F(FbConnectDialog, ImportsAPickedTableWithItsRows)
{
    TfFBConnect &dialog = open(0);
    fill(FbTestDatabase::instance().path());
    connectNow();
    ASSERT_TRUE(dialog.isConnected());
    auto *tablist = Child<QComboBox>(dialog, "tablist");
    // The table whose name contains a space.
    const int index = tablist->findText("Mixed Case");
    ASSERT_GE(index, 0);
    tablist->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, which Qt sends only for user choices. It is emitted
    // by hand so the dialog loads the preview.
    Q_EMIT tablist->activated(index);
    const QString preview = Child<QPlainTextEdit>(dialog, "table")->toPlainText();
    EXPECT_TRUE(preview.startsWith("Table preview, first 32 records...")) << preview.toStdString();
    EXPECT_TRUE(preview.contains("mixed")) << preview.toStdString();
    ASSERT_TRUE(dialog.isTableOpen());

    // Selects copying both the table structure and its rows.
    Child<QRadioButton>(dialog, "strucdata")->click();
    // Handles the modal name prompt that bgo opens. The suggested name has an underscore in place
    // of the space. The handler types the original name back and presses Button1.
    tessaly::test::ModalDriver<QDialog> prompt([](QDialog &input) {
        EXPECT_EQ(input.objectName(), "TfInputValue");
        EXPECT_EQ(input.findChild<QLineEdit *>("edit_val")->text(), "Mixed_Case");
        input.findChild<QLineEdit *>("edit_val")->setText("Mixed Case");
        input.findChild<QPushButton *>("Button1")->click();
    });
    Child<QPushButton>(dialog, "bgo")->click();
    // Fails if the modal prompt never appeared.
    EXPECT_TRUE(prompt.ran());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(m_ended, QStringList{"Mixed Case"});
    // The table was created in SQLite under the quoted name with the space, and its one row holds
    // "mixed".
    EXPECT_EQ(count("SELECT count(*) FROM \"Mixed Case\" WHERE \"A_b\" = 'mixed'"), 1);
}

} // namespace
} // namespace tessaly::import
