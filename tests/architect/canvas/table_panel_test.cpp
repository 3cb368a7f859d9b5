/*
 * Drives table panels on a model canvas through the fixture's model, mouse and menu helpers, and
 * checks what each panel shows and what it reports. Each test adds tables through the fixture,
 * then changes the model or sends scene input. It then reads back the panel, the link line and
 * button, or the canvas signals caught by QSignalSpy. A model edit reaches a panel only after
 * notifyTableChanged, and ProcessEvents runs after a drop before its results are read. Names that
 * look like markup recur so that escaping is checked in the body, caption and tool tips alike.
 */
#include "canvas_fixture.h"
#include "link_item.h"
#include "link_layout.h"
#include "table_panel_item.h"

#include <QContextMenuEvent>
#include <QGraphicsLineItem>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTextDocument>

namespace tessaly::test {
namespace {

using namespace canvas;

// Fixture helpers that find, from the canvas, the panel, the link drag line and the menu button of
// a table.
class TablePanelTest : public CanvasTest {
protected:
    // Casts whatever panelOf returns without a check; only the first test asserts it is not null,
    // and later tests rely on that.
    TablePanelItem *panel(const Ttable *table) const { return static_cast<TablePanelItem *>(canvas.panelOf(table)); }

    // Scans every scene item for the one tagged under data key 0 with the rubber-line name. A null
    // result means no link drag is in progress, which tests use to check that the line is gone
    // after release.
    QGraphicsLineItem *rubberLine() const
    {
        for (QGraphicsItem *item : canvas.scene()->items()) {
            if (item->data(0).toString() == QLatin1String(kLinkRubberName))
                return static_cast<QGraphicsLineItem *>(item);
        }
        return nullptr;
    }

    // Maps the centre of the button from its own coordinates into the scene, so the click lands on
    // it wherever the panel sits.
    void openMenuOf(const Ttable *table)
    {
        const QGraphicsObject *button = panel(table)->menuButton();
        click(button->mapToScene(button->boundingRect().center()));
    }
};

TEST_F(TablePanelTest, body_lists_fields_with_names_in_their_own_case_and_types_shown_as_typed)
{
    // The field names hold HTML specials, and the body must escape them: <b> becomes &lt;b&gt;.
    // Types are lowercased and keep length and scale: VarChar 40 gives varchar(40), NUMERIC 10,2
    // gives numeric(10, 2), and REAL with length 0 and scale 3 shows just real.
    Ttable *table = addTable(QStringLiteral("shop"), 10, 10,
                             {{"<b>", "INTEGER"}, {"a&b", "VarChar", 40}, {"UnitPrice", "NUMERIC", 10, 2}, {"n", "REAL", 0, 3}});
    TablePanelItem *item = panel(table);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->objectName(), QLatin1String(kTablePanelName));
    EXPECT_EQ(item->bodyHtml(), QStringLiteral("<b>&lt;b&gt;</b> integer<br><b>a&amp;b</b> varchar(40)<br>"
                                               "<b>UnitPrice</b> numeric(10, 2)<br><b>n</b> real<br>"));
    // What a reader sees: the names as typed, not swallowed as markup.
    EXPECT_EQ(item->bodyPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              (QStringList{QStringLiteral("<b> integer"), QStringLiteral("a&b varchar(40)"),
                           QStringLiteral("UnitPrice numeric(10, 2)"), QStringLiteral("n real")}));
    // With no comment the caption is the name, and both the status and the tip fall back to "New
    // table".
    EXPECT_EQ(item->caption(), QStringLiteral("shop"));
    EXPECT_EQ(item->statusText(), QStringLiteral("New table"));
    EXPECT_EQ(item->toolTip(), QStringLiteral("New table"));

    // These edits go straight into the table and show only after notifyTableChanged; cutting the
    // fields to one renamed field replaces the whole body.
    table->name = QStringLiteral("orders");
    table->comment = QStringLiteral("What was bought");
    table->fields.resize(1);
    table->fields[0].item.Name = QStringLiteral("Id");
    model.notifyTableChanged(table);
    EXPECT_EQ(item->bodyHtml(), QStringLiteral("<b>Id</b> integer<br>"));
    EXPECT_EQ(item->caption(), QStringLiteral("orders"));
    EXPECT_EQ(item->statusText(), QStringLiteral("What was bought"));
    EXPECT_EQ(item->toolTip(), QStringLiteral("What was bought"));
}

// What a tool tip shows: Qt takes a tip that looks like markup as rich text.
QString ShownToolTip(const QString &tip)
{
    // Plain text shows as it is; anything that looks like markup is parsed as HTML and reduced to
    // plain text, so a tip that was not escaped would lose its tags here and fail the comparison.
    if (!Qt::mightBeRichText(tip))
        return tip;
    QTextDocument shown;
    shown.setHtml(tip);
    return shown.toPlainText();
}

TEST_F(TablePanelTest, tool_tips_show_comments_and_names_as_typed_even_when_they_look_like_markup)
{
    struct Case {
        const char *table;
        const char *field;
        const char *comment;
    };
    // A plain case, then names and comments with tags, an ampersand, a lone less-than sign and an
    // img tag.
    const Case cases[] = {
        {"plain", "CustomerId", "Who buys"},
        {"<b>bold</b>", "<i>x</i>", "<b>Important</b> & <br> kept"},
        {"a<b", "f<img src=x>", "<p>first</p> second"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        Ttable *master = addTable(QString::fromUtf8(c.table), 10, 10, {{c.field, "INTEGER"}});
        master->comment = QString::fromUtf8(c.comment);
        model.notifyTableChanged(master);
        Ttable *slave = addTable(QStringLiteral("s"), 400, 10, {{"id", "INTEGER"}});
        const Trel_def *link = addLink(master, slave);
        EXPECT_EQ(ShownToolTip(panel(master)->toolTip()), master->comment);
        // The link button tip pairs the master name in upper case, a dot and the field as typed,
        // with the slave column; the slave s shows as S.
        const QString pairs = master->name.toUpper() + u'.' + QString::fromUtf8(c.field) + " -> S.id";
        EXPECT_EQ(ShownToolTip(canvas.buttonOf(link)->toolTip()), pairs);
        // Clearing the model and processing events starts each case on an empty canvas, so tables
        // named s do not pile up.
        model.clear();
        ProcessEvents();
    }
}

TEST_F(TablePanelTest, size_comes_from_the_table_within_the_minimum_and_the_menu_button_keeps_to_the_right)
{
    // Each case gives the stored size, the shown size and the button position. A width or height
    // below 158 rises to 158, so 100 by 90 shows as 158 by 158. The button sits 30 left of the
    // right edge, 158 giving 128 and 300 giving 270, always at y 2.
    struct Case {
        int width, height;
        QSizeF shown;
        QPointF button;
    } const cases[] = {
        {158, 188, {158, 188}, {128, 2}},
        {300, 250, {300, 250}, {270, 2}},
        {100, 90, {158, 158}, {128, 2}},
    };
    for (const Case &c : cases) {
        Ttable *table = addTable(QStringLiteral("t"), 40, 50);
        table->width = c.width;
        table->height = c.height;
        model.notifyTableChanged(table);
        TablePanelItem *item = panel(table);
        EXPECT_EQ(item->pos(), QPointF(40, 50));
        EXPECT_EQ(item->boundingRect().size(), c.shown) << c.width;
        EXPECT_EQ(item->menuButton()->pos(), c.button) << c.width;
        EXPECT_EQ(item->menuButton()->boundingRect().size(), QSizeF(15, 15));
        EXPECT_EQ(item->menuButton()->objectName(), QLatin1String(kTableMenuButtonName));
    }
}

TEST_F(TablePanelTest, moving_by_the_caption_updates_the_model_the_line_and_reports_it)
{
    Ttable *a = addTable(QStringLiteral("a"), 20, 20, {{"id", "INTEGER"}});
    Ttable *b = addTable(QStringLiteral("b"), 400, 20, {{"a_id", "INTEGER"}});
    Trel_def *link = addLink(a, b);
    QSignalSpy moved(&canvas, &ModelCanvas::tableGeometryChanged);
    auto *line = static_cast<LinkLineItem *>(canvas.lineOf(link));

    // The line follows the panel while it is dragged, before the drop.
    mouse(QEvent::MouseButtonPress, QPointF(440, 28));
    // The press falls in b's caption strip, 8 below its top at 20. Moving 50 to the right brings
    // b's left side to 450, and the line's last point must already be there while no geometry
    // signal has gone out.
    mouse(QEvent::MouseMove, QPointF(490, 28));
    EXPECT_EQ(line->path().last(), QPoint(450, 20 + 94 + 8));
    EXPECT_TRUE(moved.isEmpty());
    mouse(QEvent::MouseMove, QPointF(540, 328));
    mouse(QEvent::MouseButtonRelease, QPointF(540, 328));
    ProcessEvents();

    // The drop moved b by 100 and 300 to 500, 320, with its default 158 by 188 kept; one geometry
    // signal names b.
    EXPECT_EQ(QRect(b->left, b->top, b->width, b->height), QRect(500, 320, 158, 188));
    ASSERT_EQ(moved.size(), 1);
    EXPECT_EQ(moved.at(0).at(0).value<Ttable *>(), b);
    // One bend: out of the master's right side, across and down into the
    // slave's top, where the button points in.
    const QList<QPoint> corners{QPoint(178, 122), QPoint(587, 122), QPoint(587, 320)};
    EXPECT_EQ(line->path(), QPolygon(corners));
    EXPECT_EQ(canvas.buttonOf(link)->pos(), QPointF(581, 308));
    EXPECT_EQ(static_cast<LinkButtonItem *>(canvas.buttonOf(link))->glyph(), kEntryFromAbove);
    EXPECT_EQ(a->left, 20); // the other table stays
}

TEST_F(TablePanelTest, resizing_by_the_corner_keeps_the_minimum_and_moves_the_menu_button)
{
    Ttable *table = addTable(QStringLiteral("t"), 20, 20);
    QSignalSpy resized(&canvas, &ModelCanvas::tableGeometryChanged);
    // The press grabs the bottom-right corner, 2 in from 158 by 188, and pulls it by 50 and 40:
    // the size becomes 208 by 228, and the button moves to 208 minus 30, which is 178.
    drag(QPointF(20 + 156, 20 + 186), QPointF(20 + 206, 20 + 226));
    EXPECT_EQ(QRect(table->left, table->top, table->width, table->height), QRect(20, 20, 208, 228));
    EXPECT_EQ(panel(table)->menuButton()->pos(), QPointF(178, 2));
    // Pulling far up and left clamps both sides to the 158 minimum; each drag emits one geometry
    // signal, two in all.
    drag(QPointF(20 + 206, 20 + 226), QPointF(20 + 6, 20 + 6));
    EXPECT_EQ(QSize(table->width, table->height), QSize(158, 158));
    EXPECT_EQ(resized.size(), 2);
}

TEST_F(TablePanelTest, menu_from_the_drop_down_button_or_a_right_click_asks_the_window)
{
    Ttable *table = addTable(QStringLiteral("t"), 30, 30);
    openMenuOf(table);
    EXPECT_EQ(openMenuTexts(), (QStringList{QStringLiteral("Table properties"), QStringLiteral("Insert comment..."),
                                            QStringLiteral("-"), QStringLiteral("Delete table")}));
    // Closing the popup lets the next case open a fresh menu.
    QApplication::activePopupWidget()->close();
    struct Case {
        const char *text;
        void (ModelCanvas::*signal)(Ttable *);
    } const cases[] = {
        {kTablePropertiesText, &ModelCanvas::tablePropertiesRequested},
        {kInsertCommentText, &ModelCanvas::tableCommentRequested},
        {kDeleteTableText, &ModelCanvas::tableDeleteRequested},
    };
    // Each action emits its own canvas signal with the table as its only argument.
    for (const Case &c : cases) {
        QSignalSpy asked(&canvas, c.signal);
        openMenuOf(table);
        ASSERT_TRUE(chooseFromMenu(c.text)) << c.text;
        ASSERT_EQ(asked.size(), 1) << c.text;
        EXPECT_EQ(asked.at(0).at(0).value<Ttable *>(), table);
    }
    // Space on the focused menu button opens the same menu from the keyboard; value(3) is the
    // fourth entry, after the separator.
    canvas.setFocus();
    canvas.scene()->setFocusItem(panel(table)->menuButton());
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    QApplication::sendEvent(&canvas, &space);
    EXPECT_EQ(openMenuTexts().value(3), QStringLiteral("Delete table"));
    QApplication::activePopupWidget()->close();

    // A right click on the panel body at 80, 120, inside the panel that starts at 30, 30, opens
    // the table menu.
    const QPoint at = viewPoint(QPointF(80, 120));
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, at, canvas.viewport()->mapToGlobal(at));
    QApplication::sendEvent(canvas.viewport(), &rightClick);
    EXPECT_EQ(openMenuTexts().value(0), QStringLiteral("Table properties"));
    QApplication::activePopupWidget()->close();

    // Where no item is, the window's own menu.
    QMenu windowMenu;
    windowMenu.addAction(QStringLiteral("New project"));
    // The canvas falls back to this menu when a right click finds no item.
    canvas.setBackgroundMenu(&windowMenu);
    const QPoint empty = viewPoint(QPointF(600, 500));
    QContextMenuEvent elsewhere(QContextMenuEvent::Mouse, empty, canvas.viewport()->mapToGlobal(empty));
    QApplication::sendEvent(canvas.viewport(), &elsewhere);
    EXPECT_EQ(openMenuTexts(), QStringList{QStringLiteral("New project")});
}

TEST_F(TablePanelTest, a_hidden_panel_leaves_the_content_and_takes_no_drop)
{
    Ttable *a = addTable(QStringLiteral("a"), 20, 20);
    Ttable *b = addTable(QStringLiteral("b"), 600, 400);
    QSignalSpy dropped(&canvas, &ModelCanvas::tableDroppedOnTable);
    // With b hidden, the content rect covers only a: 20, 20, 158 by 188. Once b is shown, the rect
    // runs to b's far corner at 758, 588, giving 738 by 568. The same drag from a's body onto b's
    // area drops nothing while b is hidden, and once after.
    canvas.setTableVisible(b, false);
    EXPECT_FALSE(panel(b)->isVisible());
    EXPECT_EQ(canvas.contentRect(), QRectF(20, 20, 158, 188));
    drag(QPointF(80, 100), QPointF(650, 450));
    EXPECT_EQ(dropped.size(), 0);
    canvas.setTableVisible(b, true);
    EXPECT_EQ(canvas.contentRect(), QRectF(20, 20, 738, 568));
    drag(QPointF(80, 100), QPointF(650, 450));
    EXPECT_EQ(dropped.size(), 1);
    EXPECT_EQ(a->left, 20);
}

TEST_F(TablePanelTest, dragging_the_body_onto_another_panel_asks_for_a_link_never_onto_itself)
{
    Ttable *a = addTable(QStringLiteral("a"), 20, 20);
    Ttable *b = addTable(QStringLiteral("b"), 300, 20);
    QSignalSpy dropped(&canvas, &ModelCanvas::tableDroppedOnTable);

    // A press in a's body, not its caption, starts a link drag whose rubber line runs from the
    // press point to the cursor.
    mouse(QEvent::MouseButtonPress, QPointF(80, 100));
    mouse(QEvent::MouseMove, QPointF(200, 100));
    ASSERT_NE(rubberLine(), nullptr);
    EXPECT_EQ(rubberLine()->line(), QLineF(80, 100, 200, 100));
    mouse(QEvent::MouseMove, QPointF(380, 120));
    // Release over b, which spans x 300 to 458, emits one drop with a as the source and b as the
    // target, and removes the line.
    mouse(QEvent::MouseButtonRelease, QPointF(380, 120));
    ProcessEvents();
    EXPECT_EQ(rubberLine(), nullptr);
    ASSERT_EQ(dropped.size(), 1);
    EXPECT_EQ(dropped.at(0).at(0).value<Ttable *>(), a);
    EXPECT_EQ(dropped.at(0).at(1).value<Ttable *>(), b);
    EXPECT_EQ(QPoint(a->left, a->top), QPoint(20, 20)); // a body drag moves nothing

    // Neither of these drags emits a drop, so the count stays at one.
    drag(QPointF(80, 100), QPointF(120, 160)); // onto itself
    drag(QPointF(80, 100), QPointF(700, 600)); // onto the empty canvas
    EXPECT_EQ(dropped.size(), 1);
}

} // namespace
} // namespace tessaly::test
