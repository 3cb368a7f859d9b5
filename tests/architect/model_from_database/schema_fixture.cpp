/*
 * Helpers that let the tests build SQLite files and compare schemas as plain text. Exec and Rows
 * each open a database through the sqlite3 C API for a single call and close it again. Snapshot,
 * ForeignKeys and ModelLinks render columns, indexes and references as sorted strings, so that a
 * source database and one built from the model's script can be compared with list equality.
 * CreateFromModel runs the output of CreateScript inside one transaction, and RunRowCase copies a
 * database, seeds rows, then checks a statement's error and a query's answer.
 */
#include "schema_fixture.h"

#include "model.h"
#include "script_gen.h"
#include "test_support.h"

#include <QFile>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace tessaly::test {
namespace {

// A quoted number and the bare number are one default (the column's affinity
// makes it a number); any other literal keeps its quotes, so that the text
// 'CURRENT_TIMESTAMP' differs from the keyword.
QString Unquoted(const QString &text)
{
    // Too short or unquoted input is returned unchanged; "'2.5'" becomes 2.5, while "'abc'" keeps
    // its quotes because "abc" does not parse as a number.
    if (text.size() < 2 || !text.startsWith(u'\'') || !text.endsWith(u'\''))
        return text;
    const QString inner = text.mid(1, text.size() - 2);
    bool number = false;
    inner.toDouble(&number);
    return number ? inner : text;
}

QStringList Tables(const QString &database)
{
    // Internal sqlite_ tables are skipped; the ESCAPE makes the underscore literal rather than a
    // wildcard, and the sort gives a fixed order.
    return Rows(database, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                         "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name"));
}

QString ActionOf(int rule)
{
    static const char *const kActions[] = {"NO ACTION", "CASCADE", "RESTRICT", "SET NULL", "SET DEFAULT"};
    // The rule value indexes the list of names, and any value outside 0 to 4 gives "?".
    return rule >= 0 && rule < 5 ? QString::fromLatin1(kActions[rule]) : QStringLiteral("?");
}

} // namespace

QString EngineLibrary()
{
    return BinDir() + QStringLiteral("/libsqlite3.so");
}

QString Exec(const QString &database, const QString &sql)
{
    sqlite3 *db = nullptr;
    QString error;
    // sqlite3_open creates a file that does not exist, which is how the tests make new databases;
    // the handle is closed on both paths, and an empty result means success.
    if (sqlite3_open(QFile::encodeName(database).constData(), &db) != SQLITE_OK) {
        error = QStringLiteral("cannot open");
    } else {
        char *message = nullptr;
        if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK)
            error = QString::fromUtf8(message ? message : "failed");
        sqlite3_free(message);
    }
    sqlite3_close(db);
    return error;
}

QStringList Rows(const QString &database, const QString &sql)
{
    QStringList rows;
    sqlite3 *db = nullptr;
    sqlite3_stmt *statement = nullptr;
    // The read-only open never creates or writes a file, and a failure comes back as a single
    // "<error> ..." row so that a comparison shows the message.
    if (sqlite3_open_v2(QFile::encodeName(database).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK
        || sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK) {
        rows << QStringLiteral("<error> ") + QString::fromUtf8(sqlite3_errmsg(db));
    } else {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            QStringList values;
            for (int i = 0; i < sqlite3_column_count(statement); ++i)
                values << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, i)));
            rows << values.join(u'|');
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

SchemaSnapshot Snapshot(const QString &database)
{
    SchemaSnapshot snapshot;
    for (const QString &table : Tables(database)) {
        const QString quoted = u'\'' + QString(table).replace(u'\'', QStringLiteral("''")) + u'\'';
        for (const QString &row : Rows(database, QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk "
                                                                 "FROM pragma_table_info(%1)").arg(quoted))) {
            QStringList values = row.split(u'|');
            // Spaces are removed from the type so that "NUMERIC(10, 2)" and "NUMERIC(10,2)"
            // compare equal.
            values[1].remove(u' ');
            values[3] = Unquoted(values[3]);
            snapshot.columns << table + u'.' + values.join(u'|');
        }
        for (const QString &row : Rows(database, QStringLiteral("SELECT name, \"unique\", origin "
                                                                 "FROM pragma_index_list(%1)").arg(quoted))) {
            const QStringList values = row.split(u'|');
            const QString name = u'\'' + QString(values[0]).replace(u'\'', QStringLiteral("''")) + u'\'';
            const QStringList columns =
                Rows(database, QStringLiteral("SELECT name FROM pragma_index_info(%1) ORDER BY seqno").arg(name));
            snapshot.indexes << table + u'|' + values[1] + u'|' + columns.join(u',');
            // Only origin "c", an index made by CREATE INDEX, counts as named; automatic indexes
            // appear only in indexes, as table, uniqueness and ordered columns.
            if (values[2] == QLatin1String("c"))
                snapshot.namedIndexes << values[0];
        }
    }
    // Sorting makes the order in which indexes were created irrelevant to the comparison.
    snapshot.indexes.sort();
    snapshot.namedIndexes.sort();
    return snapshot;
}

QStringList ForeignKeys(const QString &database)
{
    QStringList keys;
    for (const QString &table : Tables(database)) {
        const QString quoted = u'\'' + QString(table).replace(u'\'', QStringLiteral("''")) + u'\'';
        for (const QString &row : Rows(database, QStringLiteral("SELECT \"table\", \"from\", \"to\", seq, on_update, "
                                                                 "on_delete FROM pragma_foreign_key_list(%1)")
                                                     .arg(quoted))) {
            const QStringList values = row.split(u'|');
            QString to = values[2];
            // A REFERENCES clause without a column, such as "REFERENCES orders", gives an empty
            // "to"; it is resolved to the parent's primary-key column at position seq + 1, so
            // order_lines.order_id becomes orders(id).
            if (to.isEmpty()) {
                const QString parent = u'\'' + QString(values[0]).replace(u'\'', QStringLiteral("''")) + u'\'';
                to = Rows(database, QStringLiteral("SELECT name FROM pragma_table_info(%1) WHERE pk = %2")
                                        .arg(parent)
                                        .arg(values[3].toInt() + 1))
                         .value(0);
            }
            keys << QStringLiteral("%1(%2)->%3(%4) %5 %6").arg(table, values[1], values[0], to, values[4], values[5]);
        }
    }
    keys.sort();
    return keys;
}

QStringList ForeignKeysAsRead(const QString &database)
{
    QStringList keys = ForeignKeys(database);
    // The leading space limits the replacement to the action words themselves.
    keys.replaceInStrings(QStringLiteral(" NO ACTION"), QStringLiteral(" RESTRICT"));
    keys.sort();
    return keys;
}

QStringList ModelLinks(const Tmodel &model)
{
    QStringList links;
    for (const auto &link : model.links().items()) {
        const Ttable *master = model.findTable(link->masterTableId);
        const Ttable *slave = model.findTable(link->slaveTableId);
        for (const Tlink_pair &pair : link->pairs) {
            // Pairs that are not used carry no columns and are skipped.
            if (!pair.used())
                continue;
            links << QStringLiteral("%1(%2)->%3(%4) %5 %6")
                         .arg(slave->name, slave->fieldName(pair.slaveField), master->name,
                              master->fieldName(pair.masterField), ActionOf(pair.updateRule),
                              ActionOf(pair.deleteRule));
        }
    }
    links.sort();
    return links;
}

QString CreateFromModel(const Tmodel &model, const QString &target)
{
    QStringList lines;
    CreateScript(model, model.databaseName(), lines);
    // The target is removed first, so the script builds a fresh file rather than adding to an old
    // one.
    QFile::remove(target);
    // One transaction, as database creation runs it: a file sync per statement is slow.
    return Exec(target, QStringLiteral("BEGIN;\n") + lines.join(u'\n') + QStringLiteral("\nCOMMIT;"));
}

void RunRowCase(const QString &database, const QString &copy, const char *rows, const RowCase &c, const QString &prefix)
{
    QFile::remove(copy);
    ASSERT_TRUE(QFile::copy(database, copy));
    ASSERT_EQ(Exec(copy, QString::fromUtf8(rows)), QString());
    const QString error = Exec(copy, prefix + QString::fromUtf8(c.statement));
    // An empty expected error means the statement must succeed; otherwise the engine's message
    // must contain the expected text.
    if (*c.error) {
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.error))) << "error: " << error.toStdString();
    } else {
        EXPECT_EQ(error, QString());
    }
    // An empty query skips the check; otherwise the result must be exactly one row equal to
    // answer.
    if (*c.query) {
        EXPECT_EQ(Rows(copy, QString::fromUtf8(c.query)), QStringList(QString::fromUtf8(c.answer)));
    }
}

} // namespace tessaly::test
