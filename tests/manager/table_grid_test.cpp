#include "manager_fixture.h"

#include "test_support.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLocale>
#include <QScrollBar>

using namespace tessaly;
using namespace tessaly::test;

namespace {

class TableGridTest : public ManagerFixture {
protected:
    // A table of ids 1..rows with a text beside each.
    void showNumbers(const QString &create, int rows)
    {
        connectTo(makeDatabase(QStringLiteral("numbers.db3"),
                               create + QStringLiteral(";WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                                                       "FROM n WHERE i < %1) INSERT INTO numbers SELECT i, 'v' || i "
                                                       "FROM n;")
                                            .arg(rows)));
        window->resize(900, 600);
        ProcessEvents();
        click({QStringLiteral("Tables"), QStringLiteral("numbers")});
    }
    // Waits until the grid has counted and indexed its table.
    void waitForIndex() const
    {
        const QDeadlineTimer deadline(10000);
        while (!grid()->rows()->total() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
        ProcessEvents();
    }
    QString position() const { return window->findChild<QLabel *>(QStringLiteral("navPosition"))->text(); }
    // Moves the thumb as a drag does and lets the grid settle.
    void dragTo(int value) const
    {
        QScrollBar *bar = grid()->verticalScrollBar();
        bar->setSliderDown(true);
        bar->setSliderPosition(value);
        bar->setSliderDown(false);
        ProcessEvents();
    }
    // The ids of the rows on screen, top to bottom.
    QList<int> idsOnScreen() const
    {
        QList<int> ids;
        const int top = grid()->rowAt(0);
        const int bottom = grid()->rowAt(grid()->viewport()->height() - 1);
        for (int row = top; row >= 0 && row <= (bottom < 0 ? grid()->model()->rowCount() - 1 : bottom); ++row)
            ids << grid()->model()->index(row, 0).data().toInt();
        return ids;
    }
};

struct TableKind {
    const char *name;
    const char *create;
};

void PrintTo(const TableKind &kind, std::ostream *out)
{
    *out << kind.name;
}

class PagingTest : public TableGridTest, public ::testing::WithParamInterface<TableKind> {
protected:
    // Pages with the scroll bar as a click beside its thumb does, until the
    // screen shows the row `to`; answers the ids seen, each once, in the order
    // met. Each screen must go on from the last one, without a gap.
    QList<int> pageTo(QAbstractSlider::SliderAction step, int to)
    {
        const int direction = step == QAbstractSlider::SliderPageStepAdd ? 1 : -1;
        QList<int> previous = idsOnScreen();
        QList<int> seen;
        for (int id : previous)
            seen.insert(direction > 0 ? seen.size() : 0, id);
        const auto edge = [&](const QList<int> &ids) { return direction > 0 ? ids.last() : ids.first(); };
        const auto front = [&](const QList<int> &ids) { return direction > 0 ? ids.first() : ids.last(); };
        for (int page = 0; page < 4096 && !previous.contains(to); ++page) {
            grid()->verticalScrollBar()->triggerAction(step);
            ProcessEvents();
            const QList<int> screen = idsOnScreen();
            if (screen.isEmpty() || direction * (front(screen) - front(previous)) <= 0 ||
                direction * (front(screen) - edge(previous)) > 1) {
                ADD_FAILURE() << "page " << page << " shows " << front(screen) << " after " << front(previous)
                              << ".." << edge(previous);
                return seen;
            }
            for (int i = 0; i < screen.size(); ++i) {
                const int id = screen[direction > 0 ? i : screen.size() - 1 - i];
                if (direction * (id - seen.last()) > 0)
                    seen << id;
            }
            previous = screen;
        }
        return seen;
    }
};

QList<int> Range(int from, int to)
{
    QList<int> ids;
    for (int id = from; from <= to ? id <= to : id >= to; id += from <= to ? 1 : -1)
        ids << id;
    return ids;
}

// Rows dropped at the far end of the grid's row window must not throw the
// screen back: every row is met once, in order, both ways.
TEST_P(PagingTest, paging_by_the_scroll_bar_shows_every_row_once_in_order)
{
    constexpr int kRows = 1117;
    showNumbers(QString::fromLatin1(GetParam().create), kRows);
    // Before the table is counted the bar spans the row window; after, the table.
    for (const bool spanning : {false, true}) {
        if (spanning) {
            waitForIndex();
            ASSERT_TRUE(grid()->spansTable());
            run("navFirst");
        }
        ASSERT_EQ(grid()->spansTable(), spanning);
        ASSERT_EQ(idsOnScreen().value(0), 1);
        EXPECT_EQ(pageTo(QAbstractSlider::SliderPageStepAdd, kRows), Range(1, kRows)) << spanning;
        run("navLast");
        const int bottom = idsOnScreen().last();
        ASSERT_EQ(bottom, kRows);
        EXPECT_EQ(pageTo(QAbstractSlider::SliderPageStepSub, 1), Range(bottom, 1)) << spanning;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tables, PagingTest,
    ::testing::Values(TableKind{"rowid", "CREATE TABLE numbers (id INTEGER PRIMARY KEY, v TEXT)"},
                      TableKind{"without_rowid", "CREATE TABLE numbers (id INTEGER PRIMARY KEY, v TEXT) WITHOUT ROWID"}),
    [](const ::testing::TestParamInfo<TableKind> &info) { return std::string(info.param.name); });


struct SourceKind {
    const char *name;
    const char *script; // makes "source" with ids 3, 6, 9, ... (rank r holds id 3r + 3)
};

void PrintTo(const SourceKind &kind, std::ostream *out)
{
    *out << kind.name;
}

class RankTest : public TableGridTest, public ::testing::WithParamInterface<SourceKind> {};

constexpr int kRankRows = 5000;

// The thumb at any point shows the rows of that rank, and the navigator says
// which rows of how many are on screen.
TEST_P(RankTest, the_thumb_shows_the_rows_of_its_rank_and_the_navigator_counts_them)
{
    connectTo(makeDatabase(QStringLiteral("ranks.db3"), QString::fromLatin1(GetParam().script)));
    window->resize(900, 600);
    ProcessEvents();
    const QString name = QString::fromLatin1(GetParam().name);
    click({name == QLatin1String("view") ? QStringLiteral("Views") : QStringLiteral("Tables"), QStringLiteral("source")});
    waitForIndex();
    ASSERT_TRUE(grid()->spansTable());
    QScrollBar *bar = grid()->verticalScrollBar();
    EXPECT_EQ(bar->maximum(), kRankRows - bar->pageStep());
    const QString total = QLocale().toString(kRankRows);
    for (int rank : {kRankRows / 2, 0, 1234, kRankRows - 2 * bar->pageStep(), 17}) {
        dragTo(rank);
        const QList<int> ids = idsOnScreen();
        ASSERT_FALSE(ids.isEmpty()) << rank;
        EXPECT_EQ(ids.first(), 3 * rank + 3) << rank;
        EXPECT_EQ(position(), QStringLiteral("rows %1-%2 of %3")
                                  .arg(QLocale().toString(rank + 1), QLocale().toString(rank + ids.size()), total))
            << rank;
        EXPECT_LE(grid()->model()->rowCount(), TableRowModel::kCapacity);
    }
    EXPECT_EQ(idsOnScreen().last(), 3 * (17 + int(idsOnScreen().size())));
    // The end of the table at the end of the bar.
    dragTo(bar->maximum());
    EXPECT_EQ(idsOnScreen().last(), 3 * kRankRows);
    // The keys and the navigator keep the bar on the rank they show.
    run("navFirst");
    EXPECT_EQ(bar->value(), 0);
    run("navLast");
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(idsOnScreen().last(), 3 * kRankRows);
    EXPECT_TRUE(window->findChild<QLabel *>(QStringLiteral("navPosition"))->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Sources, RankTest,
    ::testing::Values(
        SourceKind{"rowid", "CREATE TABLE numbers (id INTEGER PRIMARY KEY, v TEXT);"
                            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
                            "INSERT INTO numbers SELECT 3 * i, 'v' || i FROM n;"
                            "ALTER TABLE numbers RENAME TO source;"},
        SourceKind{"without_rowid", "CREATE TABLE numbers (id INTEGER PRIMARY KEY, v TEXT) WITHOUT ROWID;"
                                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
                                    "INSERT INTO numbers SELECT 3 * i, 'v' || i FROM n;"
                                    "ALTER TABLE numbers RENAME TO source;"},
        SourceKind{"view", "CREATE TABLE numbers (id INTEGER PRIMARY KEY, v TEXT);"
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
                           "INSERT INTO numbers SELECT 3 * i, 'v' || i FROM n;"
                           "CREATE VIEW source AS SELECT * FROM numbers ORDER BY id;"}),
    [](const ::testing::TestParamInfo<SourceKind> &info) { return std::string(info.param.name); });

TEST_F(TableGridTest, deletes_inserts_and_edits_keep_the_count_right_after_a_refresh)
{
    showNumbers(QStringLiteral("CREATE TABLE numbers (id INTEGER PRIMARY KEY, v TEXT)"), 300);
    const QString path = folder->filePath(QStringLiteral("numbers.db3"));
    waitForIndex();
    EXPECT_TRUE(position().endsWith(QStringLiteral(" of 300"))) << position().toStdString();
    EXPECT_TRUE(position().startsWith(QStringLiteral("rows 1-"))) << position().toStdString();
    grid()->setCurrentIndex(grid()->model()->index(1, 1));
    ScriptedPrompts().enqueue(true);
    run("actDeleteRec");
    waitForIndex();
    EXPECT_TRUE(position().endsWith(QStringLiteral(" of 299"))) << position().toStdString();
    makeDatabase(QStringLiteral("numbers.db3"), QStringLiteral("INSERT INTO numbers (v) VALUES ('a'), ('b'), ('c');"
                                                               "UPDATE numbers SET v = 'changed' WHERE id = 1;"));
    run("navRefresh");
    waitForIndex();
    EXPECT_TRUE(position().endsWith(QStringLiteral(" of 302"))) << position().toStdString();
    grid()->verticalScrollBar()->setValue(grid()->verticalScrollBar()->maximum());
    ProcessEvents();
    EXPECT_EQ(idsOnScreen().last(), 303);
    run("navFirst");
    EXPECT_EQ(grid()->model()->index(0, 1).data().toString(), QStringLiteral("changed"));
    EXPECT_EQ(rowsOf(path, QStringLiteral("select count(*) from numbers")), QStringList{QStringLiteral("302")});
}

// Rows deleted behind the grid's back: a thumb past the table's new end shows
// its last rows, and the grid counts the table again.
TEST_F(TableGridTest, a_table_shrunk_under_its_index_still_lands_on_its_last_rows)
{
    showNumbers(QStringLiteral("CREATE TABLE numbers (id INTEGER PRIMARY KEY, v TEXT)"), 5000);
    waitForIndex();
    QScrollBar *bar = grid()->verticalScrollBar();
    ASSERT_EQ(bar->maximum(), 5000 - bar->pageStep());
    makeDatabase(QStringLiteral("numbers.db3"), QStringLiteral("DELETE FROM numbers WHERE id > 1999 OR id % 2 = 0;"));
    dragTo(4500);
    QList<int> ids = idsOnScreen();
    ASSERT_FALSE(ids.isEmpty());
    EXPECT_EQ(ids.last(), 1999);
    waitForIndex();
    EXPECT_TRUE(position().endsWith(QStringLiteral(" of 1,000")) || position().endsWith(QStringLiteral(" of 1000")))
        << position().toStdString();
    EXPECT_EQ(bar->maximum(), 1000 - bar->pageStep());
    dragTo(0);
    EXPECT_EQ(idsOnScreen().value(0), 1);
    dragTo(500);
    EXPECT_EQ(idsOnScreen().value(0), 1001);
}

// Numbers sit on the right; a column is at least as wide as the widest value
// on screen (up to its cap), so long ids and "(BLOB)" show whole.
TEST_F(TableGridTest, columns_widen_to_the_values_on_screen_and_numbers_sit_right)
{
    connectTo(makeDatabase(QStringLiteral("wide.db3"), QStringLiteral(
        "CREATE TABLE w (id INTEGER PRIMARY KEY, b BLOB, t TEXT, r REAL);"
        "INSERT INTO w VALUES (1234567890123456, x'00ff', 'x', 2.5);"
        "INSERT INTO w VALUES (1234567890123457, x'01', '%1', 3);").arg(QString(400, u'y'))));
    click({QStringLiteral("Tables"), QStringLiteral("w")});
    const QFontMetrics metrics = grid()->fontMetrics();
    EXPECT_GE(grid()->columnWidth(0), metrics.horizontalAdvance(QStringLiteral("1234567890123456")) + 6);
    EXPECT_GE(grid()->columnWidth(1), metrics.horizontalAdvance(QStringLiteral("(BLOB)")) + 6);
    EXPECT_EQ(grid()->columnWidth(2), 256);
    const auto alignment = [&](int row, int column) {
        return grid()->model()->index(row, column).data(Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask;
    };
    EXPECT_EQ(alignment(0, 0), int(Qt::AlignRight));
    EXPECT_EQ(alignment(0, 3), int(Qt::AlignRight));
    EXPECT_EQ(alignment(1, 3), int(Qt::AlignRight));
    EXPECT_NE(alignment(0, 2), int(Qt::AlignRight));
    // A column the user sized stays as the user left it.
    grid()->setColumnWidth(0, 30);
    run("navLast");
    EXPECT_EQ(grid()->columnWidth(0), 30);
}

// A cell shows the head of a long text, cut at a character, never the
// megabyte a repaint would have to lay out.
TEST_F(TableGridTest, a_long_text_shows_its_head_only)
{
    const QString snowmen(300000, QChar(0x2603));
    connectTo(makeDatabase(QStringLiteral("long.db3"), QStringLiteral(
        "CREATE TABLE l (t TEXT); INSERT INTO l VALUES ('%1'); INSERT INTO l VALUES ('short');").arg(snowmen)));
    click({QStringLiteral("Tables"), QStringLiteral("l")});
    const QString shown = grid()->model()->index(0, 0).data().toString();
    EXPECT_EQ(shown, QString(1024, QChar(0x2603)) + QChar(0x2026));
    EXPECT_EQ(grid()->model()->index(1, 0).data().toString(), QStringLiteral("short"));
}

} // namespace
