// A table without rowid of 10,000,000 rows (a composite primary key) in the
// manager window: scrolling the grid through the whole of it, against
// scrolling through a table with a rowid of the same rows, and the memory the
// process grows by meanwhile. The grid reads a table without rowid by seeking
// its key, so a slide costs the same wherever it lands.
#include "data_module.h"
#include "manager_bench_support.h"
#include "schema_tree.h"
#include "table_grid.h"

#include <QApplication>
#include <QScrollBar>
#include <cstdio>

using namespace tessaly;
using namespace tessaly::bench;

namespace {

constexpr double kScrollLimit = 2.0;
constexpr double kMemoryLimitMB = 64.0;

const QString kScript = QStringLiteral(
    "CREATE TABLE big (id INTEGER PRIMARY KEY, part INTEGER, name VARCHAR(30), qty INTEGER);"
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000000) "
    "INSERT INTO big SELECT i, i % 2, 'item ' || i, i % 1000 FROM n;"
    "CREATE TABLE keyed (\"group\" INTEGER, part INTEGER, name VARCHAR(30), qty INTEGER,"
    " PRIMARY KEY (\"group\", part DESC)) WITHOUT ROWID;"
    "INSERT INTO keyed SELECT id / 2, part, name, qty FROM big ORDER BY id / 2, part DESC;");

struct Scroll {
    double milliseconds = 0;
    int64_t slides = 0;
    QString lastName;
};

// Shows the table and scrolls from its top to its end a chunk at a time, as
// the grid's bar does once the table is counted.
Scroll ScrollThrough(SchemaTree *tree, DataGrid *grid, const QString &name)
{
    QTreeWidgetItem *table = tree->childNamed(SchemaTree::kTables, name);
    tree->selectNode(table);
    Q_EMIT tree->itemClicked(table, 0);
    while (!grid->spansTable())
        QCoreApplication::processEvents();
    grid->first();
    QCoreApplication::processEvents();
    QScrollBar *bar = grid->verticalScrollBar();
    Scroll scroll;
    scroll.milliseconds = MillisecondsOf([&] {
        while (!(grid->rows()->atEnd() && bar->value() == bar->maximum())) {
            bar->setValue(bar->value() + TableRowModel::kChunk);
            QCoreApplication::sendPostedEvents(grid, QEvent::MetaCall);
            if (++scroll.slides % 256 == 0)
                QCoreApplication::processEvents();
        }
    });
    QCoreApplication::processEvents();
    const int last = grid->rows()->rowCount() - 1;
    scroll.lastName = grid->rows()->index(last, 2).data().toString();
    return scroll;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    DataModuleLifetime lifetime;
    const QString path = CachedDatabase(QStringLiteral("tessaly_bench_10m_keyed.db3"), kScript);
    TfSQL3Window *window = ConnectedWindow(path);
    auto *tree = window->findChild<SchemaTree *>(QStringLiteral("tree"));
    auto *grid = window->findChild<DataGrid *>(QStringLiteral("grid"));

    const Scroll byRowId = ScrollThrough(tree, grid, QStringLiteral("big"));
    const double before = ResidentMB();
    const Scroll byKey = ScrollThrough(tree, grid, QStringLiteral("keyed"));
    const double growth = ResidentMB() - before;
    std::fprintf(stderr, "manager_grid_keyed_scroll: %lld slides in %.0f ms, the rowid table %lld in %.0f ms\n",
                 (long long)byKey.slides, byKey.milliseconds, (long long)byRowId.slides, byRowId.milliseconds);
    // The last row of the key order: group 5,000,000, part 0.
    if (byKey.lastName != QStringLiteral("item 10000000")) {
        std::printf("manager_grid_keyed_scroll: ended on \"%s\" FAIL\n", qPrintable(byKey.lastName));
        return 1;
    }
    int status = Report("manager_grid_keyed_scroll", byKey.milliseconds, byRowId.milliseconds, kScrollLimit,
                        "the same scroll through a rowid table");
    const bool memoryOk = growth <= kMemoryLimitMB;
    std::printf("manager_grid_keyed_memory: growth %.1f MB (limit %.0f MB) %s\n", growth, kMemoryLimitMB,
                memoryOk ? "ok" : "FAIL");
    delete window;
    return status | (memoryOk ? 0 : 1);
}
