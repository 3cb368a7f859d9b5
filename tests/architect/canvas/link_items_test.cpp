/*
 * Tests the line and button items the canvas makes for each link. It covers offsets and colours
 * when several links share a slave, and the button's place and glyph by the side the line enters.
 * It also covers the button's tool tip, the operations posted by click, menu and Space key, and
 * behaviour for far, extreme, orphaned and removed tables. Items are reached through canvas.lineOf
 * and buttonOf. Table moves go through model notifications followed by event processing, so lines
 * and buttons are re-laid before each check.
 */
#include "canvas_fixture.h"
#include "link_item.h"
#include "link_layout.h"
#include "model_file.h"

#include <QContextMenuEvent>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QScrollBar>

#include <limits>
#include <tuple>

namespace tessaly::test {
namespace {

using namespace canvas;

// Whether point lies on the outline of rect (right = left + width).
bool OnEdge(const QPoint &point, const QRect &rect)
{
    // Grows rect one pixel right and down so points on right = left + width count, then removes
    // the inside, leaving a one-pixel outline. E.g. for (20,20,158,188), (178,122) is on it and
    // (100,100) is not.
    const QRect outline(rect.topLeft(), QSize(rect.width() + 1, rect.height() + 1));
    return outline.contains(point) && !rect.adjusted(1, 1, -1, -1).contains(point);
}

class LinkItemsTest : public CanvasTest {
protected:
    LinkLineItem *line(const Trel_def *link) const { return static_cast<LinkLineItem *>(canvas.lineOf(link)); }
    LinkButtonItem *button(const Trel_def *link) const
    {
        return static_cast<LinkButtonItem *>(canvas.buttonOf(link));
    }
    // Writes the new place straight into the table, then notifies, so the canvas re-routes the
    // line and moves the button.
    void moveTable(Ttable *table, int left, int top)
    {
        table->left = left;
        table->top = top;
        model.notifyTableChanged(table);
        ProcessEvents();
    }
    void openButtonMenu(const Trel_def *link)
    {
        // Right-clicks the centre of the link's button to open its menu.
        const QPoint at = viewPoint(button(link)->sceneBoundingRect().center());
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, canvas.viewport()->mapToGlobal(at));
        QApplication::sendEvent(canvas.viewport(), &event);
    }
};

TEST_F(LinkItemsTest, three_links_into_one_slave_are_shifted_apart_and_coloured)
{
    Ttable *slave = addTable(QStringLiteral("s"), 400, 400, {{"id", "INTEGER"}});
    struct Case {
        int offset;
        QColor colour;
    } const cases[] = {{8, QColor(0, 128, 0)}, {16, QColor(0, 0, 255)}, {24, QColor(128, 0, 0)}};
    int left = 20;
    for (const Case &c : cases) {
        // Masters stand 180 apart along the top row, at left 20, 200 and 380.
        Ttable *master = addTable(QStringLiteral("m"), left, 20, {{"id", "INTEGER"}});
        Trel_def *link = addLink(master, slave);
        EXPECT_EQ(link->lineOffset, c.offset);
        ASSERT_NE(line(link), nullptr);
        EXPECT_EQ(line(link)->objectName(), QLatin1String(kLinkLineName));
        EXPECT_EQ(line(link)->colour(), c.colour);
        // From the master's edge into the slave's top, apart from the others.
        EXPECT_TRUE(OnEdge(line(link)->path().first(), QRect(left, 20, 158, 188)));
        // The line enters the slave's top at its left 400, plus half its width 79, plus the
        // offset; e.g. the second link ends at (495,400).
        EXPECT_EQ(line(link)->path().last(), QPoint(400 + 79 + c.offset, 400));
        EXPECT_LT(line(link)->zValue(), canvas.panelOf(slave)->zValue()); // panels cover the lines
        left += 180;
    }
}

TEST_F(LinkItemsTest, button_is_placed_by_the_side_of_entry_where_the_line_ends)
{
    Ttable *master = addTable(QStringLiteral("m"), 100, 100, {{"id", "INTEGER"}});
    Ttable *slave = addTable(QStringLiteral("s"), 400, 100, {{"m_id", "INTEGER"}});
    Trel_def *link = addLink(master, slave);
    // Offset 8 puts the entry 8 past the slave side's middle; the step positions below rest on it.
    ASSERT_EQ(link->lineOffset, 8);
    // Worked positions: slave right of master at (400,100), the line enters its left side at y 100
    // + 94 + 8 = 202, so the 12-pixel button sits at (400 - 12, 202 - 6) = (388,196). Slave below
    // at (100,400), it enters the top at x 100 + 79 + 8 = 187, giving (181,388). Above, the bottom
    // y is -300 + 188 = -112. Left, the right side x is -300 + 158 = -142.
    struct Step {
        const char *where;
        QPoint slaveAt;
        QPointF button;
        int glyph;
    } const steps[] = {
        {"right", {400, 100}, {388, 196}, kEntryFromLeft},
        {"below", {100, 400}, {181, 388}, kEntryFromAbove},
        {"above", {100, -300}, {181, -112}, kEntryFromBelow},
        {"left", {-300, 100}, {-142, 196}, kEntryFromRight},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.where);
        moveTable(slave, step.slaveAt.x(), step.slaveAt.y());
        EXPECT_EQ(button(link)->pos(), step.button);
        EXPECT_EQ(button(link)->glyph(), step.glyph);
        // The button is 12 by 12 in every position, centred on the line by the shift of 6.
        EXPECT_EQ(button(link)->boundingRect().size(), QSizeF(12, 12));
    }
    // Overlapping tables still get a line, and the button sits where it
    // enters the slave.
    for (const QPoint at : {QPoint(150, 150), QPoint(120, 90)}) {
        moveTable(slave, at.x(), at.y());
        const QPoint entry = line(link)->path().last();
        EXPECT_TRUE(OnEdge(entry, QRect(at, QSize(158, 188))));
        // Grown by one pixel so an entry on the button's outer edge still counts.
        EXPECT_TRUE(button(link)->sceneBoundingRect().adjusted(-1, -1, 1, 1).contains(entry));
    }
}

TEST_F(LinkItemsTest, tool_tip_lists_the_pairs_as_they_were_when_the_button_was_made)
{
    Ttable *master = addTable(QStringLiteral("Customer"), 20, 20, {{"ID", "INTEGER"}, {"Code", "TEXT"}});
    Ttable *slave = addTable(QStringLiteral("orders"), 400, 20, {{"Customer_ID", "INTEGER"}, {"cust_code", "TEXT"}});
    // Built by hand rather than with addLink, to leave slot 1 empty between two filled pairs.
    auto link = std::make_unique<Trel_def>();
    link->id = model.newId();
    link->masterTableId = master->id;
    link->slaveTableId = slave->id;
    link->pairs[0].masterField = master->fields[0].id;
    link->pairs[0].slaveField = slave->fields[0].id;
    link->pairs[2].masterField = master->fields[1].id; // an empty slot between
    link->pairs[2].slaveField = slave->fields[1].id;
    link->takeSnapshot();
    Trel_def *added = model.addLink(link);
    ProcessEvents();
    // Table names appear upper-cased and field names as stored, pairs follow one another with
    // nothing between them, and the empty slot is skipped.
    const QString pairs = QStringLiteral("CUSTOMER.ID -> ORDERS.Customer_IDCUSTOMER.Code -> ORDERS.cust_code");
    EXPECT_EQ(button(added)->toolTip(), pairs);

    // Clearing a pair and renaming a field after the button exists still leaves the tool tip with
    // the text it was made with.
    added->pairs[2] = {};
    master->fields[0].item.Name = QStringLiteral("renamed");
    model.notifyLinkChanged(added);
    model.notifyTableChanged(master);
    ProcessEvents();
    EXPECT_EQ(button(added)->toolTip(), pairs);
}

TEST_F(LinkItemsTest, button_click_and_menu_post_their_operations_with_the_link_id)
{
    Ttable *master = addTable(QStringLiteral("m"), 20, 20, {{"id", "INTEGER"}});
    Ttable *slave = addTable(QStringLiteral("s"), 400, 20, {{"m_id", "INTEGER"}});
    Trel_def *link = addLink(master, slave);
    EXPECT_EQ(button(link)->objectName(), QLatin1String(kLinkButtonName));

    // The click posts the first link-properties operation.
    click(button(link)->sceneBoundingRect().center());
    openButtonMenu(link);
    EXPECT_EQ(openMenuTexts(), (QStringList{QStringLiteral("Properties"), QStringLiteral("Delete reference")}));
    ASSERT_TRUE(chooseFromMenu(kLinkPropertiesText));
    openButtonMenu(link);
    ASSERT_TRUE(chooseFromMenu(kDeleteLinkText));
    // With the button focused, Space posts link properties as a click does.
    canvas.setFocus();
    canvas.scene()->setFocusItem(button(link));
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    QApplication::sendEvent(&canvas, &space);
    ProcessEvents();
    // The log in order: click, menu Properties, menu Delete, Space; each carries the link id.
    const std::vector<std::pair<int, intptr_t>> expected{{kOpLinkProperties, link->id},
                                                         {kOpLinkProperties, link->id},
                                                         {kOpDeleteLink, link->id},
                                                         {kOpLinkProperties, link->id}};
    EXPECT_EQ(owner.operations, expected);
    EXPECT_EQ(model.links().count(), 1); // the window asks before deleting
}

TEST_F(LinkItemsTest, a_table_far_away_keeps_its_line_inside_the_content)
{
    Ttable *near = addTable(QStringLiteral("near"), 20, 20, {{"id", "INTEGER"}});
    Ttable *far = addTable(QStringLiteral("far"), 10000, 10000, {{"near_id", "INTEGER"}});
    // The far table lies about 10000 units out on both axes.
    Trel_def *link = addLink(near, far);
    ASSERT_NE(line(link), nullptr);
    EXPECT_TRUE(line(link)->isVisible());
    EXPECT_TRUE(OnEdge(line(link)->path().last(), QRect(10000, 10000, 158, 188)));
    const QRectF content = canvas.contentRect();
    EXPECT_TRUE(content.contains(QRectF(10000, 10000, 158, 188)));
    EXPECT_TRUE(content.contains(line(link)->sceneBoundingRect()));
    // The scene rect holds the content, so the scroll bars reach out to the far table.
    EXPECT_TRUE(canvas.sceneRect().contains(content));
    EXPECT_GT(canvas.horizontalScrollBar()->maximum(), 9000);
    EXPECT_GT(canvas.verticalScrollBar()->maximum(), 9000);
}

// A damaged or hostile file with places and sizes at the ends of the int
// range: they are held in range and the line between them still routes.
TEST_F(LinkItemsTest, a_model_file_with_extreme_places_opens_with_its_line)
{
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max(), kMin = std::numeric_limits<int32_t>::min();
    // A separate model is written to bytes and read into the fixture's model, so the canvas meets
    // the extreme values only as loaded data.
    Tmodel written;
    for (const auto &[left, top, side] : {std::tuple{kMax, kMax, kMax}, std::tuple{kMin, kMin, kMin}}) {
        auto table = std::make_unique<Ttable>();
        table->id = written.newId();
        table->name = QStringLiteral("t%1").arg(table->id);
        table->left = left;
        table->top = top;
        // The size is set to the extreme as well as the place.
        table->width = table->height = side;
        written.addTable(std::move(table));
    }
    auto link = std::make_unique<Trel_def>();
    link->id = written.newId();
    link->masterTableId = written.tables()[0]->id;
    link->slaveTableId = written.tables()[1]->id;
    // The link joins no fields; it only needs both table ids.
    written.addLink(link);

    ASSERT_TRUE(ReadModelBytes(ModelBytes(written), model).read);
    ProcessEvents();
    ASSERT_EQ(model.tables().size(), 2u);
    const Ttable &master = *model.tables()[0];
    const Ttable &slave = *model.tables()[1];
    // The largest place is held to kFarthestPlace and the largest size to kMaxTableSide; the
    // smallest place goes to -kFarthestPlace and the smallest size to the minimum table width and
    // height.
    EXPECT_EQ(QRect(master.left, master.top, master.width, master.height),
              QRect(kFarthestPlace, kFarthestPlace, kMaxTableSide, kMaxTableSide));
    EXPECT_EQ(QRect(slave.left, slave.top, slave.width, slave.height),
              QRect(-kFarthestPlace, -kFarthestPlace, kMinTableWidth, kMinTableHeight));
    const Trel_def *read = model.links().items().front().get();
    ASSERT_NE(line(read), nullptr);
    EXPECT_TRUE(line(read)->isVisible());
    EXPECT_TRUE(OnEdge(line(read)->path().last(), QRect(slave.left, slave.top, slave.width, slave.height)));
    EXPECT_TRUE(canvas.contentRect().contains(line(read)->sceneBoundingRect()));
}

TEST_F(LinkItemsTest, a_canvas_made_on_a_filled_model_shows_it_whole_at_once)
{
    Ttable *a = addTable(QStringLiteral("a"), 20, 20, {{"id", "INTEGER"}});
    Ttable *b = addTable(QStringLiteral("b"), 400, 20, {{"a_id", "INTEGER"}});
    Trel_def *link = addLink(a, b);
    auto note = std::make_unique<Tcomment>();
    const Tcomment *comment = model.addComment(std::move(note));
    // A second canvas built on an already filled model creates every item in its constructor, with
    // no notification needed.
    ModelCanvas second(model);
    ASSERT_NE(second.panelOf(a), nullptr);
    ASSERT_NE(second.noteOf(comment), nullptr);
    ASSERT_NE(second.buttonOf(link), nullptr);
    // b is right of a, so the line enters b's left side at y 20 + 94 + 8 = 122, and the 12-pixel
    // button sits at x 400 - 12 = 388 with its top at 122 - 6.
    EXPECT_EQ(second.buttonOf(link)->pos(), QPointF(388, 20 + 94 + 8 - 6));
    // Both canvases route the same link along the same path.
    EXPECT_EQ(static_cast<LinkLineItem *>(second.lineOf(link))->path(), line(link)->path());
}

TEST_F(LinkItemsTest, links_without_both_tables_get_nothing_and_removals_take_their_items)
{
    Ttable *a = addTable(QStringLiteral("a"), 20, 20, {{"id", "INTEGER"}});
    Ttable *b = addTable(QStringLiteral("b"), 400, 20, {{"a_id", "INTEGER"}});
    auto orphan = std::make_unique<Trel_def>();
    orphan->id = model.newId();
    orphan->masterTableId = a->id;
    // A slave id that no table has, so this link has one missing end.
    orphan->slaveTableId = 424242;
    Trel_def *dangling = model.addLink(orphan);
    Trel_def *link = addLink(a, b);
    EXPECT_EQ(canvas.buttonOf(dangling), nullptr);
    EXPECT_EQ(canvas.lineOf(dangling), nullptr);
    ASSERT_NE(canvas.buttonOf(link), nullptr);

    // Removing the slave takes the link's button and the table's panel off the canvas.
    model.removeTable(b);
    ProcessEvents();
    EXPECT_EQ(canvas.buttonOf(link), nullptr);
    EXPECT_EQ(canvas.panelOf(b), nullptr);
    // Clearing the model leaves no item of any kind in the scene.
    model.clear();
    ProcessEvents();
    EXPECT_TRUE(canvas.scene()->items().isEmpty());
}

} // namespace
} // namespace tessaly::test
