// The ADO dialog driven headless, item by item: its fields, settings (never
// a password), connect errors and a whole import through the SQLite3 driver.
#include "ado_connect.h"
#include "connection_string.h"
#include "import_settings.h"
#include "modal_driver.h"
#include "odbc_test_support.h"
#include "test_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>

using namespace tessaly::import;
using tessaly::test::ModalDriver;
using tessaly::test::ProcessEvents;
using tessaly::test::ScriptedPrompts;
using tessaly::test::SqliteFile;

namespace {

// Saving on its own, as "Connect!" does after a connection opened.
class AdoDialog : public TfADOConnect {
public:
    using TfADOConnect::TfADOConnect;
    // Writes the dialog's fields into a fresh ImportSettings and stores it at its default path,
    // the file that settingsText reads back. A failed save records a fatal failure with the
    // settings' error text. That failure only returns from this helper, so the calling test keeps
    // running.
    void save()
    {
        ImportSettings settings;
        saveSettings(settings);
        ASSERT_TRUE(settings.save()) << settings.errorString().toStdString();
    }
};

// Each test starts and ends with no settings file and an empty prompt script, so saved keys and
// queued answers never carry over into the next test.
class AdoConnectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile::remove(ImportSettings::DefaultPath());
        ScriptedPrompts().clear();
    }
    void TearDown() override
    {
        // The dialog is destroyed first and pending events are handled next, so nothing posted
        // during its teardown is left for the next test; only then is the settings file removed.
        dialog.reset();
        ProcessEvents();
        QFile::remove(ImportSettings::DefaultPath());
        ScriptedPrompts().clear();
    }

    // Builds a dialog for the item whose channel forwards each SQL statement to the send member
    // and appends each ended target to ended. Because the lambdas read send through this at call
    // time, a test may replace send either before or after open.
    void open(int item)
    {
        ImportChannel channel;
        channel.send = [this](const QByteArray &sql) { return send(sql); };
        channel.ended = [this](const QString &target) { ended << target; };
        dialog = std::make_unique<AdoDialog>(item, channel);
        dialog->start();
        dialog->show();
        ProcessEvents();
    }
    // Looks a child up by object name and records a non-fatal failure naming it when it is absent.
    template <class T> T *find(const char *name) const
    {
        T *found = dialog->findChild<T *>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // isVisible is true only when the dialog itself is shown, which is why open calls show.
    bool shown(const char *name) const { return find<QWidget>(name)->isVisible(); }
    bool enabled(const char *name) const { return find<QWidget>(name)->isEnabled(); }
    QComboBox *server() const { return find<QComboBox>("server"); }
    QLineEdit *edit(const char *name) const { return find<QLineEdit>(name); }
    QPlainTextEdit *constr() const { return find<QPlainTextEdit>("constr"); }
    void click(const char *name) { find<QPushButton>(name)->click(); }
    // Returns an empty string when no settings file exists, which is what a failed connect must
    // leave behind.
    QString settingsText() const
    {
        QFile file(ImportSettings::DefaultPath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // The last "Connect error" box's text.
    QString connectError() const
    {
        // Scans the records in order and returns the first error box titled "Connect error", with
        // its instruction and content joined directly. It returns empty when there is none.
        for (const auto &record : ScriptedPrompts().records())
            if (record.kind == QLatin1String("error") && record.title == QLatin1String("Connect error"))
                return record.instruction + record.content;
        return {};
    }

    std::unique_ptr<AdoDialog> dialog;
    // By default send accepts every statement, so tests that never import need no target database.
    std::function<bool(const QByteArray &)> send = [](const QByteArray &) { return true; };
    QStringList ended;
};

} // namespace

TEST_F(AdoConnectTest, EachItemShowsItsOwnFieldsAndTexts)
{
    // Each row gives an item's title, its two label texts and which of eight widgets are visible.
    // Item 5 lies past the three named items and expects the same texts as item 2, the ADO one.
    const struct {
        int item;
        const char *title, *heading, *serverLabel;
        bool server, dbname, dbpath, authwin, user, passw, constr, wizard;
    } cases[] = {
        {0, "Import table from MS SQL server.", "MS SQL connection params:", "Server name:",
         true, true, false, true, true, true, false, false},
        {1, "Import table from MS Access.", "MS Access connection params:", "Provider:",
         true, false, true, false, true, true, false, false},
        {2, "Import table from ADO.", "ADO connection params:", "Connection string:",
         false, false, false, false, false, false, true, true},
        {5, "Import table from ADO.", "ADO connection params:", "Connection string:",
         false, false, false, false, false, false, true, true},
    };
    // Each pass opens a new dialog, and the unique_ptr drops the previous one.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        open(c.item);
        EXPECT_EQ(dialog->windowTitle(), QLatin1String(c.title));
        EXPECT_EQ(find<QLabel>("Label9")->text(), QLatin1String(c.heading));
        EXPECT_EQ(find<QLabel>("Label5")->text(), QLatin1String(c.serverLabel));
        EXPECT_EQ(shown("server"), c.server);
        EXPECT_EQ(shown("dbname"), c.dbname);
        EXPECT_EQ(shown("dbpath"), c.dbpath);
        EXPECT_EQ(shown("authwin"), c.authwin);
        EXPECT_EQ(shown("user"), c.user);
        EXPECT_EQ(shown("passw"), c.passw);
        EXPECT_EQ(shown("constr"), c.constr);
        EXPECT_EQ(shown("bprompt"), c.wizard);
        EXPECT_EQ(find<QCheckBox>("authwin")->text(), "Windows authentication");
        EXPECT_EQ(edit("passw")->echoMode(), QLineEdit::Password);
    }
}

// Settings written before open stand for an earlier session, and the filled fields show that they
// are read from the MSSQL section.
TEST_F(AdoConnectTest, MsSqlLoadsAndSavesItsKeysButNeverThePassword)
{
    {
        ImportSettings settings;
        settings.writeString("MSSQL", "SERVERNAME", "db.example");
        settings.writeString("MSSQL", "DATABASENAME", "sales");
        settings.writeBool("MSSQL", "AUTHWIN", true);
        settings.writeString("MSSQL", "USERNAME", "sa");
        ASSERT_TRUE(settings.save());
    }
    open(0);
    EXPECT_EQ(server()->currentText(), "db.example");
    EXPECT_EQ(edit("dbname")->text(), "sales");
    EXPECT_TRUE(find<QCheckBox>("authwin")->isChecked());
    EXPECT_EQ(edit("user")->text(), "sa");
    // Windows authentication: no user or password to type.
    EXPECT_FALSE(enabled("user"));
    EXPECT_FALSE(enabled("passw"));
    // With Windows authentication on, the string asks for SSPI and still carries the user id. Only
    // its start is compared, so the keys after Initial Catalog are not pinned.
    EXPECT_TRUE(dialog->connectionString().startsWith(
        "Provider=SQLOLEDB.1;Integrated Security=SSPI;Persist Security Info=False;User ID=sa;Initial Catalog=sales;"));

    // The click turns authentication off and re-enables both credential fields. AUTHWIN=0 below
    // shows the unchecked state was saved, while the password typed here must not reach the file.
    find<QCheckBox>("authwin")->click();
    EXPECT_TRUE(enabled("user"));
    EXPECT_TRUE(enabled("passw"));
    edit("passw")->setText("hunter2");
    dialog->save();
    const QString saved = settingsText();
    EXPECT_TRUE(saved.contains("SERVERNAME=db.example")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("AUTHWIN=0"));
    EXPECT_FALSE(saved.contains("hunter2"));
    EXPECT_FALSE(saved.contains("s3cret")) << saved.toStdString();
}

TEST_F(AdoConnectTest, MsSqlWithoutAServerShowsConnectErrorWithoutThePassword)
{
    open(0);
    // The server name carries a port after the comma, and the expected error names only the host
    // part.
    server()->setCurrentText("127.0.0.1,1");
    edit("dbname")->setText("sales");
    edit("user")->setText("sa");
    edit("passw")->setText("hunter2");
    ASSERT_TRUE(enabled("bcon"));
    click("bcon");
    const QString error = connectError();
    EXPECT_TRUE(error.startsWith("Cannot connect through the driver \"FreeTDS\" for \"127.0.0.1\"")) << error.toStdString();
    EXPECT_FALSE(error.contains("hunter2"));
    EXPECT_FALSE(dialog->isConnected());
    EXPECT_TRUE(enabled("server"));
    EXPECT_TRUE(settingsText().isEmpty()); // nothing saved after a failed connect
}

TEST_F(AdoConnectTest, AccessStartsWithDefaultsAndReportsAMissingFile)
{
    open(1);
    EXPECT_EQ(server()->currentText(), "Microsoft.Jet.OLEDB.4.0");
    // The Access item offers exactly one provider.
    EXPECT_EQ(server()->count(), 1);
    EXPECT_EQ(edit("user")->text(), "Admin");
    EXPECT_FALSE(enabled("bcon")); // no file yet

    // The queued path answers the next file dialog. The record kind "open" shows the browse button
    // asked for a file to open, and the path with a space comes back into the field unquoted.
    ScriptedPrompts().enqueue(QStringLiteral("/no/such dir/x.mdb"));
    find<QToolButton>("bBrowseDbpath")->click();
    ASSERT_FALSE(ScriptedPrompts().records().empty());
    EXPECT_TRUE(ScriptedPrompts().records().back().kind == "open");
    EXPECT_EQ(edit("dbpath")->text(), "/no/such dir/x.mdb");
    // Quotes and a trailing argument are typed by hand, yet the connection string and the error
    // are expected to carry only the path between the quotes.
    edit("dbpath")->setText("\"/no/such dir/x.mdb\" -extra");
    edit("passw")->setText("hunter2");
    EXPECT_TRUE(dialog->connectionString().contains("Data Source=/no/such dir/x.mdb;"));
    click("bcon");
    const QString error = connectError();
    EXPECT_EQ(error, "Cannot connect through the driver \"MDBTools\" for \"/no/such dir/x.mdb\":\nThe file does not exist.");
    dialog->save();
    EXPECT_FALSE(settingsText().contains("hunter2"));
    EXPECT_TRUE(settingsText().contains("USERNAME=Admin"));
}

// A table whose name starts with digits and contains a space, holding a non-ASCII value and a
// NULL, is copied through send into a second SQLite file.
TEST_F(AdoConnectTest, AdoImportsThroughTheSqliteDriverAndSavesTheStringWithoutPassword)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("source.db");
    {
        SqliteFile db(source);
        ASSERT_EQ(db.exec("CREATE TABLE \"2010 sales\" (id INTEGER, name VARCHAR(20)); "
                          "INSERT INTO \"2010 sales\" VALUES (1, 'één'), (2, NULL);"), QString());
    }
    SqliteFile target(dir.filePath("target.db"));
    // send reports success only when exec returns empty error text, so the dialog sees any
    // statement that fails.
    send = [&target](const QByteArray &sql) { return target.exec(sql).isEmpty(); };

    open(2);
    // The string carries two password keys; the saved settings must hold neither, and at the next
    // start the string comes back without them.
    constr()->setPlainText("DRIVER={SQLite3};Database=" + source + ";PWD=hunter2;Jet OLEDB:Database Password=s3cret");
    click("bcon");
    ASSERT_TRUE(dialog->isConnected()) << connectError().toStdString();
    // While connected, the string field, the wizard button and Label5 are disabled.
    for (const char *locked : {"constr", "bprompt", "Label5"})
        EXPECT_FALSE(enabled(locked)) << locked;
    const QString saved = settingsText();
    EXPECT_TRUE(saved.contains("[ADO]")) << saved.toStdString();
    EXPECT_FALSE(saved.contains("hunter2"));
    EXPECT_FALSE(saved.contains("s3cret")) << saved.toStdString();

    auto *tablist = find<QComboBox>("tablist");
    const int index = tablist->findText("2010 sales");
    ASSERT_GE(index, 0);
    tablist->setCurrentIndex(index);
    // QComboBox emits activated only on user interaction, not on setCurrentIndex, so the test
    // emits it to run the dialog's handler.
    Q_EMIT tablist->activated(index);
    find<QRadioButton>("strucdata")->click();
    // ModalDriver handles the next modal QDialog: it checks the proposed target name and presses
    // Button1.
    ModalDriver<QDialog> prompt([](QDialog &d) {
        EXPECT_EQ(d.findChild<QLineEdit *>("edit_val")->text(), "N2010_sales");
        d.findChild<QPushButton *>("Button1")->click();
    });
    click("bgo");
    EXPECT_TRUE(prompt.ran());
    EXPECT_EQ(ended, QStringList{"N2010_sales"});
    sqlite3_stmt *stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(target.handle(), "SELECT group_concat(id || ':' || ifnull(name, 'null'), ',') FROM N2010_sales",
                                 -1, &stmt, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    // group_concat over both rows gives "1:één,2:null", where ifnull turns the NULL name into
    // "null". This shows that UTF-8 text and NULL both arrive intact.
    EXPECT_EQ(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0))), "1:één,2:null");
    sqlite3_finalize(stmt);

    // Next start: every part back, a ";" after each, the password gone.
    dialog.reset();
    // Reopening the same item rebuilds the string from the saved settings.
    open(2);
    EXPECT_EQ(constr()->toPlainText(), "DRIVER={SQLite3};Database=" + source + ";");
}

TEST_F(AdoConnectTest, ConnectedFieldsAreLockedUntilDisconnect)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("s.db");
    {
        SqliteFile db(source);
        ASSERT_EQ(db.exec("CREATE TABLE t (v TEXT);"), QString());
    }
    open(2);
    // With an empty string Connect stays disabled, and typing any string enables it.
    EXPECT_FALSE(enabled("bcon"));
    constr()->setPlainText("DRIVER={SQLite3};Database=" + source);
    EXPECT_TRUE(enabled("bcon"));
    EXPECT_TRUE(enabled("bprompt"));
    click("bcon");
    ASSERT_TRUE(dialog->isConnected());
    EXPECT_FALSE(enabled("constr"));
    EXPECT_FALSE(enabled("bprompt"));
    EXPECT_EQ(find<QComboBox>("tablist")->count(), 1);
    // Disconnecting unlocks both fields and empties the table list.
    click("bdis");
    EXPECT_FALSE(dialog->isConnected());
    EXPECT_TRUE(enabled("constr"));
    EXPECT_TRUE(enabled("bprompt"));
    EXPECT_EQ(find<QComboBox>("tablist")->count(), 0);
}

// The Access sample from a folder named with letters outside ASCII, through
// the "MS Access" item and the real MDBTools driver into a SQLite database.
TEST_F(AdoConnectTest, TheAccessSampleImportsThroughMdbToolsFromAFolderWithLettersOutsideAscii)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(tessaly::test::NonAsciiFolderName());
    const QString access = tessaly::test::UnpackAccessSample(folder);
    // An empty path means the sample could not be unpacked into the folder.
    ASSERT_FALSE(access.isEmpty());
    SqliteFile target(QDir(folder).filePath("target.db"));
    // This send also records each SQLite error as a non-fatal failure, so the output shows which
    // statement broke.
    send = [&target](const QByteArray &sql) {
        const QString error = target.exec(sql);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        return error.isEmpty();
    };

    open(1);
    edit("dbpath")->setText(access);
    click("bcon");
    ASSERT_TRUE(dialog->isConnected()) << connectError().toStdString();
    auto *tablist = find<QComboBox>("tablist");
    const int index = tablist->findText("FPdev");
    ASSERT_GE(index, 0);
    tablist->setCurrentIndex(index);
    Q_EMIT tablist->activated(index);
    // "Table error" at the start of the table pane would mean the selected table could not be
    // read.
    EXPECT_FALSE(find<QPlainTextEdit>("table")->toPlainText().startsWith("Table error"))
        << find<QPlainTextEdit>("table")->toPlainText().toStdString();
    find<QRadioButton>("strucdata")->click();
    ModalDriver<QDialog> prompt([](QDialog &d) { d.findChild<QPushButton *>("Button1")->click(); });
    click("bgo");
    EXPECT_TRUE(prompt.ran());
    // No prompt may be recorded during the import. gtest evaluates the streamed message only on
    // failure, when the list is non-empty, so front() is then valid.
    EXPECT_TRUE(ScriptedPrompts().records().empty()) << ScriptedPrompts().records().front().instruction.toStdString();
    EXPECT_EQ(ended, QStringList{"FPdev"});

    QStringList rows;
    sqlite3_stmt *stmt = nullptr;
    // typeof checks that each id is stored as an integer. Ordering by rowid gives insertion order,
    // which the expected list shows as ids 1 to 5, then 7, 8, 6.
    ASSERT_EQ(sqlite3_prepare_v2(target.handle(),
                                 "SELECT typeof(id), id, UserName, InstEmail FROM FPdev ORDER BY rowid", -1, &stmt,
                                 nullptr), SQLITE_OK) << sqlite3_errmsg(target.handle());
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        QStringList values;
        for (int i = 0; i < 4; ++i)
            values << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, i)));
        rows << values.join('|');
    }
    sqlite3_finalize(stmt);
    EXPECT_EQ(rows, QStringList({"integer|1|Michael Van Canneyt|Michael@tfdec1.fys.kuleuven.ac.be",
                                 "integer|2|Florian Klaempfl|ba2395@fen.baynet.de",
                                 "integer|3|Carl-Eric Codere|codc01@gel.usherb.ca",
                                 "integer|4|Daniel Mantione|d.s.p.mantione@twi.tudelft.nl",
                                 "integer|5|Pierre Muller|muller@europe.u-strasbg.fr",
                                 "integer|7|Peter Vreman|pfv@worldonline.nl",
                                 "integer|8|Gerry Dubois|gerry@webworks.ml.org",
                                 "integer|6|Jonas Maebe|jmaebe@mail.dma.be"}));
    ASSERT_EQ(sqlite3_prepare_v2(target.handle(), "SELECT type FROM pragma_table_info('FPdev') WHERE name = 'id'", -1,
                                 &stmt, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_EQ(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0))), "INTEGER");
    sqlite3_finalize(stmt);
}
