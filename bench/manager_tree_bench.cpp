// From Connect to the finished schema tree on a database of 5,000 tables of
// 20 columns with an index and a trigger each, against reading the same
// catalog (sqlite_master and every table's column list) through the C API.
#include "data_module.h"
#include "manager_bench_support.h"
#include "schema_tree.h"

#include <QApplication>
#include <QStringList>

using namespace tessaly;
using namespace tessaly::bench;

namespace {

constexpr int kTables = 5000;
constexpr int kRounds = 5;
constexpr double kLimit = 3.0;

QString Script()
{
    QString script = QStringLiteral("BEGIN;");
    for (int t = 0; t < kTables; ++t) {
        QStringList columns{QStringLiteral("id INTEGER PRIMARY KEY")};
        for (int c = 1; c < 20; ++c)
            columns << QStringLiteral("c%1 VARCHAR(%2)").arg(c).arg(10 + c);
        script += QStringLiteral("CREATE TABLE t%1 (%2);").arg(t).arg(columns.join(u", "));
        script += QStringLiteral("CREATE INDEX t%1_c1 ON t%1 (c1);").arg(t);
        script += QStringLiteral("CREATE TRIGGER t%1_ins AFTER INSERT ON t%1 BEGIN SELECT 1; END;").arg(t);
    }
    return script + QStringLiteral("COMMIT;");
}

// The catalog straight through the C API, on a fresh connection.
double Baseline(const QString &path)
{
    return MillisecondsOf([&] {
        sqlite3 *db = nullptr;
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_stmt *master = nullptr;
        sqlite3_prepare_v2(db, "select * from sqlite_master", -1, &master, nullptr);
        std::vector<std::string> tables;
        while (sqlite3_step(master) == SQLITE_ROW) {
            for (int i = 0; i < sqlite3_column_count(master); ++i)
                sqlite3_column_text(master, i);
            if (std::string(reinterpret_cast<const char *>(sqlite3_column_text(master, 0))) == "table")
                tables.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(master, 1)));
        }
        sqlite3_finalize(master);
        for (const std::string &table : tables) {
            sqlite3_stmt *info = nullptr;
            sqlite3_prepare_v2(db, ("pragma table_info(" + table + ")").c_str(), -1, &info, nullptr);
            ReadAll(info);
            sqlite3_finalize(info);
        }
        sqlite3_close(db);
    });
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    DataModuleLifetime lifetime;
    const QString path = CachedDatabase(QStringLiteral("tessaly_bench_5000_tables.db3"), Script());
    Baseline(path); // warm the file cache
    std::vector<double> ours;
    std::vector<double> baseline;
    TfSQL3Window *window = nullptr;
    for (int round = 0; round < kRounds; ++round) {
        // A new window each round: its first Connect, as the user opens one.
        delete window;
        window = OpenWindow();
        baseline.push_back(Baseline(path));
        ours.push_back(MillisecondsOf([&] { Connect(window, path); }));
    }
    const auto *tree = window->findChild<SchemaTree *>(QStringLiteral("tree"));
    if (tree->root(SchemaTree::kTables)->childCount() != kTables) {
        std::printf("manager_tree: the tree lacks tables FAIL\n");
        return 1;
    }
    const int status = Report("manager_tree", Median(ours), Median(baseline), kLimit, "C API catalog read");
    delete window;
    return status;
}
