// Quoting proven against the engine itself: names through QuoteIdentifier
// and values through QuoteString and the exports' writers, parsed by the
// loaded SQLite library in an in-memory database, come back exactly: names
// and text byte for byte, integers and BLOBs as they were, reals bit for
// bit. Byte 0 picks what the rest of the input is.
#include "fuzz_text.h"
#include "real_writer.h"
#include "sql_names.h"
#include "sqlite/sqlite_engine.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

using namespace tessaly;

namespace {

struct Database {
    std::shared_ptr<SqliteEngine> engine;
    sqlite3 *db = nullptr;
};

Database &Memory()
{
    static Database database = [] {
        Database d;
        QString error;
        d.engine = SqliteEngine::Load(QStringLiteral(TESSALY_FUZZ_SQLITE), &error);
        if (!d.engine || d.engine->sqlite3_open_v2(":memory:", &d.db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            std::abort();
        return d;
    }();
    return database;
}

// The one value the statement's first row holds, as the engine gives it.
struct Result {
    bool ok = false;
    int type = 0;
    QByteArray bytes;
    double real = 0;
    int64_t integer = 0;
};

Result Run(const QString &sql, const QByteArray &bound = {})
{
    Database &d = Memory();
    const SqliteEngine &e = *d.engine;
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt *statement = nullptr;
    Result result;
    if (e.sqlite3_prepare_v2(d.db, text.constData(), int(text.size()), &statement, nullptr) != SQLITE_OK)
        return result;
    if (!bound.isNull())
        e.sqlite3_bind_text(statement, 1, bound.constData(), int(bound.size()), SQLITE_TRANSIENT);
    const int step = e.sqlite3_step(statement);
    result.ok = step == SQLITE_ROW || step == SQLITE_DONE;
    if (step == SQLITE_ROW && e.sqlite3_column_count(statement) > 0) {
        result.type = e.sqlite3_column_type(statement, 0);
        result.real = e.sqlite3_column_double(statement, 0);
        result.integer = e.sqlite3_column_int64(statement, 0);
        const void *blob = e.sqlite3_column_blob(statement, 0);
        result.bytes = QByteArray(static_cast<const char *>(blob), e.sqlite3_column_bytes(statement, 0));
    }
    e.sqlite3_finalize(statement);
    return result;
}

void Require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// A name: as a table's (when the engine takes it for one) and as its column's.
void NameComesBack(const QString &name)
{
    if (name.contains(QChar(0)))
        return; // the engine's names end at a NUL
    const QString table = TableNameProblem(name).isEmpty() ? name : QStringLiteral("t");
    Require(Run(QStringLiteral("CREATE TABLE %1(%2 INTEGER)").arg(QuoteIdentifier(table), QuoteIdentifier(name))).ok);
    const Result stored = Run(QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'table'"));
    const Result column = Run(QStringLiteral("SELECT name FROM pragma_table_info(?1)"), table.toUtf8());
    Run(QStringLiteral("DROP TABLE %1").arg(QuoteIdentifier(table)));
    Require(stored.type == SQLITE_TEXT && stored.bytes == table.toUtf8());
    Require(column.type == SQLITE_TEXT && column.bytes == name.toUtf8());
}

void TextComesBack(const QString &value)
{
    if (value.contains(QChar(0)))
        return; // an SQL string literal ends at a NUL
    const Result quoted = Run(QStringLiteral("SELECT ") + QuoteString(value));
    Require(quoted.ok && quoted.type == SQLITE_TEXT && quoted.bytes == value.toUtf8());
    const Result exported = Run(QStringLiteral("SELECT ") + FuzzValueLiteral(SqlValue::fromText(value)));
    Require(exported.ok && exported.type == SQLITE_TEXT && exported.bytes == value.toUtf8());
}

void RealComesBack(double value)
{
    for (const QString &literal : {FuzzRealLiteral(value), FuzzValueLiteral(SqlValue::fromReal(value))}) {
        const Result back = Run(QStringLiteral("SELECT ") + literal);
        Require(back.ok);
        if (std::isnan(value)) {
            Require(back.type == SQLITE_NULL); // the engine keeps no NaN
            continue;
        }
        Require(back.type == SQLITE_FLOAT && std::memcmp(&back.real, &value, sizeof value) == 0);
    }
}

void IntegerComesBack(int64_t value)
{
    const Result back = Run(QStringLiteral("SELECT ") + FuzzValueLiteral(SqlValue::fromInteger(value)));
    Require(back.ok && back.type == SQLITE_INTEGER && back.integer == value);
}

void BlobComesBack(const QByteArray &bytes)
{
    const Result back = Run(QStringLiteral("SELECT ") + FuzzValueLiteral(SqlValue::fromBlob(bytes)));
    Require(back.ok && back.type == SQLITE_BLOB && back.bytes == bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t *rest = data + 1;
    const size_t length = size - 1;
    switch (data[0] % 5) {
    case 0: NameComesBack(FuzzText(rest, length)); break;
    case 1: TextComesBack(FuzzText(rest, length)); break;
    case 2: {
        double value = 0;
        std::memcpy(&value, rest, std::min(length, sizeof value));
        RealComesBack(value);
        break;
    }
    case 3: {
        int64_t value = 0;
        std::memcpy(&value, rest, std::min(length, sizeof value));
        IntegerComesBack(value);
        break;
    }
    case 4: BlobComesBack(QByteArray(reinterpret_cast<const char *>(rest), qsizetype(length))); break;
    }
    return 0;
}
