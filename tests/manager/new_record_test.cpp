// The new-record dialog, opened by "Append new record" in a manager window on a real database.
#include "manager_fixture.h"
#include "new_record_dialog.h"
#include "sql_names.h"
#include "sqlite/sqlite_connection.h"
#include "test_support.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTimeEdit>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <functional>
#include <map>
#include <sqlite3.h>
#include <ctime>
#include <unistd.h>

namespace tessaly::test {
namespace {

// The table name holds a double quote, so every statement that touches it has to quote the name
// and double that quote; kScript spells it as "rec ""t""".
const QString kTable = QStringLiteral("rec \"t\"");
// This field name holds spaces and quotes. Its control's objectName is this exact text, so
// findChild has to look it up by the raw name, not the quoted one.
const QString kOddField = QStringLiteral("odd \"name\" here");

// The first table has one column of each type the dialog lays out. guarded has CHECK and UNIQUE
// constraints and a trigger that silently drops rows with a = 'skip'. needs_blob requires a BLOB
// the dialog gives no box for, and blobs_only has no column the dialog can name. key_and_blob has
// an INTEGER PRIMARY KEY, which is a rowid alias. int_key has an INT PRIMARY KEY, which SQLite
// does not treat as one. The row in other must survive every insert.
const QString kScript = QStringLiteral(
    "CREATE TABLE \"rec \"\"t\"\"\" (id INTEGER PRIMARY KEY, s VARCHAR(40), n INTEGER, r REAL, d DOUBLE,"
    " born DATE, stamp DATETIME, at TIME, \"odd \"\"name\"\" here\" VARCHAR(4), pic BLOB, memo_text MEMO, longest TEXT);"
    "INSERT INTO \"rec \"\"t\"\"\" (s) VALUES ('first');"
    "CREATE TABLE other (x);"
    "INSERT INTO other VALUES ('keep');"
    "CREATE TABLE guarded (a VARCHAR(10) CHECK (a <> 'bad'), n INTEGER CHECK (n >= 0), u VARCHAR(10) UNIQUE,"
    " f REAL, c CURRENCY, b BOOLEAN, pic BLOB);"
    "INSERT INTO guarded (a, n, u) VALUES ('ok', 1, 'taken');"
    "CREATE TRIGGER skip BEFORE INSERT ON guarded WHEN new.a = 'skip' BEGIN SELECT RAISE(IGNORE); END;"
    "CREATE TABLE needs_blob (name VARCHAR(10), pic BLOB NOT NULL);"
    "CREATE TABLE blobs_only (a BLOB, b BLOB);"
    "CREATE TABLE key_and_blob (id INTEGER PRIMARY KEY, pic BLOB);"
    "CREATE TABLE int_key (k INT PRIMARY KEY, v TEXT);");

// A stored value as SQLite holds it.
struct Stored {
    // The text that typeof() gives, such as "integer", "real", "text" or "null".
    QString type;
    // Stays an invalid QVariant for NULL and BLOB cells, because stored() fills it only for
    // integer, real and text.
    QVariant value;
    // The type field keeps a NULL cell (type "null") apart from an empty text (type "text") even
    // though both values print as empty.
    friend bool operator==(const Stored &, const Stored &) = default;
};

// Lets gtest print a Stored on failure. The value is cut to 60 characters so the megabyte case
// does not flood the log.
void PrintTo(const Stored &stored, std::ostream *out)
{
    *out << stored.type.toStdString() << ":" << stored.value.toString().left(60).toStdString();
}

// What typing does: keys into a box (each through its filters), a paste, or a date picked.
struct Typing {
    QString field;
    // Keys go in one key event at a time, so the box's validator judges each key as it would a
    // user's. Pasted text follows the keys and is skipped when empty. picked is used only for date
    // boxes, where keys and pasted are ignored.
    QString keys = {};
    QString pasted = {};
    QDateTime picked = {};
};

// Types into the dialog's value control for the field, as a user would.
void Type(QDialog &dialog, const Typing &typing)
{
    // Each value control is named after its column, which is how the dialog's boxes are reached.
    QWidget *control = dialog.findChild<QWidget *>(typing.field);
    ASSERT_TRUE(control) << typing.field.toStdString();
    // Focus comes first so that key clicks and the paste reach this box as they would for a user.
    control->setFocus();
    if (auto *date = qobject_cast<QDateTimeEdit *>(control)) {
        // The date and time as the box shows them, whatever its time zone.
        date->setDateTime(QDateTime(typing.picked.date(), typing.picked.time(), date->timeSpec()));
        return;
    }
    // Anything that is not a date box must be a line edit; BLOB fields have no control and already
    // failed the check above.
    auto *box = qobject_cast<QLineEdit *>(control);
    ASSERT_TRUE(box);
    QTest::keyClicks(box, typing.keys);
    // The paste lands after the typed keys, so a case can test how the filter treats pasted text
    // joined to what is already in the box.
    if (!typing.pasted.isEmpty()) {
        QApplication::clipboard()->setText(typing.pasted);
        box->paste();
    }
}

// An unknown field yields a marker text instead of a null dereference, so a wrong name shows up as
// a readable mismatch.
QString TextOf(QDialog &dialog, const QString &field)
{
    QWidget *control = dialog.findChild<QWidget *>(field);
    if (auto *date = qobject_cast<QDateTimeEdit *>(control))
        return date->text();
    auto *box = qobject_cast<QLineEdit *>(control);
    return box ? box->text() : QStringLiteral("<no control>");
}

void PressOk(QDialog &dialog)
{
    // OK is found by the objectName "bok". Focus moves to it before the click, as a real click
    // would, so the box being edited loses focus first.
    dialog.findChild<QWidget *>(QStringLiteral("bok"))->setFocus();
    QTest::mouseClick(dialog.findChild<QWidget *>(QStringLiteral("bok")), Qt::LeftButton);
}

// The default locale for one test.
class LocaleScope {
public:
    // The m_previous member is built before this body runs, so it holds the old default locale.
    // Only QLocale objects created afterwards pick up the new one, so the scope has to start
    // before the dialog opens.
    explicit LocaleScope(const QLocale &locale) { QLocale::setDefault(locale); }
    ~LocaleScope() { QLocale::setDefault(m_previous); }

private:
    QLocale m_previous;
};

// Every test starts from a fresh database built from kScript, with the manager window connected to
// it.
class NewRecordTest : public ManagerFixture {
protected:
    void SetUp() override
    {
        ManagerFixture::SetUp();
        // path is kept so the helpers can read the file through their own connection, apart from
        // the window's.
        path = makeDatabase(QStringLiteral("records.db3"), kScript);
        connectTo(path);
    }

    // Clicks the table under "Tables" in the tree, which opens it. "Append new record" is enabled
    // only while a table is open.
    void show(const QString &table) { click({QStringLiteral("Tables"), table}); }

    // Runs "Append new record" with action on the dialog once it is the
    // active modal window; a dialog the action leaves open is cancelled
    // after it. True when the dialog came.
    bool appendRecord(const std::function<void(QDialog &)> &action)
    {
        bool came = false;
        // The timer fires while the modal dialog's event loop runs inside run(), which is how
        // action gets to reach the dialog at all.
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            // Modal windows with another objectName, such as error prompts, are skipped so that
            // the action only ever gets the record dialog.
            if (!dialog || dialog->objectName() != QLatin1String("TfSQL3editrec"))
                return;
            // The timer stops before action, because action may spin nested event loops (error
            // prompts) in which the timer would fire again.
            poll.stop();
            came = true;
            action(*dialog);
            // Rejecting ends the modal loop so that run() returns. Without it, a refused insert
            // would leave the test waiting on an open dialog.
            if (dialog->isVisible())
                dialog->reject();
        });
        poll.start();
        run("actNewRec");
        // Stays false when the action opened no record dialog, as when no table is open.
        return came;
    }

    // Types, presses OK and answers whether the dialog closed.
    bool appendTyped(const std::vector<Typing> &typings)
    {
        bool closed = false;
        EXPECT_TRUE(appendRecord([&](QDialog &dialog) {
            for (const Typing &typing : typings)
                Type(dialog, typing);
            PressOk(dialog);
            // Read at once after the click: an accepted insert hides the dialog, and a refused one
            // leaves it visible.
            closed = !dialog.isVisible();
        }));
        return closed;
    }

    // Opens a separate sqlite3 connection to the file, so it sees only what was committed, not
    // what the window shows. Both names are quoted, and the rowid goes in as a number.
    Stored stored(const QString &table, const QString &column, int64_t rowid) const
    {
        Stored result;
        sqlite3 *db = nullptr;
        // Return codes are not checked. A failed open or prepare leaves statement null, and the
        // empty Stored then fails the comparison.
        sqlite3_open(path.toUtf8().constData(), &db);
        const QString sql = QStringLiteral("SELECT typeof(%1), %1 FROM %2 WHERE rowid = %3")
                                .arg(QuoteIdentifier(column), QuoteIdentifier(table))
                                .arg(rowid);
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr);
        if (statement && sqlite3_step(statement) == SQLITE_ROW) {
            result.type = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
            switch (sqlite3_column_type(statement, 1)) {
            case SQLITE_INTEGER: result.value = qlonglong(sqlite3_column_int64(statement, 1)); break;
            case SQLITE_FLOAT: result.value = sqlite3_column_double(statement, 1); break;
            case SQLITE_TEXT:
                // The byte length is passed so the whole text is read, not only the part before
                // any NUL.
                result.value = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 1)),
                                                 sqlite3_column_bytes(statement, 1));
                break;
            default: break;
            }
        }
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return result;
    }

    int64_t count(const QString &table) const
    {
        return rowsOf(path, QStringLiteral("SELECT count(*) FROM ") + QuoteIdentifier(table)).value(0).toLongLong();
    }
    int64_t lastRowId(const QString &table) const
    {
        // max(rowid) is the newest row, because SQLite gives a new row the largest rowid plus one
        // unless a key is typed. Typing 100 makes the next empty id 101.
        return rowsOf(path, QStringLiteral("SELECT max(rowid) FROM ") + QuoteIdentifier(table)).value(0).toLongLong();
    }
    // A snapshot of everything an insert must not touch: the schema, other, guarded, and row 1 of
    // the given table. A typed "DROP TABLE" that ran as SQL would change it.
    QStringList everythingBut(const QString &table) const
    {
        QStringList all = rowsOf(path, QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY name"));
        all << rowsOf(path, QStringLiteral("SELECT * FROM other"));
        all << rowsOf(path, QStringLiteral("SELECT rowid, * FROM guarded"));
        all << rowsOf(path, QStringLiteral("SELECT rowid, s FROM ") + QuoteIdentifier(table) +
                                QStringLiteral(" WHERE rowid = 1"));
        return all;
    }
    // Only error prompts count, so that other scripted prompts do not make a case fail.
    std::vector<PromptRecord> errors() const
    {
        std::vector<PromptRecord> found;
        for (const PromptRecord &record : ScriptedPrompts().records()) {
            if (record.kind == QLatin1String("error"))
                found.push_back(record);
        }
        return found;
    }

    QString path;
};

// Names are left bare when plain, as with CUSTOMER, and quoted with doubled inner quotes when they
// hold spaces or quotes or are a keyword like select. Placeholders number ?1 upward, and an empty
// column list gives DEFAULT VALUES.
TEST(NewRecordStatement, binds_one_value_per_column_and_quotes_names_only_when_needed)
{
    EXPECT_EQ(NewRecordStatement(QStringLiteral("CUSTOMER"),
                                 {QStringLiteral("ID"), QStringLiteral("NAME"), QStringLiteral("BORN")}),
              QStringLiteral("INSERT INTO CUSTOMER (ID,NAME,BORN) VALUES(?1,?2,?3)"));
    EXPECT_EQ(NewRecordStatement(QStringLiteral("my \"t\""), {QStringLiteral("first name"), QStringLiteral("select")}),
              QStringLiteral("INSERT INTO \"my \"\"t\"\"\" (\"first name\",\"select\") VALUES(?1,?2)"));
    EXPECT_EQ(NewRecordStatement(QStringLiteral("blobs"), {}), QStringLiteral("INSERT INTO blobs DEFAULT VALUES"));
}

TEST_F(NewRecordTest, lays_out_one_named_control_per_field_below_each_other)
{
    show(kTable);
    ASSERT_TRUE(enabled("actNewRec"));
    const QDateTime opened = QDateTime::currentDateTime();
    ASSERT_TRUE(appendRecord([&](QDialog &dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("  New (append) record"));
        EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::Tool));
        // The dialog is centred on the manager window, with one pixel allowed for rounding.
        EXPECT_LE((dialog.geometry().center() - window->geometry().center()).manhattanLength(), 1);
        struct Row {
            const char *field;
            const char *control; // "blob" for the label
            int width; // 0: as wide as its text needs
        };
        // Rows follow the table's column order. MEMO fields are listed as "blob" because they get
        // the placeholder label, not a box.
        const Row rows[] = {{"id", "QLineEdit", 108},  {"s", "QLineEdit", 200},       {"n", "QLineEdit", 108},
                            {"r", "QLineEdit", 108},   {"d", "QLineEdit", 256},       {"born", "QDateTimeEdit", 108},
                            {"stamp", "QDateTimeEdit", 0}, {"at", "QDateTimeEdit", 108}, {"odd \"name\" here", "QLineEdit", 32},
                            {"pic", "blob", 0},        {"memo_text", "blob", 0},      {"longest", "QLineEdit", 256}};
        const QList<QLabel *> labels = dialog.findChildren<QLabel *>();
        for (int i = 0; i < int(std::size(rows)); ++i) {
            const QString field = QString::fromUtf8(rows[i].field);
            // Rows start 16 pixels down and 20 apart, so pic, at index 9, sits at top 196.
            const int top = 16 + 20 * i;
            const auto name = std::find_if(labels.begin(), labels.end(),
                                           [&](QLabel *l) { return l->text() == field && l->x() < 188; });
            ASSERT_NE(name, labels.end()) << rows[i].field;
            EXPECT_EQ((*name)->geometry(), QRect(8, top, 172, 19)) << rows[i].field;
            EXPECT_TRUE((*name)->alignment().testFlag(Qt::AlignRight));
            QWidget *control = dialog.findChild<QWidget *>(field);
            if (QLatin1String(rows[i].control) == QLatin1String("blob")) {
                // BLOB and MEMO fields get no named control, only an italic "(BLOB field)" label
                // where the control would be.
                EXPECT_FALSE(control) << rows[i].field;
                const auto blob = std::find_if(labels.begin(), labels.end(), [&](QLabel *l) {
                    return l->text() == QLatin1String("(BLOB field)") && l->pos() == QPoint(188, top);
                });
                ASSERT_NE(blob, labels.end()) << rows[i].field;
                EXPECT_TRUE((*blob)->font().italic());
                continue;
            }
            ASSERT_TRUE(control) << rows[i].field;
            EXPECT_STREQ(control->metaObject()->className(), rows[i].control) << rows[i].field;
            // Width 0 means at least 108 pixels, growing to the size hint. This is how the stamp
            // box fits its date and time.
            const int width = rows[i].width ? rows[i].width : std::max(108, control->sizeHint().width());
            EXPECT_EQ(control->geometry(), QRect(188, top, width, 19)) << rows[i].field;
        }
        // Date boxes open on the current date. stamp is allowed 60 seconds from the moment the
        // dialog opened.
        EXPECT_EQ(TextOf(dialog, QStringLiteral("born")), opened.date().toString(QStringLiteral("yyyy-MM-dd")));
        const QDateTime stamp = QDateTime::fromString(TextOf(dialog, QStringLiteral("stamp")),
                                                      QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        EXPECT_LE(std::abs(stamp.secsTo(opened)), 60);
        EXPECT_EQ(dialog.focusWidget(), dialog.findChild<QWidget *>(QStringLiteral("id")));
    }));
    // appendRecord cancels the dialog, so only the 'first' row remains.
    EXPECT_EQ(count(kTable), 1); // cancelled
}

// Values land exactly as typed, in a table and a field whose names need
// quotes, and nothing else changes; the grid shows the new row.
TEST_F(NewRecordTest, inserts_each_value_exactly_as_typed_with_values_bound)
{
    show(kTable);
    QString megabyte;
    // The piece mixes a quote, a double quote, a statement break, a comment marker and non-ASCII
    // characters, and is repeated until the text reaches 2^20 UTF-16 units.
    while (megabyte.size() < (1 << 20))
        megabyte += QStringLiteral("it's \"one\"; -- \u00e9\U0001F600 ");
    struct Case {
        Typing typing;
        Stored expected;
    };
    // A 1 followed by 308 zeros is 1e308, typed as plain digits with no exponent.
    const QString zeros = QStringLiteral("1") + QString(308, u'0');
    const Case cases[] = {
        {{QStringLiteral("s"), QStringLiteral("'); DROP TABLE t; --")},
         {QStringLiteral("text"), QStringLiteral("'); DROP TABLE t; --")}},
        {{QStringLiteral("s"), QStringLiteral("it's \"quoted\"")}, {QStringLiteral("text"), QStringLiteral("it's \"quoted\"")}},
        {{QStringLiteral("n"), QStringLiteral("9223372036854775807")},
         {QStringLiteral("integer"), qlonglong(9223372036854775807LL)}},
        {{QStringLiteral("n"), QStringLiteral("-9223372036854775808")},
         {QStringLiteral("integer"), qlonglong(std::numeric_limits<int64_t>::min())}},
        {{QStringLiteral("r"), zeros}, {QStringLiteral("real"), 1e308}},
        {{QStringLiteral("d"), QStringLiteral("1e308")}, {QStringLiteral("real"), 1e308}},
        {{QStringLiteral("r"), QStringLiteral("-0.0")}, {QStringLiteral("real"), -0.0}},
        {{QStringLiteral("born"), {}, {}, QDateTime(QDate(1970, 1, 31), QTime(0, 0))},
         {QStringLiteral("text"), QStringLiteral("1970-01-31")}},
        {{QStringLiteral("stamp"), {}, {}, QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6))},
         {QStringLiteral("text"), QStringLiteral("2001-02-03 04:05:06")}},
        {{QStringLiteral("at"), {}, {}, QDateTime(QDate(2001, 2, 3), QTime(13, 14, 15))},
         {QStringLiteral("text"), QStringLiteral("13:14:15")}},
        {{kOddField, QStringLiteral("v'\"")}, {QStringLiteral("text"), QStringLiteral("v'\"")}},
        // Last: the grid is slow to show a row holding a megabyte.
        {{QStringLiteral("s"), {}, megabyte}, {QStringLiteral("text"), megabyte}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typing.field.toStdString() + " " + c.typing.keys.left(40).toStdString());
        // A new dialog opens for each case, and the snapshot taken before it must match the one
        // taken after.
        const QStringList before = everythingBut(kTable);
        const int64_t rows = count(kTable);
        ASSERT_TRUE(appendTyped({c.typing}));
        ASSERT_EQ(count(kTable), rows + 1);
        const int64_t rowid = lastRowId(kTable);
        EXPECT_EQ(stored(kTable, c.typing.field, rowid), c.expected);
        // pic has no control, so its cell stays NULL.
        EXPECT_EQ(stored(kTable, QStringLiteral("pic"), rowid).type, QStringLiteral("null"));
        // id is left empty in these cases, and as a rowid alias it gets the rowid SQLite picks.
        EXPECT_EQ(stored(kTable, QStringLiteral("id"), rowid), (Stored{QStringLiteral("integer"), qlonglong(rowid)}));
        EXPECT_EQ(everythingBut(kTable), before);
        EXPECT_EQ(grid()->currentRowId(), rowid);
        EXPECT_TRUE(errors().empty());
    }
    // Boxes left empty hold empty texts, not NULL.
    EXPECT_EQ(stored(kTable, kOddField, lastRowId(kTable)), (Stored{QStringLiteral("text"), QString()}));
    // An empty text does not convert under the INTEGER affinity of n, so it stays text.
    EXPECT_EQ(stored(kTable, QStringLiteral("n"), lastRowId(kTable)), (Stored{QStringLiteral("text"), QString()}));
}

// The rowid alias takes what is typed, or is left to SQLite when empty; a
// key that is no alias gets the empty text like any other box; with no
// column to name the row takes the defaults.
TEST_F(NewRecordTest, empty_rowid_alias_is_left_to_sqlite)
{
    struct Case {
        QString table;
        std::vector<Typing> typings;
        QString column;
        Stored expected;
    };
    // In order: 100 is typed. The next empty id gets 101, which is max plus one. key_and_blob's
    // empty id gets 1. blobs_only has no column to name, so the row takes the defaults and a is
    // NULL. int_key's k is no alias, so it gets the empty text.
    const Case cases[] = {
        {kTable, {{QStringLiteral("id"), QStringLiteral("100")}}, QStringLiteral("id"),
         {QStringLiteral("integer"), qlonglong(100)}},
        {kTable, {{QStringLiteral("s"), QStringLiteral("x")}}, QStringLiteral("id"),
         {QStringLiteral("integer"), qlonglong(101)}},
        {QStringLiteral("key_and_blob"), {}, QStringLiteral("id"), {QStringLiteral("integer"), qlonglong(1)}},
        {QStringLiteral("blobs_only"), {}, QStringLiteral("a"), {QStringLiteral("null"), QVariant()}},
        {QStringLiteral("int_key"), {{QStringLiteral("v"), QStringLiteral("w")}}, QStringLiteral("k"),
         {QStringLiteral("text"), QString()}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table.toStdString());
        show(c.table);
        const int64_t rows = count(c.table);
        ASSERT_TRUE(appendTyped(c.typings));
        ASSERT_EQ(count(c.table), rows + 1);
        const int64_t rowid = lastRowId(c.table);
        EXPECT_EQ(stored(c.table, c.column, rowid), c.expected);
        EXPECT_EQ(grid()->currentRowId(), rowid);
    }
    EXPECT_TRUE(errors().empty());
}

// Each refusal shows the error dialog; the dialog stays open with
// everything typed and the table is unchanged.
TEST_F(NewRecordTest, refused_insert_keeps_the_dialog_open_with_the_typed_values)
{
    struct Case {
        const char *name;
        QString table;
        std::function<void()> before; // runs with the dialog open
        std::vector<Typing> typings;
        QString content;
    };
    // Drops write permission and reopens the connection so that it sees a read-only file. Root
    // ignores file modes, so query_only refuses the writes instead.
    const auto readOnly = [this] {
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
        window->connection()->close();
        window->connection()->open();
        if (geteuid() == 0) // file modes do not stop root
            window->connection()->execute(QStringLiteral("PRAGMA query_only = 1"));
    };
    // In order: n = -5 breaks n >= 0. 'taken' already exists. pic has no box, so it stays NULL.
    // RAISE(IGNORE) lets the insert succeed while adding no row. The last two break the connection
    // itself.
    const Case cases[] = {
        {"check", QStringLiteral("guarded"), {},
         {{QStringLiteral("a"), QStringLiteral("x")}, {QStringLiteral("n"), QStringLiteral("-5")}},
         QStringLiteral("CHECK constraint failed")},
        {"unique", QStringLiteral("guarded"), {}, {{QStringLiteral("u"), QStringLiteral("taken")}},
         QStringLiteral("UNIQUE constraint failed")},
        {"not null", QStringLiteral("needs_blob"), {}, {{QStringLiteral("name"), QStringLiteral("x")}},
         QStringLiteral("NOT NULL constraint failed")},
        {"ignored by a trigger", QStringLiteral("guarded"), {}, {{QStringLiteral("a"), QStringLiteral("skip")}},
         QStringLiteral("No row was added")},
        {"read-only file", QStringLiteral("guarded"), readOnly, {{QStringLiteral("a"), QStringLiteral("x")}},
         QStringLiteral("readonly")},
        {"closed connection", QStringLiteral("guarded"), [this] { window->connection()->close(); },
         {{QStringLiteral("a"), QStringLiteral("x")}, {QStringLiteral("f"), QStringLiteral("2.5")}},
         QStringLiteral("not open")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        show(c.table);
        const int64_t rows = count(c.table);
        // Prompts are cleared so that errors() counts only this case's prompt.
        ScriptedPrompts().clear();
        ASSERT_TRUE(appendRecord([&](QDialog &dialog) {
            if (c.before)
                c.before();
            for (const Typing &typing : c.typings)
                Type(dialog, typing);
            PressOk(dialog);
            EXPECT_TRUE(dialog.isVisible());
            for (const Typing &typing : c.typings)
                EXPECT_EQ(TextOf(dialog, typing.field), typing.keys);
            // ASSERT returns only from the lambda; appendRecord then rejects the dialog.
            ASSERT_EQ(errors().size(), 1u);
            EXPECT_EQ(errors().front().instruction, QStringLiteral("SQL command error:"));
            EXPECT_TRUE(errors().front().content.contains(c.content)) << errors().front().content.toStdString();
        }));
        EXPECT_EQ(count(c.table), rows);
    }
}

// Number boxes take digits, "-" and (for decimals) the locale's separator
// once, typed or pasted; Enter moves on in every box.
TEST_F(NewRecordTest, number_boxes_take_only_number_keys_of_the_locale)
{
    // The German locale uses the comma as its decimal separator.
    LocaleScope comma(QLocale(QLocale::German, QLocale::Germany));
    show(QStringLiteral("guarded"));
    struct Case {
        const char *field;
        const char *keys;
        const char *pasted;
        const char *shown;
    };
    // n is an INTEGER box: letters, "." and "," are dropped and "-" is kept. In f, "." is not the
    // separator, so "3.5" shows "35", and a second comma is dropped. b takes the digit only. A
    // paste holding letters, or a second separator, is refused whole, while "-42" is taken. The
    // text box a filters nothing.
    const Case cases[] = {
        {"n", "12ab-3.4,5", "", "12-345"},
        {"f", "3.5", "", "35"},
        {"f", "1,2,3x-", "", "1,23-"},
        {"c", "-7,25", "", "-7,25"},
        {"b", "1x", "", "1"},
        {"n", "1", "2abc", "1"},
        {"n", "1", "-42", "1-42"},
        {"f", "1,5", "9,9", "1,5"},
        {"a", "x,y.z", "", "x,y.z"},
    };
    // The fields in layout order; Enter in each box must move focus to the next.
    const std::vector<QString> order = {QStringLiteral("a"), QStringLiteral("n"), QStringLiteral("u"),
                                        QStringLiteral("f"), QStringLiteral("c"), QStringLiteral("b")};
    ASSERT_TRUE(appendRecord([&](QDialog &dialog) {
        for (const Case &c : cases) {
            auto *box = dialog.findChild<QLineEdit *>(QString::fromUtf8(c.field));
            ASSERT_TRUE(box) << c.field;
            box->clear();
            Type(dialog, {box->objectName(), QString::fromUtf8(c.keys), QString::fromUtf8(c.pasted)});
            EXPECT_EQ(box->text(), QString::fromUtf8(c.shown)) << c.field << " " << c.keys << " " << c.pasted;
        }
        for (size_t i = 0; i + 1 < order.size(); ++i) {
            dialog.findChild<QWidget *>(order[i])->setFocus();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            EXPECT_EQ(QApplication::focusWidget(), dialog.findChild<QWidget *>(order[i + 1])) << order[i].toStdString();
            EXPECT_TRUE(dialog.isVisible());
        }
    }));
    // That dialog was cancelled, so no row was added.
    EXPECT_EQ(count(QStringLiteral("guarded")), 1);

    // "3,5" in a comma locale is the number 3.5.
    ASSERT_TRUE(appendTyped({{QStringLiteral("f"), QStringLiteral("3,5")},
                             {QStringLiteral("c"), QStringLiteral("-0,25")},
                             {QStringLiteral("n"), QStringLiteral("7")}}));
    const int64_t rowid = lastRowId(QStringLiteral("guarded"));
    // The comma is read as the decimal point, giving a real 3.5, while n stays an integer.
    EXPECT_EQ(stored(QStringLiteral("guarded"), QStringLiteral("f"), rowid), (Stored{QStringLiteral("real"), 3.5}));
    EXPECT_EQ(stored(QStringLiteral("guarded"), QStringLiteral("c"), rowid), (Stored{QStringLiteral("real"), -0.25}));
    EXPECT_EQ(stored(QStringLiteral("guarded"), QStringLiteral("n"), rowid),
              (Stored{QStringLiteral("integer"), qlonglong(7)}));
}

// A whole number beyond a double's precision lands whole in a MONEY column
// (numeric affinity keeps it an integer) and as SQLite rounds it in a REAL one.
TEST_F(NewRecordTest, whole_numbers_in_decimal_boxes_keep_every_digit)
{
    show(QStringLiteral("guarded"));
    // 9007199254740993 is 2^53 + 1, which no double holds. CURRENCY's numeric affinity keeps it an
    // integer, while REAL rounds it to 2^53.
    ASSERT_TRUE(appendTyped({{QStringLiteral("c"), QStringLiteral("9007199254740993")},
                             {QStringLiteral("f"), QStringLiteral("9007199254740993")}}));
    const int64_t rowid = lastRowId(QStringLiteral("guarded"));
    EXPECT_EQ(stored(QStringLiteral("guarded"), QStringLiteral("c"), rowid),
              (Stored{QStringLiteral("integer"), qlonglong(9007199254740993LL)}));
    EXPECT_EQ(stored(QStringLiteral("guarded"), QStringLiteral("f"), rowid),
              (Stored{QStringLiteral("real"), 9007199254740992.0}));
}

// The local time zone for one test.
class TimeZoneScope {
public:
    // The old TZ and whether it was set at all are captured in the initializer list, before the
    // body replaces TZ. tzset makes the C library read the new zone.
    explicit TimeZoneScope(const QByteArray &zone) : m_previous(qgetenv("TZ")), m_had(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~TimeZoneScope()
    {
        // An unset TZ and an empty one are told apart, so the environment goes back exactly as it
        // was.
        if (m_had)
            qputenv("TZ", m_previous);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray m_previous;
    bool m_had;
};

// Dates long past and the hour a local clock change skips are picked and
// stored as shown, not moved to the box's limits or the next valid time.
TEST_F(NewRecordTest, date_boxes_keep_old_dates_and_times_a_clock_change_skips)
{
    // Berlin's clocks skip from 02:00 to 03:00 on 2024-03-31, so 02:30:15 does not exist there.
    // The UTC picks are rebuilt with each box's spec by Type.
    TimeZoneScope berlin("Europe/Berlin");
    show(kTable);
    const std::vector<Typing> typings = {
        {QStringLiteral("born"), {}, {}, QDateTime(QDate(1700, 1, 31), QTime(0, 0), Qt::UTC)},
        {QStringLiteral("stamp"), {}, {}, QDateTime(QDate(2024, 3, 31), QTime(2, 30, 15), Qt::UTC)},
    };
    ASSERT_TRUE(appendRecord([&](QDialog &dialog) {
        // Enter moves on from each date box, as from the text boxes.
        const QStringList order = {QStringLiteral("born"), QStringLiteral("stamp"), QStringLiteral("at"), kOddField};
        for (qsizetype i = 0; i + 1 < order.size(); ++i) {
            dialog.findChild<QWidget *>(order[i])->setFocus();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            EXPECT_EQ(QApplication::focusWidget(), dialog.findChild<QWidget *>(order[i + 1])) << order[i].toStdString();
        }
        for (const Typing &typing : typings)
            Type(dialog, typing);
        PressOk(dialog);
        // A hidden dialog means the insert was accepted.
        EXPECT_FALSE(dialog.isVisible());
    }));
    const int64_t rowid = lastRowId(kTable);
    EXPECT_EQ(stored(kTable, QStringLiteral("born"), rowid), (Stored{QStringLiteral("text"), QStringLiteral("1700-01-31")}));
    EXPECT_EQ(stored(kTable, QStringLiteral("stamp"), rowid),
              (Stored{QStringLiteral("text"), QStringLiteral("2024-03-31 02:30:15")}));
}

TEST_F(NewRecordTest, does_nothing_without_an_open_table)
{
    // Only the "Tables" node is selected, so no table is open.
    click({QStringLiteral("Tables")});
    EXPECT_FALSE(enabled("actNewRec"));
    // Calling the entry point directly with this table also refuses and returns false.
    EXPECT_FALSE(NewRecord(window, window->connection(), nullptr, kTable));
    // The action is disabled, so no dialog comes and appendRecord reports false.
    EXPECT_FALSE(appendRecord([](QDialog &) {}));
}

} // namespace
} // namespace tessaly::test
