// "Go!": the proposed and typed target names, what is sent, the outcome, the
// progress row and Stop, against a real SQLite database where rows are copied.
#include "dialog_fixture.h"

#include "sqlite/sqlite_connection.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>

namespace tessaly::import::test {
namespace {

std::vector<SourceColumn> SalesColumns()
{
    return Columns({{"ID", SourceKind::Integer}, {"REGION", SourceKind::String}});
}

// Three tables: two rows including an apostrophe that the SQL must quote, 100000 generated rows
// for the Stop test, and a value whose bytes are not valid UTF-8.
FeedDatabase SalesDatabase()
{
    FeedDatabase database;
    database.names = {QStringLiteral("2010 sales"), QStringLiteral("big"), QStringLiteral("odd bytes")};
    database.tables[QStringLiteral("2010 sales")] =
        Table(SalesColumns(), {{SourceCell::fromInteger(1), SourceCell::fromText("North")},
                               {SourceCell::fromInteger(2), SourceCell::fromText("O'Neil")}});
    database.tables[QStringLiteral("big")] = [] {
        // Rows are produced on demand: column 0 gives the row number and column 1 the text "region
        // " followed by it.
        return std::make_unique<ListSource>(SalesColumns(), 100000, [](int64_t row, int column) {
            return column == 0 ? SourceCell::fromInteger(row) : SourceCell::fromText("region " + QByteArray::number(row));
        });
    };
    database.tables[QStringLiteral("odd bytes")] =
        Table(SalesColumns(), {{SourceCell::fromInteger(1), SourceCell::fromText(QByteArray("\xff\xfe", 2))}});
    return database;
}

// The dialog's channel runs the SQL in a real database file.
class ImportRunTest : public DialogFixture {
protected:
    // A real SQLite file in a temporary folder, holding one table named existing so that creating
    // that name fails. answer runs each text and turns any std::exception into a refused send, so
    // SQL errors reach the dialog as false rather than as exceptions.
    void SetUp() override
    {
        DialogFixture::SetUp();
        m_db.setDatabase(m_folder.filePath(QStringLiteral("target.db3")));
        m_db.setDriver(tessaly::test::BinDir() + QStringLiteral("/libsqlite3.so"));
        m_db.open();
        m_db.execute(QStringLiteral("CREATE TABLE existing (x)"));
        answer = [this](const QByteArray &sql) {
            try {
                m_db.execute(QString::fromUtf8(sql));
                return true;
            } catch (const std::exception &) {
                return false;
            }
        };
    }
    // Opens a fresh dialog, connects with the default name "feed", picks the table and chooses
    // structure and data ("strucdata") or structure only ("struconly").
    void openOn(const QString &table, bool withData)
    {
        open(SalesDatabase());
        connectSource();
        pick(table);
        find<QRadioButton>(withData ? "strucdata" : "struconly")->click();
    }
    int64_t scalar(const char *sql) { return m_db.scalar(QString::fromLatin1(sql)); }
    bool commonButtonsEnabled() const
    {
        for (const char *name : {"bgo", "bdis", "bcan"}) {
            if (!button(name)->isEnabled())
                return false;
        }
        return find<QRadioButton>("struconly")->isEnabled() && find<QRadioButton>("strucdata")->isEnabled();
    }

    QTemporaryDir m_folder;
    SqliteConnection m_db;
};

// A two-row table previews as five lines: the heading, a line starting with the column names, and
// the last row, O'Neil, at index 4.
TEST_F(ImportRunTest, the_preview_shows_the_first_rows_of_the_picked_table)
{
    openOn(QStringLiteral("2010 sales"), false);
    const QStringList lines = preview().split(u'\n');
    ASSERT_EQ(lines.size(), 5) << preview().toStdString();
    EXPECT_EQ(lines[0], "Table preview, first 32 records...");
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("ID"))) << lines[1].toStdString();
    EXPECT_TRUE(lines[4].contains(QStringLiteral("O'Neil"))) << lines[4].toStdString();
}

// From the table "2010 sales" the prompt always proposes N2010_sales, but the typed name is used
// as typed: "  sales" keeps its spaces and so is quoted in the CREATE statement. Structure only
// sends exactly one statement.
TEST_F(ImportRunTest, go_proposes_the_cleaned_name_and_uses_the_typed_one_unchanged)
{
    const std::vector<std::tuple<QString, QByteArray, QStringList>> cases = {
        // typed, first statement sent, table names afterwards
        {QStringLiteral("N2010_sales"), "CREATE TABLE N2010_sales (\r\nID INTEGER,\r\nREGION VARCHAR(255));",
         {"N2010_sales", "existing"}},
        {QStringLiteral("  sales"), "CREATE TABLE \"  sales\" (\r\nID INTEGER,\r\nREGION VARCHAR(255));",
         {"  sales", "existing"}},
    };
    for (const auto &[typed, create, tables] : cases) {
        sent.clear();
        ended.clear();
        openOn(QStringLiteral("2010 sales"), false);
        go(typed);
        EXPECT_EQ(proposedName, "N2010_sales");
        ASSERT_EQ(sent.size(), 1u) << typed.toStdString();
        EXPECT_EQ(sent[0], create);
        EXPECT_EQ(ended, QStringList({typed}));
        EXPECT_EQ(dialog->targetName(), typed);
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_FALSE(dialog->sourceConnected()); // closing disconnects
    }
    // sqlite_master ordered by name compares bytes, so "  sales" (space) comes before N2010_sales,
    // which comes before the lower-case existing.
    QStringList names;
    SqliteStatement statement = m_db.prepare(QStringLiteral("SELECT name FROM sqlite_master ORDER BY name"));
    while (statement.step())
        names << QString::fromUtf8(statement.columnBytes(0));
    EXPECT_EQ(names, QStringList({"  sales", "N2010_sales", "existing"}));
    EXPECT_TRUE(ScriptedPrompts().records().empty());
}

// Copying data is wrapped in BEGIN and COMMIT; the count, with the doubled quote in 'O''Neil',
// confirms that both rows arrived.
TEST_F(ImportRunTest, structure_and_data_copies_every_row_and_closes)
{
    openOn(QStringLiteral("2010 sales"), true);
    go(QStringLiteral("sales"));
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(sent.front(), "BEGIN;");
    EXPECT_EQ(sent.back(), "COMMIT;");
    EXPECT_EQ(scalar("SELECT count(*) FROM sales WHERE REGION IN ('North', 'O''Neil')"), 2);
    EXPECT_EQ(ended, QStringList({"sales"}));
    EXPECT_TRUE(ScriptedPrompts().records().empty());
}

// For both modes, creating the already present table fails: the dialog stays open with its
// controls and table usable, ended still gets the name, one "Import error" prompt appears, and the
// database is left with only existing and no open transaction.
TEST_F(ImportRunTest, a_rejected_create_keeps_the_dialog_open_and_still_ends_the_run)
{
    for (const bool withData : {false, true}) {
        // Reset on each pass, because the recorders and prompts keep accumulating while openOn
        // replaces the dialog.
        sent.clear();
        ended.clear();
        ScriptedPrompts().clear();
        openOn(QStringLiteral("2010 sales"), withData);
        go(QStringLiteral("existing"));
        EXPECT_TRUE(dialog->isVisible()) << withData;
        EXPECT_NE(dialog->result(), QDialog::Accepted) << withData;
        EXPECT_EQ(ended, QStringList({"existing"})) << withData;
        EXPECT_TRUE(commonButtonsEnabled()) << withData;
        EXPECT_TRUE(dialog->isTableOpen()) << withData;
        ASSERT_EQ(ScriptedPrompts().records().size(), 1u) << withData;
        EXPECT_EQ(ScriptedPrompts().records().front().title, "Import error");
        EXPECT_FALSE(ScriptedPrompts().records().front().instruction.isEmpty());
        EXPECT_EQ(scalar("SELECT count(*) FROM sqlite_master"), 1) << withData;
        EXPECT_FALSE(m_db.inTransaction()) << withData;
    }
}

TEST_F(ImportRunTest, stop_during_a_large_copy_rolls_back_and_keeps_the_dialog_open)
{
    openOn(QStringLiteral("big"), true);
    bool othersLocked = false;
    QString progressText;
    QTimer stopper;
    // Fires from whatever event loop runs during go, and acts only once Stop is shown and enabled.
    // It then records whether the other controls are locked and what the progress label says,
    // clicks Stop and stops itself, so it acts exactly once.
    QObject::connect(&stopper, &QTimer::timeout, [&] {
        QPushButton *stop = button("bstop");
        if (!stop->isVisible() || !stop->isEnabled())
            return;
        othersLocked = !button("bgo")->isEnabled() && !button("bdis")->isEnabled() && !button("bcan")->isEnabled() &&
                       !find<QRadioButton>("strucdata")->isEnabled() && !tablist()->isEnabled();
        progressText = find<QLabel>("progressText")->text();
        stop->click();
        stopper.stop();
    });
    // Started before go with interval 0, so it fires from the event loops that go enters during
    // the copy.
    stopper.start(0);
    go(QStringLiteral("big"));
    EXPECT_TRUE(othersLocked);
    EXPECT_TRUE(progressText.endsWith(QStringLiteral(" rows copied"))) << progressText.toStdString();
    // Stop ends with ROLLBACK as the last text sent, so the table created for the run disappears
    // and no transaction is left open.
    EXPECT_EQ(sent.back(), "ROLLBACK;");
    EXPECT_EQ(scalar("SELECT count(*) FROM sqlite_master WHERE name = 'big'"), 0);
    EXPECT_FALSE(m_db.inTransaction());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(ended, QStringList({"big"}));
    EXPECT_TRUE(commonButtonsEnabled());
    EXPECT_FALSE(button("bstop")->isVisible());
    ASSERT_EQ(ScriptedPrompts().records().size(), 1u);
    EXPECT_FALSE(ScriptedPrompts().records().front().instruction.isEmpty());
}

TEST_F(ImportRunTest, values_that_are_not_utf8_are_stored_as_blobs_and_the_user_is_told)
{
    openOn(QStringLiteral("odd bytes"), true);
    go(QStringLiteral("odd"));
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // The FF FE bytes reach the database as a blob holding exactly those bytes, and the single
    // prompt is a warning that mentions BLOB.
    EXPECT_EQ(scalar("SELECT count(*) FROM odd WHERE typeof(REGION) = 'blob' AND hex(REGION) = 'FFFE'"), 1);
    ASSERT_EQ(ScriptedPrompts().records().size(), 1u);
    EXPECT_EQ(ScriptedPrompts().records().front().kind, "warning");
    EXPECT_TRUE(ScriptedPrompts().records().front().instruction.contains(QStringLiteral("BLOB")));
}

} // namespace
} // namespace tessaly::import::test
