// The connection wizard: strings composed from a driver or data source and
// the usual keywords, and what "Wizard" does to the ADO item's string.
#include "ado_connect.h"
#include "modal_driver.h"
#include "odbc_test_support.h"
#include "odbc_wizard.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace tessaly::import;
using namespace tessaly::import::odbc;
using tessaly::test::ModalDriver;

// Each case pairs a WizardChoice with the exact string ComposeOdbcString must return. The cases
// show these rules: spaces around the server are trimmed (" db.host " gives SERVER=db.host); a
// value holding ';' is wrapped in braces (PWD={p;w}); a '}' in a braced value is doubled (Odd}Name
// gives {Odd}}Name}); with the flag set, the database goes out as DBQ; a data source gives DSN= in
// place of DRIVER=; and with neither driver nor data source the result is empty, even when host,
// database and user are filled.
TEST(OdbcWizardTest, ComposesDriverOrDataSourceStrings)
{
    const struct {
        WizardChoice choice;
        QString expected;
    } cases[] = {
        {{"PostgreSQL Unicode", "", false, " db.host ", "5432", "sales", "me", "p;w"},
         "DRIVER={PostgreSQL Unicode};SERVER=db.host;PORT=5432;DATABASE=sales;UID=me;PWD={p;w};"},
        {{"MDBTools", "", true, "", "", "/d/a b.mdb", "", ""}, "DRIVER={MDBTools};DBQ=/d/a b.mdb;"},
        {{"Odd}Name", "", false, "", "", "", "", ""}, "DRIVER={Odd}}Name};"},
        {{"", "sales", false, "", "", "", "u", ""}, "DSN=sales;UID=u;"},
        {{"", "", false, "host", "", "db", "u", "p"}, ""}, // nothing chosen
    };
    // The expected string is streamed as the failure message, so a failing case can be told apart
    // inside the loop.
    for (const auto &c : cases)
        EXPECT_EQ(ComposeOdbcString(c.choice), c.expected) << c.expected.toStdString();
}

namespace {

// Picks the installed SQLite3 driver and a database file in the wizard.
void ChooseSqlite(OdbcWizard &wizard, const QString &file, const QString &password)
{
    // ASSERT_* inside this void helper returns from the helper only. The calling test then goes on
    // with the wizard as it was left.
    auto *source = wizard.findChild<QComboBox *>(QStringLiteral("source"));
    ASSERT_NE(source, nullptr);
    // The source list prefixes drivers with "Driver: ", so this needs the SQLite3 ODBC driver
    // installed on the machine running the tests.
    const int index = source->findText(QStringLiteral("Driver: SQLite3"));
    ASSERT_GE(index, 0) << "the SQLite3 ODBC driver is not installed";
    source->setCurrentIndex(index);
    wizard.findChild<QLineEdit *>(QStringLiteral("database"))->setText(file);
    wizard.findChild<QLineEdit *>(QStringLiteral("password"))->setText(password);
}

// Starts a TfADOConnect dialog and reaches its connection-string box "constr" and its "bprompt"
// button, which opens the wizard, by object name.
class AdoItem {
public:
    AdoItem() : dialog(2, ImportChannel{}) { dialog.start(); }
    QPlainTextEdit *constr() { return dialog.findChild<QPlainTextEdit *>(QStringLiteral("constr")); }
    void clickWizard() { dialog.findChild<QPushButton *>(QStringLiteral("bprompt"))->click(); }
    TfADOConnect dialog;
};

} // namespace

TEST(OdbcWizardTest, ShowsTheStringWithoutThePasswordAndHandsItOver)
{
    // The composed field masks the password as ****, while connectionString() returns it in clear.
    // "secret" holds no ';', so it is not braced.
    OdbcWizard wizard;
    ChooseSqlite(wizard, QStringLiteral("/tmp/a.db"), QStringLiteral("secret"));
    EXPECT_EQ(wizard.findChild<QLineEdit *>(QStringLiteral("composed"))->text(),
              "DRIVER={SQLite3};DATABASE=/tmp/a.db;PWD=****;");
    EXPECT_EQ(wizard.connectionString(), "DRIVER={SQLite3};DATABASE=/tmp/a.db;PWD=secret;");
}

TEST(OdbcWizardTest, OkReplacesTheConnectionStringCancelOrNoChoiceLeavesIt)
{
    // The cases run in order on the same item, so each one starts from the box as the previous
    // case left it. Rejecting keeps "DSN=old;". Accepting with nothing chosen also keeps it,
    // because the composed string is then empty. An empty password adds no PWD.
    AdoItem item;
    item.constr()->setPlainText(QStringLiteral("DSN=old;"));
    const struct {
        std::function<void(OdbcWizard &)> script;
        QString expected;
    } cases[] = {
        {[](OdbcWizard &w) { w.reject(); }, "DSN=old;"},
        {[](OdbcWizard &w) { w.accept(); }, "DSN=old;"}, // nothing chosen
        {[](OdbcWizard &w) {
             ChooseSqlite(w, QStringLiteral("/tmp/b.db"), {});
             w.accept();
         },
         "DRIVER={SQLite3};DATABASE=/tmp/b.db;"},
    };
    for (const auto &c : cases) {
        // The driver exists before the click that opens the modal wizard; ran() confirms that the
        // wizard came up and the script was applied.
        ModalDriver<OdbcWizard> driver(c.script);
        item.clickWizard();
        EXPECT_TRUE(driver.ran());
        EXPECT_EQ(item.constr()->toPlainText(), c.expected);
    }
}

TEST(OdbcWizardTest, ThePasswordStaysOutOfTheStringBoxAndGoesOnlyToTheConnection)
{
    AdoItem item;
    auto runWizard = [&](const QString &file, const QString &password) {
        ModalDriver<OdbcWizard> driver([=](OdbcWizard &w) {
            ChooseSqlite(w, file, password);
            w.accept();
        });
        item.clickWizard();
        EXPECT_TRUE(driver.ran());
    };

    // A password holding ';' goes into the connection braced, as PWD={s3;cret}. The visible box
    // shows the same string without any PWD.
    runWizard(QStringLiteral("/tmp/c.db"), QStringLiteral("s3;cret"));
    EXPECT_EQ(item.constr()->toPlainText(), "DRIVER={SQLite3};DATABASE=/tmp/c.db;");
    EXPECT_EQ(item.dialog.connectionString(), "DRIVER={SQLite3};DATABASE=/tmp/c.db;PWD={s3;cret};");

    // A new wizard result replaces string and password alike.
    runWizard(QStringLiteral("/tmp/d.db"), {});
    // An empty password drops the password kept from the earlier run, rather than reusing it.
    EXPECT_EQ(item.dialog.connectionString(), "DRIVER={SQLite3};DATABASE=/tmp/d.db;");

    runWizard(QStringLiteral("/tmp/e.db"), QStringLiteral("pw"));
    EXPECT_EQ(item.dialog.connectionString(), "DRIVER={SQLite3};DATABASE=/tmp/e.db;PWD=pw;");
    // So does a string typed by hand.
    item.constr()->setPlainText(QStringLiteral("DSN=typed;UID=u"));
    // A hand-typed string is returned exactly as typed, with no trailing ';' added and no PWD from
    // the last wizard run.
    EXPECT_EQ(item.dialog.connectionString(), "DSN=typed;UID=u");
}
