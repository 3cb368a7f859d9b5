// A table defined in the editor with awkward names and texts goes through
// the model file, the script and the sqlite3 shell intact.
#include "model_file.h"
#include "table_editor_fixture.h"

#include <QProcess>
#include <QTemporaryDir>
#include <sqlite3.h>

namespace tessaly::test {
namespace {

struct ColumnInfo {
    QString name;
    QString type;
    int notNull = 0;
    QString defaultValue;
    int primaryKey = 0;
    friend bool operator==(const ColumnInfo &, const ColumnInfo &) = default;
};

// gtest uses this to print a column when a comparison fails.
void PrintTo(const ColumnInfo &column, std::ostream *out)
{
    *out << column.name.toStdString() << ' ' << column.type.toStdString() << " notnull=" << column.notNull
         << " default=" << column.defaultValue.toStdString() << " pk=" << column.primaryKey;
}

QString Text(sqlite3_stmt *statement, int column)
{
    // sqlite3_column_text gives null for an SQL NULL, which becomes a null QString, as with a
    // column that has no default.
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
    return text ? QString::fromUtf8(text) : QString();
}

// pragma table_info of the table, and the rows of the table as "a|b".
std::vector<ColumnInfo> TableInfo(const QString &path, const QString &table, QStringList *rows)
{
    std::vector<ColumnInfo> columns;
    sqlite3 *db = nullptr;
    // The database is opened read only; if that fails, the result is an empty list and rows is
    // left as it was.
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return columns;
    }
    sqlite3_stmt *statement = nullptr;
    // The table name is bound as a parameter, so its quotes and angle brackets need no escaping in
    // this query.
    sqlite3_prepare_v2(db, "SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?1)", -1, &statement,
                       nullptr);
    const QByteArray name = table.toUtf8();
    sqlite3_bind_text(statement, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        columns.push_back({Text(statement, 0), Text(statement, 1), sqlite3_column_int(statement, 2), Text(statement, 3),
                           sqlite3_column_int(statement, 4)});
    }
    sqlite3_finalize(statement);
    // The row query must carry the name in its SQL text, so the name is double-quoted with each
    // inner quote doubled: Odd "Täble" <b> becomes "Odd ""Täble"" <b>".
    const QByteArray select = "SELECT * FROM \"" + QByteArray(name).replace("\"", "\"\"") + '"';
    sqlite3_prepare_v2(db, select.constData(), -1, &statement, nullptr);
    while (statement && sqlite3_step(statement) == SQLITE_ROW) {
        QStringList cells;
        for (int column = 0; column < sqlite3_column_count(statement); ++column)
            cells.append(Text(statement, column));
        rows->append(cells.join(u'|'));
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return columns;
}

FieldDialogDriver::Action DefineField(const QString &name, const QString &type, int length, const QString &defaultValue,
                                      const QString &note)
{
    return [=](FieldDialogPage &page) {
        // setText goes around the key filter, so characters the filter would refuse still reach
        // the field name.
        page.name()->setText(name); // pasted: the key filter does not see it
        EXPECT_TRUE(page.chooseType(type)) << type.toStdString();
        // Length is filled in only when positive; INTEGER and REAL are left with the dialog's own
        // length.
        if (length > 0)
            page.retype(page.length(), length);
        page.defaultValue()->setText(defaultValue);
        page.note()->setText(note);
        page.pressOk();
    };
}

TEST_F(TableEditorTest, odd_names_and_texts_reach_the_model_file_the_script_and_the_database_intact)
{
    const QString tableName = QStringLiteral("Odd \"Täble\" <b>");
    const QString comment = QStringLiteral("Ünïcode */ <b>not bold</b> 'quoted'");
    // The table starts with no fields, so all three are defined through the field dialog.
    Ttable *table = addTable(QStringLiteral("NEW_TABLE"), {});
    const bool confirmed = runEditor(*table, 0, [&](Tfmodtable &editor) {
        FieldDialogDriver fields(std::vector<FieldDialogDriver::Action>{
            DefineField(QStringLiteral("Id"), QStringLiteral("INTEGER"), 0, QString(), QStringLiteral("key */ here")),
            DefineField(QStringLiteral("naïve \"q\""), QStringLiteral("VARCHAR"), 40, QStringLiteral("it's"),
                        QStringLiteral("ends */ then /* starts")),
            DefineField(QStringLiteral("<b>Price</b>"), QStringLiteral("REAL"), 0, QStringLiteral("1.5"), QString()),
        });
        // Each trigger opens the field dialog, which uses the next DefineField action.
        for (int i = 0; i < 3; ++i)
            action(editor, "actAddField")->trigger();
        EXPECT_EQ(fields.handled(), 3);
        child<QLineEdit>(editor, "eTableName")->setText(tableName);
        child<QLineEdit>(editor, "mcomment")->setText(comment);

        ModalDriver<TfData> record([](TfData &dialog) {
            dialog.box(0)->setText(QStringLiteral("1"));
            dialog.box(1)->setText(QStringLiteral("O'Brien \"*/\""));
            dialog.box(2)->setText(QStringLiteral("2"));
            dialog.accept();
        });
        action(editor, "actAddRec")->trigger();
        EXPECT_TRUE(record.ran());
        pressOk(editor);
    });
    ASSERT_TRUE(confirmed);

    // Through the model file and back.
    QStringList cut;
    // ModelBytes reports into cut, and the list must come back empty here.
    const QByteArray bytes = ModelBytes(model, &cut);
    EXPECT_TRUE(cut.isEmpty());
    Tmodel reread;
    ASSERT_TRUE(ReadModelBytes(bytes, reread).read);
    ASSERT_EQ(reread.tables().size(), 1u);
    const Ttable &copy = *reread.tables().front();
    EXPECT_EQ(copy.name, tableName);
    EXPECT_EQ(copy.comment, comment);
    ASSERT_EQ(copy.fields.size(), 3u);
    EXPECT_EQ(copy.fields[1].item.Name, QStringLiteral("naïve \"q\""));
    EXPECT_EQ(copy.fields[1].item.Note, QStringLiteral("ends */ then /* starts"));

    // Through the script and the sqlite3 shell.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString database = folder.filePath(QStringLiteral("odd.db3"));
    QProcess shell;
    // With -bail the shell stops at the first failing statement, so a broken statement makes the
    // exit code nonzero.
    shell.start(QStringLiteral(SQLITE3_SHELL), {QStringLiteral("-bail"), database});
    ASSERT_TRUE(shell.waitForStarted());
    shell.write(ScriptText(reread).toUtf8());
    shell.closeWriteChannel();
    ASSERT_TRUE(shell.waitForFinished());
    EXPECT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();

    QStringList rows;
    const std::vector<ColumnInfo> expected = {
        {QStringLiteral("Id"), QStringLiteral("INTEGER"), 0, QString(), 0},
        {QStringLiteral("naïve \"q\""), QStringLiteral("VARCHAR(40)"), 0, QStringLiteral("'it''s'"), 0},
        // A number default stays a number.
        {QStringLiteral("<b>Price</b>"), QStringLiteral("REAL"), 0, QStringLiteral("1.5"), 0},
    };
    EXPECT_EQ(TableInfo(database, tableName, &rows), expected);
    EXPECT_EQ(rows, QStringList{QStringLiteral("1|O'Brien \"*/\"|2.0")});
}

} // namespace
} // namespace tessaly::test
