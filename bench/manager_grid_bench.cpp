// A table of 10,000,000 rows in the manager window: selecting it in the tree
// until the grid holds its first screen (every visible cell's text read as a
// paint reads it), against the C API opening the database and reading that
// screen; jumping to the last row, against a keyset read of the last screen;
// and the memory the process grows by while the grid scrolls through the
// whole table. Once the table is shown: its rank index built between events,
// against stepping through every rowid with the C API; and a jump of the
// thumb to rank 5,000,000, against reading that screen by rowid. Drawing the
// window is timed apart: the baselines draw nothing.
#include "data_module.h"
#include "manager_bench_support.h"
#include "schema_tree.h"
#include "table_grid.h"

#include <QAction>
#include <QApplication>
#include <QScrollBar>
#include <cstdio>

using namespace tessaly;
using namespace tessaly::bench;

namespace {

constexpr int kRounds = 9;
constexpr double kFillLimit = 2.0;
constexpr double kLastLimit = 2.0;
constexpr double kMemoryLimitMB = 64.0;
constexpr double kIndexLimit = 1.5;
constexpr double kRankLimit = 2.0;
constexpr int kIndexRounds = 3;
constexpr int kRank = 5000000;

const QString kScript = QStringLiteral(
    "CREATE TABLE big (id INTEGER PRIMARY KEY, name VARCHAR(30), qty INTEGER, price REAL);"
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000000) "
    "INSERT INTO big SELECT i, 'item ' || i, i % 1000, i * 0.25 FROM n;");

double FirstScreenThroughCApi(const QString &path, int rows)
{
    return MillisecondsOf([&] {
        sqlite3 *db = nullptr;
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(db, "select rowid, * from big where rowid >= ?1 order by rowid limit ?2", -1, &statement,
                           nullptr);
        sqlite3_bind_int64(statement, 1, INT64_MIN);
        sqlite3_bind_int(statement, 2, rows);
        ReadAll(statement);
        sqlite3_finalize(statement);
        sqlite3_close(db);
    });
}

double LastScreenThroughCApi(sqlite3 *db, int rows)
{
    return MillisecondsOf([&] {
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(db, "select rowid, * from big where rowid <= ?1 order by rowid desc limit ?2", -1,
                           &statement, nullptr);
        sqlite3_bind_int64(statement, 1, INT64_MAX);
        sqlite3_bind_int(statement, 2, rows);
        ReadAll(statement);
        sqlite3_finalize(statement);
    });
}

double RowIdScanThroughCApi(sqlite3 *db)
{
    return MillisecondsOf([&] {
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(db, "SELECT rowid FROM big", -1, &statement, nullptr);
        int64_t sum = 0;
        while (sqlite3_step(statement) == SQLITE_ROW)
            sum += sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
        if (sum == 0)
            std::fprintf(stderr, "no rows\n");
    });
}

double ScreenByRowIdThroughCApi(sqlite3 *db, int64_t rowid, int rows)
{
    return MillisecondsOf([&] {
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(db, "select rowid, * from big where rowid >= ?1 order by rowid limit ?2", -1, &statement,
                           nullptr);
        sqlite3_bind_int64(statement, 1, rowid);
        sqlite3_bind_int(statement, 2, rows);
        ReadAll(statement);
        sqlite3_finalize(statement);
    });
}

// What a paint of the grid reads: the text of every visible cell.
size_t ReadVisibleCells(const DataGrid *grid)
{
    size_t characters = 0;
    const QAbstractItemModel *model = grid->model();
    const int top = grid->rowAt(0) < 0 ? 0 : grid->rowAt(0);
    const int rows = std::min(model->rowCount(), top + grid->screenRows());
    for (int row = top; row < rows; ++row) {
        for (int column = 0; column < model->columnCount(); ++column)
            characters += size_t(model->index(row, column).data().toString().size());
    }
    return characters;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    DataModuleLifetime lifetime;
    const QString path = CachedDatabase(QStringLiteral("tessaly_bench_10m_rows.db3"), kScript);
    TfSQL3Window *window = ConnectedWindow(path);
    auto *tree = window->findChild<SchemaTree *>(QStringLiteral("tree"));
    auto *grid = window->findChild<DataGrid *>(QStringLiteral("grid"));
    QTreeWidgetItem *table = tree->childNamed(SchemaTree::kTables, QStringLiteral("big"));
    QAction *last = window->findChild<QAction *>(QStringLiteral("navLast"));
    const int screen = grid->screenRows();
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);

    std::vector<double> fill, fillBase, jump, jumpBase, paint;
    for (int round = 0; round < kRounds; ++round) {
        fillBase.push_back(FirstScreenThroughCApi(path, screen));
        fill.push_back(MillisecondsOf([&] {
            tree->selectNode(table);
            Q_EMIT tree->itemClicked(table, 0);
            ReadVisibleCells(grid);
        }));
        paint.push_back(MillisecondsOf([&] { QCoreApplication::processEvents(); }));
        jumpBase.push_back(LastScreenThroughCApi(db, screen));
        jump.push_back(MillisecondsOf([&] {
            last->trigger();
            ReadVisibleCells(grid);
        }));
        QCoreApplication::processEvents();
    }
    if (grid->currentRowId() != 10000000) {
        std::printf("manager_grid_last: the last row is not shown FAIL\n");
        return 1;
    }
    std::fprintf(stderr, "screen of %d rows; drawing the window after a click %.3f ms\n", screen, Median(paint));
    int status = Report("manager_grid_fill", Median(fill), Median(fillBase), kFillLimit,
                        "C API open and first screen");
    status |= Report("manager_grid_last", Median(jump), Median(jumpBase), kLastLimit, "C API keyset read of the last screen");

    // The rank index, built between events from the click on.
    std::vector<double> index, indexBase;
    for (int round = 0; round < kIndexRounds; ++round) {
        indexBase.push_back(RowIdScanThroughCApi(db));
        tree->selectNode(table);
        Q_EMIT tree->itemClicked(table, 0);
        index.push_back(MillisecondsOf([&] {
            while (!grid->spansTable())
                QCoreApplication::processEvents();
        }));
    }
    status |= Report("manager_grid_index", Median(index), Median(indexBase), kIndexLimit,
                     "C API step through every rowid");

    // The thumb dragged to a rank far from the rows shown.
    QScrollBar *bar = grid->verticalScrollBar();
    std::vector<double> rank, rankBase;
    for (int round = 0; round < kRounds; ++round) {
        bar->setValue(0);
        QCoreApplication::processEvents();
        rankBase.push_back(ScreenByRowIdThroughCApi(db, kRank + 1, screen));
        rank.push_back(MillisecondsOf([&] {
            bar->setValue(kRank);
            ReadVisibleCells(grid);
        }));
        QCoreApplication::processEvents();
    }
    const int64_t shown = grid->rows()->rowIdAt(grid->rowAt(0));
    if (shown != kRank + 1) {
        std::printf("manager_grid_rank: rowid %lld shown at rank %d FAIL\n", (long long)shown, kRank);
        return 1;
    }
    status |= Report("manager_grid_rank", Median(rank), Median(rankBase), kRankLimit, "C API read of that screen by rowid");

    // Scroll through the whole table from the top, a chunk at a time.
    grid->first();
    QCoreApplication::processEvents();
    const double before = ResidentMB();
    int64_t steps = 0;
    const double scrolling = MillisecondsOf([&] {
        while (!(grid->rows()->atEnd() && bar->value() == bar->maximum())) {
            bar->setValue(bar->value() + TableRowModel::kChunk);
            // The slide the scroll asked for, without drawing every step.
            QCoreApplication::sendPostedEvents(grid, QEvent::MetaCall);
            if (++steps % 256 == 0)
                QCoreApplication::processEvents();
        }
    });
    QCoreApplication::processEvents();
    const double growth = ResidentMB() - before;
    const int64_t lastRow = grid->rows()->rowIdAt(grid->rows()->rowCount() - 1);
    std::fprintf(stderr, "manager_grid_scroll: %lld slides in %.0f ms, last rowid %lld\n", (long long)steps, scrolling,
                 (long long)lastRow);
    const bool memoryOk = growth <= kMemoryLimitMB && lastRow == 10000000;
    std::printf("manager_grid_memory: growth %.1f MB (limit %.0f MB) %s\n", growth, kMemoryLimitMB,
                memoryOk ? "ok" : "FAIL");
    sqlite3_close(db);
    delete window;
    return status | (memoryOk ? 0 : 1);
}
