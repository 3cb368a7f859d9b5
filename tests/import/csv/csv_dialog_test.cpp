// The CSV import dialog driven as a user drives it, into a real database,
// and the feed_cv plug-in loaded as the launcher and the manager load it.
#include "contracts/suite_contract.h"
#include "csv_dialog.h"
#include "db_fixture.h"
#include "import_settings.h"
#include "modal_driver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLibrary>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>
#include <cstring>

namespace tessaly::import {
namespace {

using tessaly::test::ModalDriver;
using tessaly::test::ProcessEvents;

// Uses EXPECT rather than ASSERT because gtest's ASSERT macros can only be used in functions that
// return void; a missing widget is recorded under its name and null is still returned.
template <class T> T *Find(QWidget *dialog, const char *name)
{
    T *found = dialog->findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Matches on item data, not shown text; if setting is absent, findData gives -1, and
// setCurrentIndex(-1) leaves the box with no current item.
void Choose(QComboBox *box, const QString &setting)
{
    box->setCurrentIndex(box->findData(setting));
}

// The signal is emitted by hand because setCurrentIndex only emits the index-changed signals,
// while activated is what a user's own pick emits; a name that is not listed ends the test here.
void Pick(QWidget *dialog, const QString &name)
{
    auto *list = Find<QComboBox>(dialog, "tablist");
    const int index = list->findText(name);
    ASSERT_GE(index, 0) << name.toStdString();
    list->setCurrentIndex(index);
    Q_EMIT list->activated(index);
}

// Clicks "Go!" and answers the target-name prompt; returns the proposed name.
QString Go(QWidget *dialog, const QString &name)
{
    QString proposed;
    // Set up before the click so it is ready when the prompt appears; it keeps the name the dialog
    // proposes, then overwrites it with name and presses the prompt's Button1.
    ModalDriver<QDialog> driver([&](QDialog &prompt) {
        auto *edit = prompt.findChild<QLineEdit *>(QStringLiteral("edit_val"));
        proposed = edit->text();
        edit->setText(name);
        prompt.findChild<QPushButton *>(QStringLiteral("Button1"))->click();
    });
    Find<QPushButton>(dialog, "bgo")->click();
    // If no prompt appeared, this fails and proposed comes back empty.
    EXPECT_TRUE(driver.ran());
    return proposed;
}

// Each test gets a shown, started CsvImportDialog whose channel runs every SQL text on the
// fixture's connection, counts those texts in sent and collects each finished target name in
// ended.
class CsvDialogTest : public tessaly::test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        ImportChannel channel;
        // Every SQL text the dialog produces passes through here, so sent staying 0 shows that a
        // refused file reached the database with nothing.
        channel.send = [this](const QByteArray &sql) {
            ++sent;
            return dm.ExecSQL(&conn, QString::fromUtf8(sql), false);
        };
        channel.ended = [this](const QString &target) { ended << target; };
        dialog = std::make_unique<CsvImportDialog>(0, channel);
        dialog->start();
        dialog->show();
        // Pending show and layout events run before any test reads enabled state or visibility.
        ProcessEvents();
    }
    void TearDown() override
    {
        // The dialog is destroyed and its pending events are flushed before the base fixture's own
        // teardown runs.
        dialog.reset();
        ProcessEvents();
        DbTest::TearDown();
    }
    QString write(const QString &name, const QByteArray &bytes)
    {
        // Truncate replaces any earlier file of the same name, which matters when one test writes
        // bad.csv once per case.
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return file.fileName();
    }
    template <class T> T *find(const char *name) { return Find<T>(dialog.get(), name); }

public:
    // Public so the free Callback, which reaches the fixture only through a global pointer, can
    // run plug-in SQL on the same connection.
    bool runSql(const char *text) { return dm.ExecSQL(&conn, QString::fromUtf8(text), false); }

protected:

    std::unique_ptr<CsvImportDialog> dialog;
    int sent = 0;
    QStringList ended;
};

TEST_F(CsvDialogTest, ImportsAFileChosenThroughTheBrowseButtonWithAChangedColumnType)
{
    // Three data rows: 007 tests leading zeros, 2,5 tests a decimal comma, and the empty last
    // price tests the empty-as-null choice.
    const QString file = write(QStringLiteral("2024 sales.csv"), "id;code;price\n1;007;2,5\n2;8;3\n3;x;\n");
    Choose(find<QComboBox>("delimiter"), QStringLiteral("DETECT"));
    Choose(find<QComboBox>("encoding"), QStringLiteral("UTF-8"));
    find<QCheckBox>("header")->setChecked(true);
    find<QCheckBox>("emptynull")->setChecked(true);
    // Connect stays disabled while the file name is empty and becomes enabled once browsing has
    // filled it in.
    EXPECT_FALSE(find<QPushButton>("bcon")->isEnabled());
    // The browse button's prompt is answered from this queue, and the filename field then shows
    // that full path.
    prompts.enqueue(file);
    find<QToolButton>("bfile")->click();
    EXPECT_EQ(find<QLineEdit>("filename")->text(), file);
    ASSERT_TRUE(find<QPushButton>("bcon")->isEnabled());

    find<QPushButton>("bcon")->click();
    // On failure, the number of recorded prompts shows whether an error box appeared instead.
    ASSERT_TRUE(dialog->isConnected()) << prompts.records().size();
    // The header is not counted: three data rows. The delimiter shown is the detected one, not
    // DETECT.
    EXPECT_EQ(find<QLabel>("information")->text(), QStringLiteral("3 row(s), 3 column(s), delimiter \";\"."));
    for (const char *locked : {"filename", "bfile", "delimiter", "quotechar", "encoding", "header", "emptynull"})
        EXPECT_FALSE(find<QWidget>(locked)->isEnabled()) << locked;
    EXPECT_TRUE(find<QTableWidget>("coltypes")->isEnabled()); // the file's one table is picked

    // The table is named after the file without its extension.
    Pick(dialog.get(), QStringLiteral("2024 sales"));
    ASSERT_TRUE(dialog->isTableOpen());
    EXPECT_TRUE(find<QPlainTextEdit>("table")->toPlainText().contains(QStringLiteral("007")));
    auto *types = find<QTableWidget>("coltypes");
    EXPECT_TRUE(types->isEnabled());
    ASSERT_EQ(types->rowCount(), 3);
    QStringList shown;
    for (int row = 0; row < 3; ++row)
        shown << types->item(row, 0)->text() + u' ' + qobject_cast<QComboBox *>(types->cellWidget(row, 1))->currentText();
    // "2,5" is not a number to the scan: the price column is text.
    EXPECT_EQ(shown, (QStringList{"id INTEGER", "code TEXT", "price TEXT"}));
    // The boxes count from 1, so type1 is the id column; changing it from INTEGER to TEXT is why
    // every declared type below is TEXT.
    find<QComboBox>("type1")->setCurrentText(QStringLiteral("TEXT"));

    find<QRadioButton>("strucdata")->click();
    // The proposal puts an N before the stem's leading digits and turns the space into an
    // underscore; the answer sales replaces it and becomes the table name.
    EXPECT_EQ(Go(dialog.get(), QStringLiteral("sales")), QStringLiteral("N2024_sales"));
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(ended, QStringList{"sales"});
    EXPECT_EQ(textOf(QStringLiteral("SELECT group_concat(type, ',') FROM pragma_table_info('sales')")),
              QStringLiteral("TEXT,TEXT,TEXT"));
    // quote() shows id stored as text, 007 keeping its zeros, and the empty price stored as NULL
    // because emptynull was checked.
    EXPECT_EQ(textOf(QStringLiteral("SELECT group_concat(quote(id) || '|' || quote(code) || '|' || quote(price), ';') "
                                    "FROM sales")),
              QStringLiteral("'1'|'007'|'2,5';'2'|'8'|'3';'3'|'x'|NULL"));

    // The choices are saved: the folder of the browsed file, and the delimiter as DETECT rather
    // than the semicolon it found.
    const ImportSettings settings;
    EXPECT_EQ(settings.readString(QStringLiteral("CSV"), QStringLiteral("FOLDER")), dir.path());
    EXPECT_EQ(settings.readString(QStringLiteral("CSV"), QStringLiteral("DELIMITER")), QStringLiteral("DETECT"));
    EXPECT_TRUE(settings.readBool(QStringLiteral("CSV"), QStringLiteral("EMPTYASNULL"), false));
}

TEST_F(CsvDialogTest, StartsOnStructureAndDataSoConnectThenGoImportsTheFile)
{
    EXPECT_TRUE(find<QRadioButton>("strucdata")->isChecked());
    EXPECT_EQ(find<QLabel>("Label10")->text(), QStringLiteral("Structure + data:"));
    // Typing a path is enough for connect; no browse prompt is used.
    find<QLineEdit>("filename")->setText(write(QStringLiteral("prices.csv"), "item,price\npen,1.5\nink,2\n"));
    find<QPushButton>("bcon")->click();
    ASSERT_TRUE(dialog->isConnected());
    // A file holds one table, and connect picks it, so Go works here without Pick.
    EXPECT_EQ(find<QComboBox>("tablist")->currentText(), QStringLiteral("prices"));
    EXPECT_TRUE(dialog->isTableOpen());
    EXPECT_TRUE(find<QPlainTextEdit>("table")->toPlainText().contains(QStringLiteral("pen")));
    EXPECT_EQ(find<QTableWidget>("coltypes")->rowCount(), 2);
    ASSERT_TRUE(find<QPushButton>("bgo")->isEnabled());
    // The prompt is answered with the proposal unchanged.
    EXPECT_EQ(Go(dialog.get(), QStringLiteral("prices")), QStringLiteral("prices"));
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // The price column was typed REAL, so the integer-looking 2 is stored and shown as 2.0.
    EXPECT_EQ(textOf(QStringLiteral("SELECT group_concat(item || '=' || typeof(price) || price, ';') FROM prices")),
              QStringLiteral("pen=real1.5;ink=real2.0"));
    EXPECT_TRUE(prompts.records().empty());
}

TEST_F(CsvDialogTest, ARefusedFileShowsWhyAndSendsNothing)
{
    // Four refusals: an empty file, a quote never closed, bytes holding a NUL, and a byte that is
    // not valid UTF-8. Byte positions count from 0, so the NUL at the sixth byte is near byte 5,
    // and the bad byte after name, newline and M is near byte 6.
    const std::pair<QByteArray, const char *> cases[] = {
        {"", "The file holds no records. Nothing was imported."},
        {"a,b\n1,\"open\n", "The quoted field that starts on line 2 has no closing quote before the end of the file; "
                            "the file is not imported."},
        {QByteArray("PK\x03\x04\x14\0\x06\0", 8) + QByteArray(600, '\x9c'),
         "The file holds a NUL byte (near byte 5): it is not a CSV text file."},
        {"name\nM\xFCller\n", "The file is not valid UTF-8 text (near byte 6): choose its encoding, or it is not a CSV "
                               "text file."},
    };
    for (const auto &[bytes, message] : cases) {
        // Cleared for each case so that the single recorded error belongs to this file.
        prompts.clear();
        find<QLineEdit>("filename")->setText(write(QStringLiteral("bad.csv"), bytes));
        Choose(find<QComboBox>("delimiter"), QStringLiteral(","));
        find<QPushButton>("bcon")->click();
        EXPECT_FALSE(dialog->isConnected());
        ASSERT_EQ(prompts.records().size(), 1u);
        EXPECT_EQ(prompts.records()[0].kind, QStringLiteral("error"));
        EXPECT_EQ(prompts.records()[0].title, QStringLiteral("Connect error"));
        EXPECT_EQ(prompts.records()[0].instruction, QString::fromUtf8(message));
        // After a refusal the fields stay unlocked, so another file can be chosen without
        // disconnecting.
        EXPECT_TRUE(find<QLineEdit>("filename")->isEnabled());
    }
    // Across all four refusals, no SQL reached the channel and the database has no tables.
    EXPECT_EQ(sent, 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM sqlite_master")), 0);
}

TEST_F(CsvDialogTest, DisconnectEmptiesTheListsAndUnlocksTheFields)
{
    find<QLineEdit>("filename")->setText(write(QStringLiteral("x.csv"), "a,b\n1,2\n"));
    find<QPushButton>("bcon")->click();
    Pick(dialog.get(), QStringLiteral("x"));
    ASSERT_EQ(find<QTableWidget>("coltypes")->rowCount(), 2);
    // Disconnect undoes connect: lists and preview are emptied, format fields are unlocked and the
    // type grid is locked.
    find<QPushButton>("bdis")->click();
    EXPECT_FALSE(dialog->isConnected());
    EXPECT_EQ(find<QComboBox>("tablist")->count(), 0);
    EXPECT_EQ(find<QTableWidget>("coltypes")->rowCount(), 0);
    EXPECT_TRUE(find<QPlainTextEdit>("table")->toPlainText().isEmpty());
    EXPECT_TRUE(find<QComboBox>("delimiter")->isEnabled());
    EXPECT_FALSE(find<QTableWidget>("coltypes")->isEnabled());
}

// The plug-in as the launcher lists it and the manager runs it.
CsvDialogTest *g_running = nullptr;
// The C callback carries only an integer context, so the running fixture and the log of commands
// are reached through these globals, which FeedCvTest sets.
QStringList g_commands;

// Each command is logged as its number and the first 12 characters of its text. Only commands 0
// and 1 with text run SQL, answering 1 on success; for example, 2 people is logged and answered 0.
int32_t Callback(intptr_t context, uint32_t command, const char *text)
{
    // 77 is the context the tests pass to doImport, so every call must hand back that same value.
    EXPECT_EQ(context, 77);
    g_commands << QStringLiteral("%1 %2").arg(command).arg(QString::fromUtf8(text).left(12));
    if (command > 1 || !text)
        return 0;
    return g_running->runSql(text) ? 1 : 0;
}

class FeedCvTest : public CsvDialogTest {
protected:
    void SetUp() override
    {
        CsvDialogTest::SetUp();
        g_running = this;
        g_commands.clear();
        // The built plug-in is loaded from the binaries folder the way a host loads it; a failed
        // load stops the test with the loader's error.
        library.setFileName(tessaly::test::BinDir() + QStringLiteral("/feed_cv.so"));
        ASSERT_TRUE(library.load()) << library.errorString().toStdString();
    }
    void TearDown() override
    {
        // Cleared before the base teardown so the callback cannot reach a fixture that is being
        // torn down.
        g_running = nullptr;
        CsvDialogTest::TearDown();
    }
    QLibrary library;
};

TEST_F(FeedCvTest, OffersOneItemForEveryIndex)
{
    auto items = reinterpret_cast<tessaly::suite::ImportItemsFunction>(library.resolve("get_import_items"));
    ASSERT_NE(items, nullptr);
    // Indexes 0, 1 and 5 each return 1 with the same name.
    for (int index : {0, 1, 5}) {
        char buffer[tessaly::suite::kImportListSize];
        // Zeroed so that EXPECT_STREQ always reads a terminated string.
        std::memset(buffer, 0, sizeof buffer);
        EXPECT_EQ(items(buffer, index), 1) << index;
        EXPECT_STREQ(buffer, "CSV file") << index;
    }
}

TEST_F(FeedCvTest, DoImportRunsTheDialogAndSendsTheImportThroughTheCallback)
{
    auto doImport = reinterpret_cast<tessaly::suite::DoImportFunction>(library.resolve("do_import"));
    ASSERT_NE(doImport, nullptr);
    // A quoted name holding a comma and a non-ASCII name test quoting and UTF-8 on the plug-in's
    // path.
    const QString file = write(QStringLiteral("people.csv"), "name,age\n\"Smith, Jo\",42\n\u00c5sa,7\n");
    bool imported = false;
    // The handler drives the plug-in's own modal dialog with the same steps a user takes, then
    // answers Go's name prompt.
    ModalDriver<QDialog> driver([&](QDialog &csv) {
        EXPECT_EQ(csv.windowTitle(), QStringLiteral("Import CSV file"));
        Find<QLineEdit>(&csv, "filename")->setText(file);
        Choose(Find<QComboBox>(&csv, "delimiter"), QStringLiteral(","));
        Find<QPushButton>(&csv, "bcon")->click();
        Pick(&csv, QStringLiteral("people"));
        Find<QRadioButton>(&csv, "strucdata")->click();
        Go(&csv, QStringLiteral("people"));
        // A hidden dialog here means Go closed it.
        imported = !csv.isVisible();
    });
    // doImport returns 0 here even though the import goes through; success is checked through the
    // callback log and the table.
    EXPECT_EQ(doImport(0, &Callback, 77, 0), 0);
    EXPECT_TRUE(driver.ran());
    EXPECT_TRUE(imported);
    // The plug-in asks whether rows may go bound and whether failures are
    // left to it; this host takes only SQL text and shows its own errors.
    const QString rowsQuestion = QStringLiteral("%1 ").arg(tessaly::suite::import_command::kRunRows);
    const QString errorsQuestion = QStringLiteral("%1 ").arg(tessaly::suite::import_command::kReportsErrors);
    // The two questions come with empty text, and the transaction begins only after them.
    EXPECT_EQ(g_commands.mid(0, 3), QStringList({rowsQuestion, errorsQuestion, QStringLiteral("0 BEGIN;")}));
    // The last command is 2 with the target name, which the callback answers with 0 and does not
    // run.
    EXPECT_EQ(g_commands.last(), QStringLiteral("2 people"));
    EXPECT_EQ(textOf(QStringLiteral("SELECT group_concat(name || '=' || typeof(age) || age, ';') FROM people")),
              QStringLiteral("Smith, Jo=integer42;\u00c5sa=integer7"));
}

TEST_F(FeedCvTest, DoImportReturnsZeroWhenCancelledAndSendsNoSql)
{
    auto doImport = reinterpret_cast<tessaly::suite::DoImportFunction>(library.resolve("do_import"));
    ASSERT_NE(doImport, nullptr);
    // Cancel is pressed at once.
    ModalDriver<QDialog> driver([](QDialog &csv) { Find<QPushButton>(&csv, "bcan")->click(); });
    EXPECT_EQ(doImport(0, &Callback, 77, 0), 0);
    EXPECT_TRUE(driver.ran());
    const QString rowsQuestion = QStringLiteral("%1 ").arg(tessaly::suite::import_command::kRunRows);
    const QString errorsQuestion = QStringLiteral("%1 ").arg(tessaly::suite::import_command::kReportsErrors);
    // Only the two opening questions are sent; no BEGIN and no SQL follows a cancel.
    EXPECT_EQ(g_commands, QStringList({rowsQuestion, errorsQuestion})) << g_commands.join(u'|').toStdString();
}

} // namespace
} // namespace tessaly::import
