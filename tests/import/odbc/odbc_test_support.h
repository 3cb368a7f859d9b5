#pragma once
// Small helpers of the ODBC tests: SQLite files made and read with the
// SQLite C API, and QString printed as text in failures.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <gtest/gtest.h>
#include <ostream>
#include <sqlite3.h>

inline void PrintTo(const QString &text, std::ostream *out) { *out << '"' << text.toStdString() << '"'; }

namespace tessaly::test {

class SqliteFile {
public:
    explicit SqliteFile(const QString &path)
    {
        if (sqlite3_open(path.toUtf8().constData(), &m_db) != SQLITE_OK)
            ADD_FAILURE() << "cannot open " << path.toStdString();
    }
    ~SqliteFile() { sqlite3_close(m_db); }
    SqliteFile(const SqliteFile &) = delete;
    SqliteFile &operator=(const SqliteFile &) = delete;

    // Runs SQL text; the engine's message on failure, empty on success.
    QString exec(const QByteArray &sql)
    {
        char *error = nullptr;
        if (sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, &error) == SQLITE_OK)
            return {};
        const QString message = QString::fromUtf8(error);
        sqlite3_free(error);
        return message;
    }
    sqlite3 *handle() const { return m_db; }

private:
    sqlite3 *m_db = nullptr;
};

// A folder name with letters outside ASCII in three scripts.
inline QString NonAsciiFolderName() { return QStringLiteral("Donn\u00e9es \u00df \u6570\u636e"); }

#ifdef TESSALY_ACCESS_SAMPLE
// The Access sample (table FPdev: id, UserName, InstEmail; 8 rows) unpacked
// into folder as name; empty, with a failure that names the package, when it
// is missing.
inline QString UnpackAccessSample(const QString &folder, const QString &name = QStringLiteral("testodbc.mdb"))
{
    const QString packed = QStringLiteral(TESSALY_ACCESS_SAMPLE);
    if (packed.isEmpty() || !QFile::exists(packed)) {
        ADD_FAILURE() << "The Access sample testodbc.mdb.gz was not found at configure time: install the Debian "
                         "package fp-units-db (it puts it under /usr/share/doc/fp-units-db/) and configure again.";
        return {};
    }
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name);
    QProcess gzip;
    gzip.setStandardOutputFile(path);
    gzip.start(QStringLiteral("gzip"), {QStringLiteral("-dc"), packed});
    if (!gzip.waitForFinished(30000) || gzip.exitStatus() != QProcess::NormalExit || gzip.exitCode() != 0) {
        ADD_FAILURE() << "gzip could not unpack " << packed.toStdString();
        return {};
    }
    return path;
}
#endif

} // namespace tessaly::test

#include "import_run.h"
#include "source_table.h"

namespace tessaly::test {

// Runs "Go!" with data from table into target, as the manager would.
inline import::ImportOutcome ImportInto(SqliteFile &target, import::SourceTable *table, const QString &name)
{
    import::ImportRequest request;
    request.target = name;
    request.table = table;
    request.withData = true;
    request.send = [&target](const QByteArray &sql) {
        const QString error = target.exec(sql);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        return error.isEmpty();
    };
    return import::RunImport(request);
}

// Every row of the source, read again from its start, matches the target
// table row for row and value for value.
inline void ExpectSameRows(import::SourceTable &source, SqliteFile &target, const QByteArray &quotedName)
{
    using T = import::SourceCell::Type;
    sqlite3_stmt *stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(target.handle(), "SELECT * FROM " + quotedName + " ORDER BY rowid", -1, &stmt,
                                 nullptr), SQLITE_OK) << sqlite3_errmsg(target.handle());
    int row = 0;
    for (source.first(); !source.eof(); source.next(), ++row) {
        ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW) << "row " << row;
        for (int i = 0; i < int(source.columns().size()); ++i) {
            const import::SourceCell cell = source.cell(i);
            const auto bytes = [&] {
                const auto *data = static_cast<const char *>(sqlite3_column_blob(stmt, i));
                return QByteArray(data, sqlite3_column_bytes(stmt, i));
            };
            SCOPED_TRACE(testing::Message() << "row " << row << " column " << i);
            switch (cell.type) {
            case T::Null: EXPECT_EQ(sqlite3_column_type(stmt, i), SQLITE_NULL); break;
            case T::Integer: EXPECT_EQ(sqlite3_column_int64(stmt, i), cell.integer); break;
            case T::Real: EXPECT_EQ(sqlite3_column_double(stmt, i), cell.real); break;
            case T::Exact:
                if (sqlite3_column_type(stmt, i) == SQLITE_TEXT)
                    EXPECT_EQ(bytes(), cell.bytes);
                else
                    EXPECT_EQ(sqlite3_column_double(stmt, i), cell.bytes.toDouble());
                break;
            case T::Text:
                EXPECT_EQ(sqlite3_column_type(stmt, i), SQLITE_TEXT);
                EXPECT_EQ(bytes(), cell.bytes);
                break;
            case T::Blob:
                EXPECT_EQ(sqlite3_column_type(stmt, i), SQLITE_BLOB);
                EXPECT_EQ(bytes(), cell.bytes);
                break;
            }
        }
    }
    EXPECT_EQ(sqlite3_step(stmt), SQLITE_DONE);
    sqlite3_finalize(stmt);
}

} // namespace tessaly::test
