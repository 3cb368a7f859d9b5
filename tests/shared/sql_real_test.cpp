/*
 * Checks that FloatToSQL writes each double as SQL text that SQLite reads back as the same REAL.
 * The literal uses a point whatever the locale. NaN and the infinities get special forms. An
 * in-memory SQLite database evaluates each literal through SELECT to compare the result.
 */
#include "sql_real.h"

#include "random_reals.h"

#include <QLocale>
#include <clocale>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <sqlite3.h>

using namespace tessaly;

namespace {

// What SQLite makes of a literal: its storage class and its value.
class SqliteReader {
public:
    // An in-memory database is enough because only literal expressions are evaluated.
    SqliteReader() { sqlite3_open(":memory:", &m_db); }
    ~SqliteReader() { sqlite3_close(m_db); }
    SqliteReader(const SqliteReader &) = delete;
    SqliteReader &operator=(const SqliteReader &) = delete;

    // False when the text is no expression SQLite can evaluate.
    bool read(const QByteArray &literal, int *type, double *value) const
    {
        sqlite3_stmt *statement = nullptr;
        // The literal is evaluated as a one-column SELECT.
        const QByteArray sql = "SELECT " + literal;
        if (sqlite3_prepare_v2(m_db, sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK)
            return false;
        // The column is read before finalizing because the statement's values are gone after
        // sqlite3_finalize.
        const bool stepped = sqlite3_step(statement) == SQLITE_ROW;
        *type = sqlite3_column_type(statement, 0);
        *value = sqlite3_column_double(statement, 0);
        sqlite3_finalize(statement);
        return stepped;
    }

private:
    sqlite3 *m_db = nullptr;
};

TEST(FloatToSQL, writes_the_shortest_real_literal_with_a_point_whatever_the_locale)
{
    const QLocale previous;
    // German uses a comma as the decimal mark, in both Qt's default locale and the C locale, to
    // prove the output ignores both.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    const double inf = std::numeric_limits<double>::infinity();
    // Whole values get ".0" so SQLite stores a REAL rather than an INTEGER. NaN becomes NULL.
    // ±9.0e+999 overflows to ±infinity when SQLite reads it.
    const std::pair<double, const char *> cases[] = {
        {1.5, "1.5"},
        {-0.1, "-0.1"},
        {100, "100.0"}, // a real, not an integer
        {0, "0.0"},
        {0.1 + 0.2, "0.30000000000000004"},
        {123456789.12345679, "123456789.12345679"},
        {1e16, "1e+16"},
        {1.2345678901234568e+20, "1.2345678901234568e+20"}, // not 21 digits that spell out the binary value
        {5e-324, "5e-324"},
        // SQLite reads 59219.17073581769 one bit too high: the binary value instead.
        {59219.17073581769, "(8139020851410471.0/137438953472)"},
        {std::nan(""), "NULL"},
        {inf, "9.0e+999"},
        {-inf, "-9.0e+999"},
    };
    for (const auto &[value, literal] : cases)
        EXPECT_EQ(FloatToSQL(value), QByteArray(literal)) << literal;
    // The C locale and Qt's previous default are put back so that later tests are not affected.
    std::setlocale(LC_ALL, "C");
    QLocale::setDefault(previous);
}

TEST(FloatToSQL, sqlite_reads_every_literal_back_as_the_same_real)
{
    const SqliteReader sqlite;
    std::vector<double> values = test::RandomBitReals(20000);
    // Fixed edge cases are appended to the random values: a whole number, negative zero, large
    // exponents, the smallest subnormal, the value that needs a fraction, and both infinities.
    values.insert(values.end(), {100, -0.0, 1e16, 1.2345678901234568e+20, 5e-324, 59219.17073581769,
                                 std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()});
    int differ = 0;
    for (const double value : values) {
        const QByteArray literal = FloatToSQL(value);
        int type = 0;
        double back = 0;
        ASSERT_TRUE(sqlite.read(literal, &type, &back)) << literal.toStdString();
        // A value must come back as SQLITE_FLOAT and compare equal; an INTEGER result counts as a
        // mismatch even when numerically equal.
        if (type != SQLITE_FLOAT || back != value) {
            ADD_FAILURE() << QString::asprintf("%a", value).toStdString() << " written as " << literal.toStdString()
                          << " reads back as " << QString::asprintf("%a", back).toStdString();
            // The test stops after the sixth mismatch so one fault does not flood the output.
            if (++differ > 5)
                return;
        }
    }
}

} // namespace
