// "Model from database" on schemas of 500 and 2000 tables (columns, indexes,
// a foreign key each): the read of the larger one against the sqlite3 shell
// reading the same pragmas of every table, and the growth from the smaller
// to the larger, which stays near linear.
#include "bench_support.h"
#include "model.h"
#include "model_from_database.h"

#include <QCoreApplication>
#include <algorithm>
#include <vector>

using namespace tessaly;

namespace {

// Each timing runs this many times and the median is taken; an odd count gives one true middle
// value.
constexpr int kRuns = 5;

// Takes the vector by value, so sorting leaves the caller's runs in their order; for {0.3, 0.1,
// 0.2} it sorts to {0.1, 0.2, 0.3} and returns index 1, 0.2.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Every table after t0 also refers to the table before it, so a schema of n tables has one index
// per table and n - 1 foreign keys; the file name carries the count, so 500 and 2000 get separate
// files.
QString Schema(int tables)
{
    QStringList statements;
    for (int i = 0; i < tables; ++i) {
        QString sql = QStringLiteral("CREATE TABLE t%1 (id INTEGER PRIMARY KEY, code VARCHAR(12) NOT NULL UNIQUE, "
                                     "name VARCHAR(40) DEFAULT 'none', amount NUMERIC(10,2) CHECK (amount >= 0), "
                                     "seen DATETIME, note TEXT, flag INTEGER DEFAULT 0, parent INTEGER")
                          .arg(i);
        // t0 has no earlier table to refer to.
        if (i > 0)
            sql += QStringLiteral(" REFERENCES t%1(id) ON DELETE CASCADE").arg(i - 1);
        // The closing parenthesis comes after the optional REFERENCES clause, which belongs to the
        // parent column.
        statements << sql + u')';
        statements << QStringLiteral("CREATE INDEX ix_t%1_name ON t%1 (name, seen)").arg(i);
    }
    return bench::CachedFixture(QStringLiteral("schema_%1.db3").arg(tables), statements);
}

// Times only the read itself and returns -1 when the read fails or yields a different number of
// tables, so a partial model can't pass as a fast one.
double ReadSeconds(const QString &database, int expectedTables)
{
    Tmodel model;
    ModelFromDatabaseResult result;
    const double seconds =
        bench::Seconds([&] { result = ReadModelFromDatabase(database, bench::EngineLibrary(), model); });
    if (!result.read || int(model.tables().size()) != expectedTables)
        return -1;
    return seconds;
}

double ShellSeconds(const QString &database)
{
    const QString pragmas = QStringLiteral(
        "SELECT m.name, c.* FROM sqlite_master m, pragma_table_xinfo(m.name) c WHERE m.type = 'table';\n"
        "SELECT m.name, i.*, x.* FROM sqlite_master m, pragma_index_list(m.name) i, pragma_index_xinfo(i.name) x "
        "WHERE m.type = 'table';\n"
        "SELECT m.name, f.* FROM sqlite_master m, pragma_foreign_key_list(m.name) f WHERE m.type = 'table';\n"
        "SELECT sql FROM sqlite_master;\n");
    return bench::ShellSeconds({database}, pragmas, bench::DataPath(QStringLiteral("shell_out.txt")));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString small = Schema(500);
    const QString large = Schema(2000);
    std::vector<double> smallRuns;
    std::vector<double> largeRuns;
    std::vector<double> shellRuns;
    // The three timings alternate within each run, so slow spells of the machine fall on all of
    // them alike.
    for (int run = 0; run < kRuns; ++run) {
        smallRuns.push_back(ReadSeconds(small, 500));
        largeRuns.push_back(ReadSeconds(large, 2000));
        shellRuns.push_back(ShellSeconds(large));
        if (smallRuns.back() < 0 || largeRuns.back() < 0) {
            bench::Detail("the model could not be read");
            // A failed read is reported as 999 against the same limit of 3, far above it, instead
            // of as a ratio.
            return bench::Report("model_from_database", 999, 3) ? 0 : 1;
        }
    }
    // The larger schema has four times the tables, so dividing the time ratio by 4 gives the
    // growth per table: 0.10 s and 0.44 s give 4.4 / 4 = 1.10, where 1.00 is linear.
    const double growth = Median(largeRuns) / Median(smallRuns) / 4;
    bench::Detail(qPrintable(QStringLiteral("500 tables %1 s, 2000 tables %2 s (growth per table x%3), shell %4 s "
                                            "(medians of %5)")
                                 .arg(Median(smallRuns), 0, 'f', 3)
                                 .arg(Median(largeRuns), 0, 'f', 3)
                                 .arg(growth, 0, 'f', 2)
                                 .arg(Median(shellRuns), 0, 'f', 3)
                                 .arg(kRuns)));
    // Only the ratio of the large read to the shell is checked against 3; the growth is printed
    // but not judged.
    return bench::Report("model_from_database", Median(largeRuns) / Median(shellRuns), 3) ? 0 : 1;
}
