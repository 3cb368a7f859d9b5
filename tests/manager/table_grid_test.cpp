#include "manager_fixture.h"

#include "test_support.h"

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
    ASSERT_EQ(idsOnScreen().value(0), 1);
    EXPECT_EQ(pageTo(QAbstractSlider::SliderPageStepAdd, kRows), Range(1, kRows));
    run("navLast");
    const int bottom = idsOnScreen().last();
    ASSERT_EQ(bottom, kRows);
    EXPECT_EQ(pageTo(QAbstractSlider::SliderPageStepSub, 1), Range(bottom, 1));
}

INSTANTIATE_TEST_SUITE_P(
    Tables, PagingTest,
    ::testing::Values(TableKind{"rowid", "CREATE TABLE numbers (id INTEGER PRIMARY KEY, v TEXT)"},
                      TableKind{"without_rowid", "CREATE TABLE numbers (id INTEGER PRIMARY KEY, v TEXT) WITHOUT ROWID"}),
    [](const ::testing::TestParamInfo<TableKind> &info) { return std::string(info.param.name); });

} // namespace
