// The field editor ("Edit selected field"), opened from a real manager window
// on a real database and worked through its controls.
#include "field_editor.h"
#include "manager_fixture.h"
#include "modal_driver.h"
#include "qsci.h"
#include "sql_names.h"
#include "sql_panes.h"
#include "sqlite/sqlite_connection.h"
#include "test_support.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cstring>
#include <sqlite3.h>

namespace tessaly::test {
namespace {

// Both names hold double quotes and blanks, so every statement that names them must quote them.
const QString kTable = QStringLiteral("my \"t\" table");
const QString kOddField = QStringLiteral("odd \"name\" x");
// Field indexes of the table's columns, in the order the grid shows them.
enum Field { S, M, I, R, D, DT, Odd, B };

// The edited table gets rows 1 and 2. Table t exists so that an injected DROP TABLE t would show
// as missing cells in a snapshot.
const QString kScript = QStringLiteral(
    "CREATE TABLE \"my \"\"t\"\" table\" (s VARCHAR(40), m TEXT, i INTEGER, r REAL, d DATE, dt DATETIME,"
    " \"odd \"\"name\"\" x\" VARCHAR(20), b BLOB);"
    "INSERT INTO \"my \"\"t\"\" table\" VALUES ('one', 'memo one', 7, 2.5, '2024-01-31', '2024-01-31 10:20:30',"
    " 'odd one', x'00ff');"
    "INSERT INTO \"my \"\"t\"\" table\" VALUES ('two', 'memo two', 8, 3.5, '2024-02-01', '2024-02-01 11:21:31',"
    " 'odd two', x'01');"
    "CREATE TABLE t (k); INSERT INTO t VALUES (1);");

// Runs sql on the database file through a connection of its own.
void Exec(const QString &path, const QString &sql)
{
    sqlite3 *db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    char *error = nullptr;
    // The SQLite message is printed on failure; nothing is returned, and open errors are not
    // checked.
    EXPECT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// A stored value written so that equal texts mean equal values: the storage
// class, then the integer, every bit of the real, or the bytes.
QString Encoded(sqlite3_stmt *statement, int column)
{
    // The storage class decides the prefix, so integer 7, real 7.0 and text '7' never compare
    // equal.
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER: return QStringLiteral("integer %1").arg(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT: {
        const double real = sqlite3_column_double(statement, column);
        uint64_t bits = 0;
        // The real's raw bits go into the text, padded to 16 hex digits, so reals that differ only
        // in their last bit, or in the sign of zero, differ here too.
        std::memcpy(&bits, &real, sizeof bits);
        return QStringLiteral("real %1 (%2)").arg(bits, 16, 16, QLatin1Char('0')).arg(real, 0, 'g', 17);
    }
    case SQLITE_NULL: return QStringLiteral("null");
    // TEXT and BLOB are both read as raw bytes and hex-encoded, so line breaks and non-UTF-8 bytes
    // compare exactly.
    default: {
        const auto *bytes = static_cast<const char *>(sqlite3_column_blob(statement, column));
        const QByteArray value(bytes, sqlite3_column_bytes(statement, column));
        const bool text = sqlite3_column_type(statement, column) == SQLITE_TEXT;
        return (text ? QStringLiteral("text ") : QStringLiteral("blob ")) + QString::fromLatin1(value.toHex());
    }
    }
}

// Binds the value into SELECT ?1 on a throwaway in-memory database and encodes the result like a
// stored cell, so an expected SqlValue compares straight with a snapshot line. SQLITE_TRANSIENT
// makes SQLite copy the bytes. A Null value is left unbound, which SQLite reads as NULL.
QString Encoded(const SqlValue &value)
{
    sqlite3 *db = nullptr;
    sqlite3_open(":memory:", &db);
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT ?1", -1, &statement, nullptr);
    switch (value.type) {
    case SqlValue::Integer: sqlite3_bind_int64(statement, 1, value.integer); break;
    case SqlValue::Float: sqlite3_bind_double(statement, 1, value.real); break;
    case SqlValue::Text: sqlite3_bind_text(statement, 1, value.bytes.constData(), int(value.bytes.size()), SQLITE_TRANSIENT); break;
    case SqlValue::Blob: sqlite3_bind_blob(statement, 1, value.bytes.constData(), int(value.bytes.size()), SQLITE_TRANSIENT); break;
    case SqlValue::Null: break;
    }
    sqlite3_step(statement);
    const QString encoded = Encoded(statement, 0);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return encoded;
}

// Every cell of every table, one line each: "table/rowid/column: value".
QStringList Snapshot(const QString &path)
{
    QStringList cells;
    sqlite3 *db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    QStringList tables;
    sqlite3_stmt *names = nullptr;
    // Tables are listed by name, so snapshots of the same database come out in the same table
    // order.
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", -1, &names, nullptr);
    while (sqlite3_step(names) == SQLITE_ROW)
        tables << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(names, 0)));
    sqlite3_finalize(names);
    for (const QString &table : std::as_const(tables)) {
        sqlite3_stmt *rows = nullptr;
        // The name is quoted because kTable holds double quotes. Column 0 is the rowid, which the
        // loop below skips as a cell.
        const QByteArray sql = ("SELECT rowid, * FROM " + QuoteIdentifier(table)).toUtf8();
        sqlite3_prepare_v2(db, sql.constData(), -1, &rows, nullptr);
        while (sqlite3_step(rows) == SQLITE_ROW) {
            for (int column = 1; column < sqlite3_column_count(rows); ++column) {
                cells << QStringLiteral("%1/%2/%3: %4")
                             .arg(table)
                             .arg(sqlite3_column_int64(rows, 0))
                             .arg(QString::fromUtf8(sqlite3_column_name(rows, column)), Encoded(rows, column));
            }
        }
        sqlite3_finalize(rows);
    }
    sqlite3_close(db);
    return cells;
}

// before with the cell of rowid and column in the edited table holding value.
QStringList WithCell(QStringList before, int64_t rowid, const QString &column, const SqlValue &value)
{
    // The prefix ends in the column and ": ", so rowid 1 never matches rowid 10's cells. If no
    // cell matches, the list is returned unchanged.
    const QString prefix = QStringLiteral("%1/%2/%3: ").arg(kTable).arg(rowid).arg(column);
    for (QString &cell : before) {
        if (cell.startsWith(prefix))
            cell = prefix + Encoded(value);
    }
    return before;
}

using EditorDriver = ModalDriver<TfEditField>;

void PressOk(TfEditField &editor)
{
    // "bok" is the OK button's object name.
    editor.findChild<QPushButton *>(QStringLiteral("bok"))->click();
}

QWidget *ValueControl(TfEditField &editor)
{
    QWidget *control = editor.findChild<QWidget *>(QStringLiteral("eValue"));
    // The control found by name must be the one the editor reports.
    EXPECT_EQ(control, editor.valueControl());
    return control;
}

// Replaces the control's text as a user would: key by key, or as one paste
// for long texts.
void Retype(TfEditField &editor, const QString &text)
{
    QWidget *control = ValueControl(editor);
    control->setFocus();
    // A line box is cleared with Delete and typed key by key, so its input filters apply; the memo
    // gets the whole text in one replacement.
    if (auto *edit = qobject_cast<QLineEdit *>(control)) {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    } else if (auto *memo = qobject_cast<QsciScintilla *>(control)) {
        memo->selectAll();
        memo->replaceSelectedText(text);
    } else {
        ADD_FAILURE() << "no text box";
    }
}

void PickDateTime(TfEditField &editor, const QDateTime &at)
{
    auto *box = qobject_cast<QDateTimeEdit *>(ValueControl(editor));
    ASSERT_TRUE(box);
    box->setFocus();
    // Sets the date-time directly instead of typing it.
    box->setDateTime(at);
}

class FieldEditorTest : public ManagerFixture {
protected:
    void SetUp() override
    {
        // Each test starts with the window connected to a new fields.db3 and the grid showing
        // kTable.
        ManagerFixture::SetUp();
        path = makeDatabase(QStringLiteral("fields.db3"), kScript);
        connectTo(path);
        showTable();
    }

    void showTable() { click({QStringLiteral("Tables"), kTable}); }

    QString columnName(int field) const
    {
        return grid()->model()->headerData(field, Qt::Horizontal, Qt::DisplayRole).toString();
    }

    void selectCell(int64_t rowid, int field)
    {
        // showRow moves the grid to the row, then the current index moves to field in that same
        // row; the events are processed between steps so the view catches up.
        grid()->showRow(rowid);
        ProcessEvents();
        grid()->setCurrentIndex(grid()->model()->index(grid()->currentIndex().row(), field));
        ProcessEvents();
        ASSERT_EQ(grid()->currentRowId(), rowid);
    }

    // Puts stored (an SQL expression) into the cell behind the window's back
    // and shows the table again.
    void store(int64_t rowid, int field, const QString &stored)
    {
        // stored is spliced in as SQL, so expressions such as printf(...) or x'...' are evaluated
        // by SQLite. Because Exec writes through another connection, showTable reloads the grid.
        Exec(path, QStringLiteral("UPDATE %1 SET %2 = %3 WHERE rowid = %4")
                       .arg(QuoteIdentifier(kTable), QuoteIdentifier(columnName(field)), stored)
                       .arg(rowid));
        showTable();
    }

    // Runs "Edit selected field" on the cell; true when the editor closed
    // by itself (OK or Cancel).
    bool editCell(int64_t rowid, int field, const EditorDriver::Script &action)
    {
        selectCell(rowid, field);
        EditorDriver driver(action);
        // "actEditRec" is the action behind "Edit selected field"; the driver runs action inside
        // the modal editor.
        run("actEditRec");
        EXPECT_TRUE(driver.ran());
        // False also when the editor never appeared.
        return driver.ran() && !driver.leftOpen();
    }

    QString path;
};

struct TypedCase {
    const char *what;
    int field;
    QString stored; // an SQL expression put into the cell first, or empty
    // Runs with the editor open; OK is pressed afterwards.
    std::function<void(TfEditField &)> type;
    SqlValue expected;
};

TEST_F(FieldEditorTest, typed_values_land_exactly_and_nothing_else_changes)
{
    // otherMegabyte differs from the stored megabyte only in its first and last characters, and
    // the last is a single quote.
    const QString megabyte(1 << 20, u'q');
    QString otherMegabyte = megabyte;
    otherMegabyte[0] = u'Q';
    otherMegabyte[otherMegabyte.size() - 1] = u'\'';
    // Builds a script that retypes text into the value box.
    auto typed = [](const QString &text) { return [text](TfEditField &e) { Retype(e, text); }; };
    // Cases share row 1 and run in order, so each before-snapshot is taken after the previous
    // case's write.
    const TypedCase cases[] = {
        {"injection", S, {}, typed(QStringLiteral("'); DROP TABLE t; --")),
         SqlValue::fromText(QStringLiteral("'); DROP TABLE t; --"))},
        {"quotes", S, {}, typed(QStringLiteral("it's \"quoted\" ''twice''")),
         SqlValue::fromText(QStringLiteral("it's \"quoted\" ''twice''"))},
        {"largest integer", I, {}, typed(QStringLiteral("9223372036854775807")),
         SqlValue::fromInteger(std::numeric_limits<int64_t>::max())},
        {"smallest integer", I, {}, typed(QStringLiteral("-9223372036854775808")),
         SqlValue::fromInteger(std::numeric_limits<int64_t>::min())},
        {"1e308", R, {}, typed(QStringLiteral("1e308")), SqlValue::fromReal(1e308)},
        // A REAL column keeps a zero as 0.0 whatever its sign; still a real.
        {"-0.0", R, {}, typed(QStringLiteral("-0.0")), SqlValue::fromReal(0.0)},
        {"full precision", R, {}, typed(QStringLiteral("0.30000000000000004")),
         SqlValue::fromReal(0.30000000000000004)},
        {"date", D, {}, [](TfEditField &e) { PickDateTime(e, QDateTime(QDate(2024, 2, 29), QTime(), Qt::UTC)); },
         SqlValue::fromText(QStringLiteral("2024-02-29"))},
        {"date-time", DT, {},
         [](TfEditField &e) { PickDateTime(e, QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58), Qt::UTC)); },
         SqlValue::fromText(QStringLiteral("2024-02-29 23:59:58"))},
        // An emptied number box clears the value.
        {"emptied integer", I, QStringLiteral("7"), typed(QString()), SqlValue()},
        {"emptied real", R, QStringLiteral("2.5"), typed(QString()), SqlValue()},
        {"odd field name", Odd, {}, typed(QStringLiteral("x \"y\" 'z'")),
         SqlValue::fromText(QStringLiteral("x \"y\" 'z'"))},
        {"megabyte", M, QStringLiteral("printf('%.*c', 1048576, 'q')"), typed(otherMegabyte),
         SqlValue::fromText(otherMegabyte)},
        // The multi-line box keeps the text's line breaks and adds the same.
        {"line breaks", M, QStringLiteral("'a' || char(13, 10) || 'b'"),
         [](TfEditField &e) {
             // Ctrl+End moves the caret past the stored "a\r\nb", so c joins b's line and Return
             // starts a new line.
             auto *memo = qobject_cast<QsciScintilla *>(ValueControl(e));
             ASSERT_TRUE(memo);
             memo->setFocus();
             QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
             QTest::keyClicks(memo, QStringLiteral("c"));
             QTest::keyClick(memo, Qt::Key_Return);
             QTest::keyClicks(memo, QStringLiteral("d"));
         },
         SqlValue::fromText(QStringLiteral("a\r\nbc\r\nd"))},
    };
    for (const TypedCase &c : cases) {
        SCOPED_TRACE(c.what);

        // An empty stored means the cell keeps whatever the earlier cases left.
        if (!c.stored.isEmpty())
            store(1, c.field, c.stored);
        const QStringList before = Snapshot(path);
        EXPECT_TRUE(editCell(1, c.field, [&](TfEditField &e) {
            c.type(e);
            PressOk(e);
        }));
        // Only the edited cell may change, and it must hold the exact storage class and value.
        EXPECT_EQ(Snapshot(path), WithCell(before, 1, columnName(c.field), c.expected));
        // A successful edit shows no prompt.
        EXPECT_TRUE(ScriptedPrompts().records().empty());
    }
}

struct UnchangedCase {
    int field;
    QString stored; // SQL expression
    ValueBox box;
    // "*" skips the text check, as for a blob whose text is not compared.
    QString shown; // the control's text; "*" for not checked
};

TEST_F(FieldEditorTest, ok_on_an_untouched_value_keeps_it_exactly_as_stored)
{
    const QString sixty(60, u'w');
    // The box follows the stored value as well as the column: text or 2.5 in the INTEGER column
    // gets a line box, a full date-time in the DATE column stays text, 60 characters in
    // VARCHAR(40) are shown whole, and CR LF in a VARCHAR brings up the memo.
    const UnchangedCase cases[] = {
        {I, QStringLiteral("'abc'"), ValueBox::Line, QStringLiteral("abc")},
        {I, QStringLiteral("9223372036854775807"), ValueBox::Whole, QStringLiteral("9223372036854775807")},
        {I, QStringLiteral("2.5"), ValueBox::Line, QStringLiteral("2.5")},
        {I, QStringLiteral("NULL"), ValueBox::Whole, QString()},
        {R, QStringLiteral("0.1 + 0.2"), ValueBox::Real, QStringLiteral("0.30000000000000004")},
        {R, QStringLiteral("1e308"), ValueBox::Real, QStringLiteral("1e+308")},
        {R, QStringLiteral("'n/a'"), ValueBox::Line, QStringLiteral("n/a")},
        {D, QStringLiteral("'2024-01-31 10:00:00'"), ValueBox::Line, QStringLiteral("2024-01-31 10:00:00")},
        {D, QStringLiteral("2460000.5"), ValueBox::Line, QStringLiteral("2460000.5")},
        {D, QStringLiteral("NULL"), ValueBox::Line, QString()},
        {D, QStringLiteral("'0099-12-31'"), ValueBox::Line, QStringLiteral("0099-12-31")},
        {DT, QStringLiteral("'2024-01-31T10:00:00.123'"), ValueBox::Line, QStringLiteral("2024-01-31T10:00:00.123")},
        {DT, QStringLiteral("'2024-01-31 10:00:00'"), ValueBox::DateTime, QStringLiteral("2024-01-31 10:00:00")},
        {DT, QStringLiteral("'2024-01-31'"), ValueBox::Line, QStringLiteral("2024-01-31")},
        {S, QStringLiteral("'%1'").arg(sixty), ValueBox::Line, sixty},
        {S, QStringLiteral("'a' || char(13, 10) || 'b'"), ValueBox::Memo, QStringLiteral("a\r\nb")},
        {M, QStringLiteral("printf('%.*c', 1048576, 'q')"), ValueBox::Memo, QString(1 << 20, u'q')},
        {M, QStringLiteral("NULL"), ValueBox::Memo, QString()},
        {Odd, QStringLiteral("x'0001ff'"), ValueBox::Line, QStringLiteral("*")},
    };
    for (const UnchangedCase &c : cases) {
        SCOPED_TRACE(c.stored.left(40).toStdString());
        store(1, c.field, c.stored);
        const QStringList before = Snapshot(path);
        EXPECT_TRUE(editCell(1, c.field, [&](TfEditField &e) {
            EXPECT_EQ(e.box(), c.box);
            if (c.shown != QLatin1String("*")) {
                EXPECT_EQ(e.valueText(), c.shown);
            }
            PressOk(e);
        }));
        // Pressing OK without an edit must leave every cell's storage class and bytes as they
        // were.
        EXPECT_EQ(Snapshot(path), before);
    }
}

TEST_F(FieldEditorTest, typing_in_the_memo_stops_at_the_field_size_but_loaded_text_stays_whole)
{
    // m is TEXT: strings of 4096 characters.
    const QString smile = QStringLiteral("\U0001F600");
    // stored is the count of 'a's already in the cell; the memo takes 4096 characters.
    const struct {
        int stored;
        QString typed;
        QString kept; // what is added at the end
        bool pasted;  // else typed key by key
    } cases[] = {
        {4090, QStringLiteral("bcdefghijk"), QStringLiteral("bcdefg"), true},
        {4090, QStringLiteral("bcdefghijk"), QStringLiteral("bcdefg"), false},
        {4095, QStringLiteral("\n\n"), QStringLiteral("\n"), true},
        {4095, smile, QString(), true}, // half a character is not kept
        {5000, QStringLiteral("x"), QString(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        store(1, M, QStringLiteral("printf('%.*c', %1, 'a')").arg(c.stored));
        QString shown;
        // No button is pressed, so editCell reports that the editor did not close by itself.
        EXPECT_FALSE(editCell(1, M, [&](TfEditField &e) {
            auto *memo = qobject_cast<QsciScintilla *>(ValueControl(e));
            ASSERT_TRUE(memo);
            memo->setFocus();
            QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
            if (c.pasted) {
                QApplication::clipboard()->setText(c.typed);
                memo->paste();
            } else {
                QTest::keyClicks(memo, c.typed);
            }
            shown = e.valueText();
        }));
        // For example 4090 stored plus "bcdefghijk" keeps 6 characters, reaching 4096. The smile
        // is two UTF-16 units, and at 4095 neither is kept. At 5000 nothing is added and nothing
        // is cut.
        EXPECT_EQ(shown.size(), c.stored + c.kept.size());
        EXPECT_EQ(shown, QString(c.stored, u'a') + c.kept) << shown.right(12).toStdString();
    }
}

struct FailureCase {
    const char *what;
    // Runs after the value is typed and before OK.
    std::function<void(const QString &path, SqliteConnection *conn)> spoil; // runs while the editor is open
    QString because;                             // part of the error dialog's content
};

TEST_F(FieldEditorTest, a_refused_update_shows_the_error_and_keeps_the_dialog_open_with_the_input)
{
    const FailureCase cases[] = {
        {"row deleted behind the grid",
         [](const QString &file, SqliteConnection *) {
             Exec(file, QStringLiteral("DELETE FROM %1 WHERE rowid = 1").arg(QuoteIdentifier(kTable)));
         },
         QStringLiteral("No row was changed")},
        {"read-only database",
         [](const QString &, SqliteConnection *conn) { conn->execute(QStringLiteral("PRAGMA query_only = 1")); },
         QStringLiteral("readonly")},
        {"closed connection", [](const QString &, SqliteConnection *conn) { conn->close(); },
         QStringLiteral("not open")},
    };
    for (const FailureCase &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case damages the row or the connection, so it gets a new database and window.
        TearDown();
        SetUp();
        bool stayedOpen = false;
        QString kept;
        EXPECT_FALSE(editCell(1, S, [&](TfEditField &e) {
            Retype(e, QStringLiteral("typed value"));
            c.spoil(path, window->connection());
            PressOk(e);
            // The script resumes after OK's error prompt, so the dialog's visibility and text can
            // still be read.
            stayedOpen = e.isVisible();
            kept = e.valueText();
        }));
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(kept, QStringLiteral("typed value"));
        ASSERT_EQ(ScriptedPrompts().records().size(), 1u);
        EXPECT_EQ(ScriptedPrompts().records().back().kind, QStringLiteral("error"));
        EXPECT_EQ(ScriptedPrompts().records().back().instruction, QStringLiteral("SQL command error:"));
        EXPECT_TRUE(ScriptedPrompts().records().back().content.contains(c.because))
            << ScriptedPrompts().records().back().content.toStdString();
        // The typed value reached no row.
        EXPECT_EQ(rowsOf(path, QStringLiteral("SELECT count(*) FROM %1 WHERE s = 'typed value'").arg(QuoteIdentifier(kTable))),
                  QStringList{QStringLiteral("0")});
    }
}

TEST_F(FieldEditorTest, a_rowid_of_no_row_is_an_error_not_a_silent_success)
{
    const QStringList before = Snapshot(path);
    int64_t answer = 0;
    bool stayedOpen = false;
    {
        EditorDriver driver([&](TfEditField &e) {
            Retype(e, QStringLiteral("typed value"));
            PressOk(e);
            stayedOpen = e.isVisible();
        });
        // Called directly with rowid -1, which no row has; the field is S and the shown value
        // "one".
        answer = EditField(window, window->connection(), grid()->rows()->dataset(), kTable, S, -1,
                           SqlValue::fromText(QStringLiteral("one")));
        EXPECT_TRUE(driver.ran());
    }
    // -1 is the answer for no row written.
    EXPECT_EQ(answer, -1);
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(ScriptedPrompts().records().size(), 1u);
    EXPECT_EQ(ScriptedPrompts().records().back().kind, QStringLiteral("error"));
    EXPECT_EQ(Snapshot(path), before);
}

TEST_F(FieldEditorTest, cancel_answers_no_row_and_writes_nothing)
{
    const QStringList before = Snapshot(path);
    EditorDriver driver([](TfEditField &e) {
        Retype(e, QStringLiteral("never written"));
        e.findChild<QPushButton *>(QStringLiteral("bcancel"))->click();
    });
    // Cancel gives the same -1 as a failed write.
    const int64_t answer = EditField(window, window->connection(), grid()->rows()->dataset(), kTable, S, 1,
                                     SqlValue::fromText(QStringLiteral("one")));
    EXPECT_TRUE(driver.ran());
    EXPECT_FALSE(driver.leftOpen());
    EXPECT_EQ(answer, -1);
    EXPECT_EQ(Snapshot(path), before);
}

TEST_F(FieldEditorTest, reals_take_the_locale_decimal_separator_and_the_point)
{
    // The old default is kept so the German one does not leak into later tests.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const std::pair<QString, double> cases[] = {
        {QStringLiteral("2,5"), 2.5},
        {QStringLiteral("-1,25e3"), -1250.0},
        {QStringLiteral("0.75"), 0.75},
        {QStringLiteral("4x,5"), 4.5}, // the box drops what is no part of a number
    };
    for (const auto &[text, expected] : cases) {
        SCOPED_TRACE(text.toStdString());
        const QStringList before = Snapshot(path);
        // Each case overwrites the real in row 1, with the comma or the point as the decimal
        // separator.
        EXPECT_TRUE(editCell(1, R, [&](TfEditField &e) {
            Retype(e, text);
            PressOk(e);
        }));
        EXPECT_EQ(Snapshot(path), WithCell(before, 1, QStringLiteral("r"), SqlValue::fromReal(expected)));
    }
    QLocale::setDefault(previous);
}

TEST_F(FieldEditorTest, the_dialog_names_table_field_and_row)
{
    EXPECT_TRUE(editCell(2, Odd, [](TfEditField &e) {
        // The title has two leading blanks and joins table and field, unquoted, with " . ".
        EXPECT_EQ(e.windowTitle(), QStringLiteral("  edit field: my \"t\" table . odd \"name\" x"));
        EXPECT_EQ(e.findChild<QLabel *>(QStringLiteral("lField"))->text(), kOddField);
        EXPECT_EQ(e.findChild<QLabel *>(QStringLiteral("lRowId"))->text(), QStringLiteral("row ID: 2"));
        EXPECT_EQ(e.valueControl()->pos(), QPoint(16, 24));
        // The value and the rowid are bound as ?1 and ?2; only the identifiers are written into
        // the text, with doubled quotes.
        EXPECT_EQ(e.statement(), QStringLiteral("UPDATE \"my \"\"t\"\" table\" SET \"odd \"\"name\"\" x\" = ?1 "
                                                "WHERE rowid = ?2"));
        PressOk(e);
    }));
    EXPECT_TRUE(editCell(1, M, [](TfEditField &e) {
        EXPECT_EQ(e.box(), ValueBox::Memo);
        // A memo field gets a larger value control and a taller dialog than the one-line boxes.
        EXPECT_EQ(e.valueControl()->size(), QSize(300, 188));
        EXPECT_EQ(e.height(), 256);
        PressOk(e);
    }));
}

TEST_F(FieldEditorTest, a_table_with_a_column_called_rowid_is_updated_by_its_real_rowid)
{
    // Column rowid hides the real rowid, so the statement must use _rowid_. Row 1 holds rowid text
    // '5' and v 1.
    Exec(path, QStringLiteral("CREATE TABLE r (rowid TEXT, v INTEGER); INSERT INTO r VALUES ('5', 1);"
                              "INSERT INTO r VALUES ('1', 2);"));
    // Refresh lets the tree list the table created behind the window's back.
    run("actRefresh");
    click({QStringLiteral("Tables"), QStringLiteral("r")});
    selectCell(1, 1);
    EditorDriver driver([](TfEditField &e) {
        EXPECT_EQ(e.statement(), QStringLiteral("UPDATE r SET v = ?1 WHERE _rowid_ = ?2"));
        Retype(e, QStringLiteral("10"));
        PressOk(e);
    });
    run("actEditRec");
    EXPECT_TRUE(driver.ran());
    // In this table, rowid names the text column, so 5|10 shows the row with real rowid 1 was the
    // one changed.
    EXPECT_EQ(rowsOf(path, QStringLiteral("SELECT rowid, v FROM r ORDER BY _rowid_")),
              (QStringList{QStringLiteral("5|10"), QStringLiteral("1|2")}));
}

TEST_F(FieldEditorTest, enter_moves_on_from_the_one_line_boxes_and_breaks_the_line_in_the_memo)
{
    const std::pair<int, bool> cases[] = {{S, true}, {I, true}, {R, true}, {D, true}, {DT, true}, {M, false}};
    for (const auto &[field, movesOn] : cases) {
        SCOPED_TRACE(field);
        QString before;
        // movesOn is captured by name because structured bindings cannot be captured directly
        // before C++20.
        EXPECT_FALSE(editCell(2, field, [&, movesOn = movesOn](TfEditField &e) {
            QWidget *control = ValueControl(e);
            control->setFocus();
            before = e.valueText();
            // Return goes to whichever widget holds focus, which for the date boxes may be an
            // inner child.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            EXPECT_TRUE(e.isVisible());
            EXPECT_EQ(control->hasFocus(), !movesOn);
            // A one-line box passes focus on and keeps its text; the memo keeps focus and gains a
            // line break. The dialog stays open either way.
            EXPECT_EQ(e.valueText() != before, !movesOn);
        }));
    }
}

TEST_F(FieldEditorTest, enter_and_double_click_on_the_grid_open_the_editor_and_come_back_to_the_cell)
{
    selectCell(2, S);
    EXPECT_TRUE(enabled("actEditRec"));
    {
        EditorDriver driver([](TfEditField &e) {
            EXPECT_EQ(e.findChild<QLabel *>(QStringLiteral("lRowId"))->text(), QStringLiteral("row ID: 2"));
            Retype(e, QStringLiteral("by enter"));
            // From the line box, Return moves focus to OK, and a second Return presses it.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // on to OK
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // OK
        });
        // Return on the grid opens the editor for the current cell.
        QTest::keyClick(grid(), Qt::Key_Return);
        ProcessEvents();
        EXPECT_TRUE(driver.ran());
        EXPECT_FALSE(driver.leftOpen());
    }
    EXPECT_EQ(rowsOf(path, QStringLiteral("SELECT s FROM %1 WHERE rowid = 2").arg(QuoteIdentifier(kTable))),
              QStringList{QStringLiteral("by enter")});
    // After the editor closes, the grid is back on the same row and column and shows the new
    // value.
    EXPECT_EQ(grid()->currentRowId(), 2);
    EXPECT_EQ(grid()->currentIndex().column(), int(S));
    EXPECT_EQ(grid()->currentIndex().data().toString(), QStringLiteral("by enter"));
    EXPECT_TRUE(enabled("actEditRec"));

    selectCell(1, I);
    {
        EditorDriver driver([](TfEditField &e) {
            EXPECT_EQ(e.box(), ValueBox::Whole);
            Retype(e, QStringLiteral("42"));
            PressOk(e);
        });
        const QRect cell = grid()->visualRect(grid()->currentIndex());
        // A double click is a click and then the double-click event.
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        ProcessEvents();
        EXPECT_TRUE(driver.ran());
    }
    // typeof shows the Whole box stored an integer, not text.
    EXPECT_EQ(rowsOf(path, QStringLiteral("SELECT typeof(i), i FROM %1 WHERE rowid = 1").arg(QuoteIdentifier(kTable))),
              QStringList{QStringLiteral("integer|42")});
    EXPECT_EQ(grid()->currentRowId(), 1);
    EXPECT_EQ(grid()->currentIndex().column(), int(I));

    // A BLOB column is the BLOB manager's: Enter opens no field editor.
    selectCell(1, B);
    // The action is disabled while a BLOB cell is current.
    EXPECT_FALSE(enabled("actEditRec"));
    EditorDriver none([](TfEditField &) {}, 300);
    QTest::keyClick(grid(), Qt::Key_Return);
    // Enough wait for a dialog to have opened had Enter started one.
    QTest::qWait(400);
    EXPECT_FALSE(none.ran());
}

} // namespace
} // namespace tessaly::test
