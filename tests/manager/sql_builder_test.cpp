// The SQL builder, opened from a manager window on a real database.
#include "builder_area.h"
#include "data_module.h"
#include "join_editor.h"
#include "manager_fixture.h"
#include "qstring_print.h"
#include "sql_builder.h"
#include "sql_panes.h"
#include "sql_text.h"
#include "table_chooser.h"
#include "test_support.h"
#include "window_utils.h"

#include "qsci.h"
#include <QDragEnterEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace tessaly::test {
namespace {

const QString kSchema = QStringLiteral(
    "CREATE TABLE customer (id INTEGER PRIMARY KEY, name TEXT, city TEXT);"
    "CREATE TABLE orders (id INTEGER PRIMARY KEY, customer_id INTEGER, total REAL);"
    "CREATE TABLE items (order_id INTEGER, product TEXT);"
    "INSERT INTO customer VALUES (1, 'Ann', 'Oslo'), (2, 'Bob', 'Rome');"
    "INSERT INTO orders VALUES (10, 1, 9.5), (11, 1, 3.0), (12, 2, 7.25);");

class SqlBuilderTest : public ManagerFixture {
protected:
    void SetUp() override
    {
        ManagerFixture::SetUp();
        path = makeDatabase(QStringLiteral("builder.db3"), kSchema);
        connectTo(path);
    }

    // Runs the manager's builder action, then takes the newest direct child builder; children keep
    // creation order, so a builder reopened after a close is found here and not an earlier one.
    TfSQLbuilder *openBuilder()
    {
        run("actSQLbuider");
        const QList<TfSQLbuilder *> found = window->findChildren<TfSQLbuilder *>(QString(), Qt::FindDirectChildrenOnly);
        return found.isEmpty() ? nullptr : found.last();
    }
    // Returns the list widget of the builder area's table chooser.
    static QListWidget *chooserList(TfSQLbuilder *builder) { return builder->area()->chooser()->list(); }
    // Returns the table names the chooser currently offers, in list order.
    static QStringList offered(TfSQLbuilder *builder)
    {
        QStringList names;
        for (int i = 0; i < chooserList(builder)->count(); ++i)
            names << chooserList(builder)->item(i)->text();
        return names;
    }
    // Chooses a table in the chooser with Enter, as the user does.
    static TTablePanel *insert(TfSQLbuilder *builder, const QString &table)
    {
        // Triggering the insert action shows the chooser again before a table is picked from it.
        builder->findChild<QAction *>(QStringLiteral("actInsertTable"))->trigger();
        QListWidget *list = chooserList(builder);
        const QList<QListWidgetItem *> items = list->findItems(table, Qt::MatchExactly);
        // A table name that matches no item, or more than one, fails the test and returns null
        // instead of placing anything.
        EXPECT_EQ(items.size(), 1) << table.toStdString();
        if (items.isEmpty())
            return nullptr;
        list->setCurrentItem(items.first());
        QTest::keyClick(list, Qt::Key_Return);
        // Assumes the area appends each new panel, so the last panel is the one just placed.
        return builder->area()->panels().back();
    }
    static QListWidgetItem *columnItem(TTablePanel *panel, const QString &column)
    {
        // value(0) yields null when the panel has no column with that exact name.
        return panel->list()->findItems(column, Qt::MatchExactly).value(0);
    }
    static QPoint itemCentre(TTablePanel *panel, const QString &column)
    {
        return panel->list()->visualItemRect(columnItem(panel, column)).center();
    }
    // A drag of sourceColumn out of source that passes over and is dropped
    // on targetColumn of target, as the window system delivers it.
    static bool drag(TTablePanel *source, const QString &sourceColumn, TTablePanel *target, const QString &targetColumn)
    {
        // The current item of the source list decides which column the drag payload carries.
        source->list()->setCurrentItem(columnItem(source, sourceColumn));
        // The test keeps ownership of the payload while it sends the enter, move and drop events.
        std::unique_ptr<QMimeData> data(source->list()->dragData());
        QWidget *viewport = target->list()->viewport();
        const QPoint at = itemCentre(target, targetColumn);
        QDragEnterEvent enter(at, Qt::LinkAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(at, Qt::LinkAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
        // A move the target refuses returns false before any drop is sent, which is how the
        // refused drags in the join test are observed.
        if (!move.isAccepted())
            return false;
        // Hovering is expected to select the item under the pointer, so the drop lands on that
        // column.
        EXPECT_EQ(target->selectedColumn(), targetColumn); // the item under the mouse
        QDropEvent drop(at, Qt::LinkAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &drop);
        return drop.isAccepted();
    }
    // Unticks every column, then ticks only the named ones; each name must exist in the panel,
    // since the item lookup is not checked.
    static void tickOnly(TTablePanel *panel, const QStringList &columns)
    {
        panel->setAllTicked(false);
        for (const QString &column : columns)
            columnItem(panel, column)->setCheckState(Qt::Checked);
    }
    static void click(QWidget *parent, const char *name)
    {
        // ASSERT_TRUE inside a void helper returns only from the helper, so the test goes on after
        // a failed lookup.
        auto *button = parent->findChild<QAbstractButton *>(QLatin1String(name));
        ASSERT_TRUE(button) << name;
        button->click();
        // Processing events lets queued effects of the click, such as hiding the join editor,
        // happen before the next check.
        ProcessEvents();
    }
    static void trigger(TfSQLbuilder *builder, const char *name)
    {
        builder->findChild<QAction *>(QLatin1String(name))->trigger();
        ProcessEvents();
    }
    // Returns the ticked column names by pairing ticks() with columns() index by index; the two
    // must have the same length.
    static QStringList ticked(const TTablePanel *panel)
    {
        QStringList names;
        const std::vector<bool> ticks = panel->ticks();
        for (size_t i = 0; i < ticks.size(); ++i) {
            if (ticks[i])
                names << panel->columns().at(qsizetype(i));
        }
        return names;
    }
    // Panels as "table@x,y:ticked columns" and joins as "type left.col=joined.col"
    // (a loaded join belongs to its left panel, a dragged one to its source).
    static QStringList described(const builder::Layout &layout)
    {
        QStringList lines;
        for (const builder::Panel &panel : layout.panels) {
            QStringList on;
            for (size_t i = 0; i < panel.ticked.size(); ++i) {
                if (panel.ticked[i])
                    on << panel.columns.at(qsizetype(i));
            }
            // A panel of customer at 20,30 with id and name ticked reads "customer@20,30:id name".
            lines << QStringLiteral("%1@%2,%3:%4").arg(panel.table).arg(panel.position.x()).arg(panel.position.y()).arg(on.join(u' '));
        }
        // Maps a panel id to its table name, or "?" when the layout has no such panel, so
        // comparisons do not depend on the ids themselves.
        const auto table = [&layout](const QString &id) { return layout.panel(id) ? layout.panel(id)->table : QStringLiteral("?"); };
        for (const builder::Join &join : layout.joins)
            lines << QStringLiteral("%1 %2.%3=%4.%5").arg(join.type).arg(table(join.leftId), join.leftColumn,
                                                                        table(join.joinedId), join.joinedColumn);
        return lines;
    }
    // customer (master) with id and name ticked, orders with total, joined
    // by a drag from customer.id onto orders.customer_id.
    TfSQLbuilder *customerOrdersLayout()
    {
        TfSQLbuilder *builder = openBuilder();
        if (!builder)
            return nullptr;
        TTablePanel *customer = insert(builder, QStringLiteral("customer"));
        TTablePanel *orders = insert(builder, QStringLiteral("orders"));
        tickOnly(customer, {QStringLiteral("id"), QStringLiteral("name")});
        tickOnly(orders, {QStringLiteral("total")});
        // Dropping customer.id onto orders.customer_id opens the join editor, and ok_join accepts
        // the join with its default type.
        EXPECT_TRUE(drag(customer, QStringLiteral("id"), orders, QStringLiteral("customer_id")));
        click(builder->area()->joinEditor(), "ok_join");
        return builder;
    }

    QString path;
};

TEST_F(SqlBuilderTest, opens_with_the_chooser_and_places_tables_it_then_no_longer_offers)
{
    TfSQLbuilder *builder = openBuilder();
    ASSERT_TRUE(builder);
    EXPECT_EQ(builder->windowTitle(), QStringLiteral(" SQL builder (create VIEW)"));
    // The builder is expected to open at the manager's y position, but never above y 88.
    EXPECT_EQ(builder->y(), std::max(window->y(), 88));
    EXPECT_EQ(builder->pages()->objectName(), QStringLiteral("PageControl"));
    EXPECT_EQ(builder->pages()->widget(0)->objectName(), QStringLiteral("TabSheetBuild"));
    EXPECT_EQ(builder->pages()->tabText(0), QStringLiteral("Builder"));
    EXPECT_EQ(builder->pages()->widget(1)->objectName(), QStringLiteral("TabSheetSQL"));
    EXPECT_EQ(builder->pages()->tabText(1), QStringLiteral("SQL command"));
    EXPECT_EQ(builder->area()->size(), QSize(2048, 2048));
    EXPECT_EQ(builder->area()->palette().color(QPalette::Window), QColor(200, 200, 200));
    EXPECT_TRUE(builder->resultPane()->isReadOnly());
    QStringList viewLabels;
    for (const QLabel *label : builder->findChildren<QLabel *>()) {
        if (label->buddy() == builder->viewName())
            viewLabels << label->text();
    }
    EXPECT_EQ(viewLabels, QStringList{QStringLiteral("View name:")});

    TableChooser *chooser = builder->area()->chooser();
    EXPECT_TRUE(chooser->isVisible());
    EXPECT_EQ(chooser->objectName(), QStringLiteral("TablesPanel"));
    // Compared with == rather than EXPECT_EQ, so a failure here prints no strings.
    EXPECT_TRUE(chooser->findChild<QLabel *>()->text() == QStringLiteral("  Insert table..."));
    EXPECT_EQ(offered(builder), (QStringList{QStringLiteral("customer"), QStringLiteral("items"), QStringLiteral("orders")}));

    TTablePanel *customer = insert(builder, QStringLiteral("customer"));
    ASSERT_TRUE(customer);
    // Placing a table is expected to hide the chooser.
    EXPECT_FALSE(chooser->isVisible());
    // The first table placed becomes the master.
    EXPECT_TRUE(customer->isMaster());
    EXPECT_EQ(customer->findChild<QLabel *>(QStringLiteral("caption"))->text(), QStringLiteral("  customer"));
    EXPECT_EQ(customer->findChild<QLabel *>(QStringLiteral("status"))->text(), QStringLiteral(" MASTER TABLE"));
    EXPECT_EQ(customer->toolTip(), QStringLiteral("INSERT - select all fields, DELETE - unselect all fields."));
    EXPECT_EQ(customer->size(), QSize(128, 188));
    // The first panel is expected to land somewhere in the 8 to 71 range on both axes, not at one
    // exact point.
    EXPECT_TRUE(customer->x() >= 8 && customer->x() <= 71 && customer->y() >= 8 && customer->y() <= 71);
    // A newly placed panel starts with all its columns ticked and its first column selected.
    EXPECT_EQ(ticked(customer), (QStringList{QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("city")}));
    EXPECT_EQ(customer->selectedColumn(), QStringLiteral("id"));
    EXPECT_EQ(builder->focusWidget(), customer->list());

    // The chooser offers only what is not placed; a double click places too.
    builder->findChild<QAction *>(QStringLiteral("actInsertTable"))->trigger();
    // With customer placed, only items and orders remain on offer.
    EXPECT_EQ(offered(builder), (QStringList{QStringLiteral("items"), QStringLiteral("orders")}));
    QListWidget *list = chooserList(builder);
    // Events are processed before reading item rectangles, so the list has laid out its items.
    ProcessEvents();
    // Item 1 is now orders, because customer is no longer offered.
    const QRect second = list->visualItemRect(list->item(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second.center());
    ASSERT_EQ(builder->area()->panels().size(), 2u);
    TTablePanel *orders = builder->area()->panels().back();
    EXPECT_EQ(orders->table(), QStringLiteral("orders"));
    EXPECT_FALSE(orders->isMaster());
    EXPECT_EQ(orders->findChild<QLabel *>(QStringLiteral("status"))->text(), QStringLiteral(" join table"));
    // Each panel gets its own id, and the id is expected to read as a positive number.
    EXPECT_NE(orders->id(), customer->id());
    EXPECT_EQ(orders->id().toUInt() > 0, true);

    // Insert ticks all, Delete unticks all, both consumed by the list.
    QTest::keyClick(orders->list(), Qt::Key_Delete);
    EXPECT_EQ(ticked(orders), QStringList());
    EXPECT_EQ(orders->list()->count(), 3);
    columnItem(orders, QStringLiteral("total"))->setCheckState(Qt::Checked);
    EXPECT_EQ(ticked(orders), QStringList{QStringLiteral("total")});
    // The Insert key ticks all columns again, including the one ticked by hand.
    QTest::keyClick(orders->list(), Qt::Key_Insert);
    EXPECT_EQ(ticked(orders).size(), 3);
}

TEST_F(SqlBuilderTest, dragging_a_column_onto_another_panel_joins_them_with_the_master_on_the_left)
{
    TfSQLbuilder *builder = openBuilder();
    ASSERT_TRUE(builder);
    TTablePanel *customer = insert(builder, QStringLiteral("customer"));
    TTablePanel *orders = insert(builder, QStringLiteral("orders"));
    TTablePanel *items = insert(builder, QStringLiteral("items"));
    BuilderArea *area = builder->area();

    // Not onto its own list, not without a selected column, not from another builder.
    EXPECT_FALSE(drag(orders, QStringLiteral("id"), orders, QStringLiteral("total")));
    QListWidget elsewhere;
    // A payload built for a list outside any builder must not be accepted as a column drop.
    std::unique_ptr<QMimeData> foreign(ColumnDragData(&elsewhere));
    EXPECT_FALSE(orders->list()->drop(foreign.get(), itemCentre(orders, QStringLiteral("id"))));
    // With no current item the payload carries no column, so the drop onto customer is refused.
    orders->list()->setCurrentItem(nullptr);
    std::unique_ptr<QMimeData> unselected(orders->list()->dragData());
    EXPECT_FALSE(customer->list()->drop(unselected.get(), itemCentre(customer, QStringLiteral("id"))));
    EXPECT_TRUE(area->joins().empty());

    // From a join table onto the master: the master is the left side.
    ASSERT_TRUE(drag(orders, QStringLiteral("customer_id"), customer, QStringLiteral("id")));
    ASSERT_EQ(area->joins().size(), 1u);
    TJoinItem *first = area->joins().back();
    EXPECT_EQ(first->left(), customer);
    EXPECT_EQ(first->joined(), orders);
    EXPECT_EQ(first->owner(), orders);
    // Type 1 is the inner join, as the tooltip on the next check shows.
    EXPECT_EQ(first->type(), 1);
    EXPECT_EQ(first->toolTip(), QStringLiteral("INNER JOIN: orders.customer_id -> customer.id"));
    JoinEditor *editor = area->joinEditor();
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->item(), first);
    // The editor names the joined side first, with table names in capitals.
    EXPECT_EQ(editor->findChild<QLabel *>(QStringLiteral("ljoin_fto"))->text(),
              QStringLiteral("ORDERS.customer_id = CUSTOMER.id"));
    EXPECT_TRUE(editor->findChild<QRadioButton *>(QStringLiteral("InnerRadio"))->isChecked());
    // The editor is centred horizontally on the join button, never left of 0, and shares the
    // button's top edge.
    EXPECT_EQ(editor->x(), std::max(0, first->geometry().center().x() - editor->width() / 2));
    EXPECT_EQ(editor->y(), first->y());
    click(editor, "can_join");
    EXPECT_FALSE(editor->isVisible());

    // From a panel onto one already joined: that one is the left side.
    ASSERT_TRUE(drag(items, QStringLiteral("order_id"), orders, QStringLiteral("id")));
    ASSERT_EQ(area->joins().size(), 2u);
    EXPECT_EQ(area->joins().back()->left(), orders);
    EXPECT_EQ(area->joins().back()->joined(), items);
    click(editor, "ok_join");

    // The button sits half-way between the panels' corners and follows them.
    customer->place(QPoint(40, 40));
    orders->place(QPoint(400, 240));
    // The point 8,8 inside the join button sits midway between the panels' corners: (40+400)/2 =
    // 220 and (40+240)/2 = 140.
    EXPECT_EQ(first->pos() + QPoint(8, 8), QPoint(220, 140));
    const QImage picture = area->grab(QRect(0, 0, 600, 400)).toImage();
    // Looks for pure red in the 3×3 block around a point, which allows a line to be drawn a pixel
    // off.
    const auto reddish = [&picture](const QPoint &at) {
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                if (picture.pixelColor(at + QPoint(dx, dy)) == QColor(Qt::red))
                    return true;
            }
        }
        return false;
    };
    // (310, 190) is the midpoint between the button point (220, 140) and the orders corner (400,
    // 240).
    EXPECT_TRUE(reddish(QPoint(310, 190))); // between the button and the orders panel
    // A point away from every line shows the area's grey background, set earlier to 200,200,200.
    EXPECT_EQ(picture.pixelColor(QPoint(300, 120)), QColor(200, 200, 200));
}

TEST_F(SqlBuilderTest, panels_move_by_their_caption_and_resize_by_their_corner_and_the_join_follows)
{
    TfSQLbuilder *builder = customerOrdersLayout();
    ASSERT_TRUE(builder);
    TTablePanel *orders = builder->area()->panels().at(1);
    TJoinItem *join = builder->area()->joins().front();
    orders->place(QPoint(300, 200));
    const QPoint start = orders->pos();
    auto *caption = orders->findChild<QLabel *>(QStringLiteral("caption"));
    // Pressing at (20, 5) and releasing at (120, 55) moves the panel by (100, 50).
    QTest::mousePress(caption, Qt::LeftButton, {}, QPoint(20, 5));
    QTest::mouseMove(caption, QPoint(120, 55));
    QTest::mouseRelease(caption, Qt::LeftButton, {}, QPoint(120, 55));
    EXPECT_EQ(orders->pos(), start + QPoint(100, 50));
    // The join button moves with the panel and stays at the average of the master's and the orders
    // panel's positions.
    EXPECT_EQ(join->pos() + QPoint(8, 8), (builder->area()->master()->pos() + orders->pos()) / 2);

    QWidget *grip = orders->findChild<QWidget *>(QStringLiteral("grip"));
    ASSERT_TRUE(grip);
    // A grip drag from (5, 5) to (65, 45) grows the panel by 60 × 40 from its starting 128 × 188.
    QTest::mousePress(grip, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(grip, QPoint(65, 45));
    QTest::mouseRelease(grip, Qt::LeftButton, {}, QPoint(65, 45));
    EXPECT_EQ(orders->size(), QSize(128 + 60, 188 + 40));
    // Never off the drawing area.
    orders->place(QPoint(-50, 5000));
    EXPECT_EQ(orders->pos(), QPoint(0, 2048 - orders->height()));
}

TEST_F(SqlBuilderTest, join_editor_sets_the_type_exchanges_the_sides_and_deletes)
{
    TfSQLbuilder *builder = customerOrdersLayout();
    ASSERT_TRUE(builder);
    BuilderArea *area = builder->area();
    ASSERT_EQ(area->joins().size(), 1u);
    TJoinItem *join = area->joins().front();
    JoinEditor *editor = area->joinEditor();

    join->click();
    EXPECT_TRUE(editor->isVisible());
    // The radio change is made before Cancel, so Cancel must discard it and leave type 1.
    editor->findChild<QRadioButton *>(QStringLiteral("LeftRadio"))->setChecked(true);
    click(editor, "can_join");
    EXPECT_EQ(join->type(), 1); // Cancel changes nothing
    join->click();
    editor->findChild<QRadioButton *>(QStringLiteral("LeftRadio"))->setChecked(true);
    click(editor, "ok_join");
    EXPECT_FALSE(editor->isVisible());
    // Left join is type 2, and its button is drawn blue.
    EXPECT_EQ(join->type(), 2);
    EXPECT_EQ(join->colour(), QColor(Qt::blue));

    // Exchange swaps the sides and keeps the editor open.
    EXPECT_TRUE(SendSuiteMessage(HandleOf(builder), suite::window::kInternal, reinterpret_cast<intptr_t>(join)) == 0);
    EXPECT_TRUE(editor->isVisible());
    // Reopening keeps the join's type, so the left radio is checked.
    EXPECT_TRUE(editor->findChild<QRadioButton *>(QStringLiteral("LeftRadio"))->isChecked());
    auto *exchange = editor->findChild<QPushButton *>(QStringLiteral("AdvGlowButton2"));
    EXPECT_EQ(exchange->toolTip(), QStringLiteral("Exchange join tables."));
    // Exchange swaps the two sides in the editor and leaves it open; the label now names customer
    // first.
    exchange->click();
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->findChild<QLabel *>(QStringLiteral("ljoin_fto"))->text(),
              QStringLiteral("CUSTOMER.id = ORDERS.customer_id"));
    click(editor, "ok_join");
    trigger(builder, "actCreateSQL");
    EXPECT_EQ(builder->editor()->text(), QStringLiteral("SELECT \n  customer.id id,\n  customer.name name,\n"
                                                        "  orders.total orders_total\nFROM customer\n"
                                                        "LEFT JOIN customer ON (customer.id = orders.customer_id)"));

    join->click();
    // Deleting from the editor hides it and removes the join, so the next SQL has no JOIN clause.
    click(editor, "DelJoinButton");
    EXPECT_FALSE(editor->isVisible());
    EXPECT_TRUE(area->joins().empty());
    trigger(builder, "actCreateSQL");
    EXPECT_FALSE(builder->editor()->text().contains(QStringLiteral("JOIN")));
}

TEST_F(SqlBuilderTest, the_join_editor_hides_when_its_join_goes_with_a_closed_panel)
{
    TfSQLbuilder *builder = customerOrdersLayout();
    ASSERT_TRUE(builder);
    BuilderArea *area = builder->area();
    TTablePanel *items = insert(builder, QStringLiteral("items"));
    TTablePanel *orders = area->panels().at(1);
    // This second join, from items onto orders, is the one the editor is showing.
    ASSERT_TRUE(drag(items, QStringLiteral("order_id"), orders, QStringLiteral("id")));
    TJoinItem *itemsJoin = area->joins().back();
    // The address is kept as a plain number so it can be sent again after the join is destroyed.
    const intptr_t address = reinterpret_cast<intptr_t>(itemsJoin);
    JoinEditor *editor = area->joinEditor();
    ASSERT_EQ(editor->item(), itemsJoin);

    // Closing a panel deletes it later, so posted deferred deletes are flushed before its effects
    // are checked.
    click(items, "bClose");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(editor->isVisible());
    // The editor lets go of the destroyed join and hides.
    EXPECT_EQ(editor->item(), nullptr);
    EXPECT_EQ(area->panels().size(), 2u);
    ASSERT_EQ(area->joins().size(), 1u);
    // Its buttons do nothing now, and the join's old address opens nothing.
    click(editor, "ok_join");
    click(editor, "AdvGlowButton2");
    click(editor, "DelJoinButton");
    SendSuiteMessage(HandleOf(builder), suite::window::kInternal, address);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(area->joins().size(), 1u);

    // Closing the master takes every panel and join with it, the editor too.
    area->joins().front()->click();
    ASSERT_TRUE(editor->isVisible());
    // Closing the master is expected to remove every panel and join and hide the editor.
    click(area->master(), "bClose");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(area->panels().empty());
    EXPECT_TRUE(area->joins().empty());
    EXPECT_FALSE(editor->isVisible());
    trigger(builder, "actCreateSQL");
    // With nothing placed, Create SQL writes empty text, yet still switches to the SQL page and
    // leaves Execute disabled.
    EXPECT_EQ(builder->editor()->text(), QString());
    EXPECT_EQ(builder->pages()->currentIndex(), 1);
    EXPECT_FALSE(builder->findChild<QAction *>(QStringLiteral("actRunSQL"))->isEnabled());
}

TEST_F(SqlBuilderTest, create_sql_and_create_view_write_the_statements)
{
    TfSQLbuilder *builder = customerOrdersLayout();
    ASSERT_TRUE(builder);
    QAction *runSql = builder->findChild<QAction *>(QStringLiteral("actRunSQL"));
    // Execute stays disabled while the SQL editor has no statement.
    EXPECT_FALSE(runSql->isEnabled());
    EXPECT_EQ(builder->findChild<QAction *>(QStringLiteral("actCreateSQL"))->shortcut(), QKeySequence(Qt::Key_F5));
    EXPECT_EQ(runSql->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Return));

    // The old result text must be cleared by Create SQL.
    sqlpane::SetResultText(builder->resultPane(), QStringLiteral("old"));
    trigger(builder, "actCreateSQL");
    const QString select = QStringLiteral("SELECT \n  customer.id id,\n  customer.name name,\n"
                                          "  orders.total orders_total\nFROM customer\n"
                                          "INNER JOIN orders ON (orders.customer_id = customer.id)");
    EXPECT_EQ(builder->editor()->text(), select);
    EXPECT_EQ(sqlpane::ResultText(builder->resultPane()), QString());
    EXPECT_EQ(builder->pages()->currentIndex(), 1);
    EXPECT_TRUE(runSql->isEnabled());
    // Text made only of blanks disables Execute again.
    builder->editor()->setText(QStringLiteral(" \n"));
    EXPECT_FALSE(runSql->isEnabled());

    // The name box drops what a name cannot hold; a blank one becomes NEW_VIEW.
    builder->viewName()->setFocus();
    // Typing "big-spender s" keeps only "bigspenders"; the dash and the space are dropped as they
    // are typed.
    QTest::keyClicks(builder->viewName(), QStringLiteral("big-spender s"));
    EXPECT_EQ(builder->viewName()->text(), QStringLiteral("bigspenders"));
    trigger(builder, "actCreateViewSQL");
    EXPECT_EQ(builder->editor()->text(), QStringLiteral("CREATE VIEW bigspenders AS\n") + select);
    builder->viewName()->setText(QStringLiteral("  "));
    trigger(builder, "actCreateViewSQL");
    // A name of spaces only is replaced with NEW_VIEW when the view SQL is made.
    EXPECT_EQ(builder->viewName()->text(), QStringLiteral("NEW_VIEW"));
    EXPECT_TRUE(builder->editor()->text().startsWith(QStringLiteral("CREATE VIEW NEW_VIEW AS\nSELECT \n")));
}

TEST_F(SqlBuilderTest, execute_creates_the_view_on_the_managers_database_and_refuses_another)
{
    TfSQLbuilder *builder = customerOrdersLayout();
    ASSERT_TRUE(builder);
    builder->viewName()->setText(QStringLiteral("SPENDING"));
    trigger(builder, "actCreateViewSQL");
    trigger(builder, "actRunSQL");
    EXPECT_EQ(sqlpane::ResultText(builder->resultPane()), QStringLiteral("OK"));
    EXPECT_TRUE(builder->isVisible());
    // The view exists in the builder's database; the rows sorted by total are 3.0, 7.25 and 9.5.
    EXPECT_EQ(rowsOf(path, QStringLiteral("SELECT id, name, orders_total FROM SPENDING ORDER BY orders_total")),
              (QStringList{QStringLiteral("1|Ann|3.0"), QStringLiteral("2|Bob|7.25"), QStringLiteral("1|Ann|9.5")}));
    // The manager's tree gains the view under Views, and the new node is selected.
    EXPECT_TRUE(node({QStringLiteral("Views"), QStringLiteral("SPENDING")}));
    EXPECT_EQ(selectedText(), QStringLiteral("SPENDING"));

    // A query shows its rows in the result pane.
    trigger(builder, "actCreateSQL");
    trigger(builder, "actRunSQL");
    EXPECT_TRUE(sqlpane::ResultText(builder->resultPane()).contains(QStringLiteral("Bob")));

    const QString other = makeDatabase(QStringLiteral("other.db3"), QStringLiteral("CREATE TABLE customer (id);"));
    // The manager now points at another database, while the builder stays with the one it was
    // opened on.
    connectTo(other);
    builder->viewName()->setText(QStringLiteral("ELSEWHERE"));
    trigger(builder, "actCreateViewSQL");
    trigger(builder, "actRunSQL");
    // Running there reports an error, and neither database gains the ELSEWHERE view.
    EXPECT_TRUE(sqlpane::ResultText(builder->resultPane()).startsWith(QStringLiteral("SQL command error:\n")));
    EXPECT_EQ(rowsOf(other, QStringLiteral("SELECT name FROM sqlite_master")), QStringList{QStringLiteral("customer")});
    EXPECT_EQ(rowsOf(path, QStringLiteral("SELECT name FROM sqlite_master WHERE name = 'ELSEWHERE'")), QStringList());
}

TEST_F(SqlBuilderTest, a_saved_layout_loads_back_with_its_panels_ticks_and_joins)
{
    TfSQLbuilder *builder = customerOrdersLayout();
    ASSERT_TRUE(builder);
    BuilderArea *area = builder->area();
    TTablePanel *items = insert(builder, QStringLiteral("items"));
    tickOnly(items, {QStringLiteral("product")});
    // Joins items.order_id onto orders.id, which is then set to a left join before the layout is
    // saved.
    ASSERT_TRUE(drag(items, QStringLiteral("order_id"), area->panels().at(1), QStringLiteral("id")));
    area->joinEditor()->findChild<QRadioButton *>(QStringLiteral("LeftRadio"))->setChecked(true);
    click(area->joinEditor(), "ok_join");
    area->panels().at(0)->place(QPoint(20, 30));
    area->panels().at(1)->place(QPoint(300, 40));
    items->place(QPoint(500, 260));
    builder->setGeometry(250, 120, 700, 500);
    // The snapshot and the SQL taken here are the reference that the reloaded layout must match.
    const builder::Layout saved = area->snapshot();
    trigger(builder, "actCreateSQL");
    const QString statement = builder->editor()->text();

    const QString file = folder->filePath(QStringLiteral("layout.bld"));
    // The save prompt is answered with a path that has no extension, so the file is expected to be
    // written as layout.bld.
    ScriptedPrompts().enqueue(folder->filePath(QStringLiteral("layout")));
    trigger(builder, "actSaveb");
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_EQ(ScriptedPrompts().records().back().kind, QStringLiteral("save"));

    // The layout is cleared and the window changed, so loading has to restore both.
    area->closeAll();
    builder->setGeometry(300, 200, 600, 400);
    ScriptedPrompts().enqueue(file);
    trigger(builder, "actLoadb");
    EXPECT_EQ(described(area->snapshot()), described(saved));
    // A loaded join is named from its left panel, as the file lists it.
    QStringList tips;
    for (const TJoinItem *item : area->joins())
        tips << item->toolTip();
    // The first join was made by dragging onto orders, but after loading it is named from
    // customer, its left side.
    EXPECT_EQ(tips, (QStringList{QStringLiteral("INNER JOIN: customer.id -> orders.customer_id"),
                                 QStringLiteral("LEFT JOIN: orders.id -> items.order_id")}));
    std::vector<QString> ids, savedIds;
    for (const builder::Panel &panel : area->snapshot().panels)
        ids.push_back(panel.id);
    for (const builder::Panel &panel : saved.panels)
        savedIds.push_back(panel.id);
    // Panel ids survive the round trip, in the same order.
    EXPECT_EQ(ids, savedIds);
    // Only the window size is checked after loading, not its position.
    EXPECT_EQ(builder->geometry().size(), QSize(700, 500));
    EXPECT_FALSE(area->chooser()->isVisible());
    trigger(builder, "actCreateSQL");
    EXPECT_EQ(builder->editor()->text(), statement);
    EXPECT_TRUE(area->panels().front()->isMaster());
}

// A builder file trims its lines and ends blocks at "." and "...": saving
// names it cannot keep still writes the file, and says which they are.
TEST_F(SqlBuilderTest, saving_names_a_builder_file_cannot_keep_warns_which_they_are)
{
    // Builds a table whose names are blocks of spaces, dots or a line break, all things the
    // builder file cannot hold.
    makeDatabase(QStringLiteral("builder.db3"),
                 QStringLiteral("CREATE TABLE \" odd\" (\".\" TEXT, \"...\" TEXT, \" pad\" INTEGER, "
                                "\"two\nlines\" TEXT, fine TEXT);"));
    // Refreshing lets the manager pick up the new table before the builder lists it.
    run("actRefresh");
    TfSQLbuilder *builder = openBuilder();
    ASSERT_TRUE(builder);
    TTablePanel *customer = insert(builder, QStringLiteral("customer"));
    TTablePanel *odd = insert(builder, QStringLiteral(" odd"));
    ASSERT_TRUE(customer && odd);
    tickOnly(odd, {QStringLiteral("."), QStringLiteral("fine")});
    // The join column holds a line break, so it must be named in the warning.
    ASSERT_TRUE(drag(odd, QStringLiteral("two\nlines"), customer, QStringLiteral("id")));
    click(builder->area()->joinEditor(), "ok_join");

    const QString file = folder->filePath(QStringLiteral("odd.bld"));
    ScriptedPrompts().clear();
    ScriptedPrompts().enqueue(file);
    trigger(builder, "actSaveb");
    EXPECT_TRUE(QFile::exists(file));
    std::vector<PromptRecord> warnings;
    for (const PromptRecord &record : ScriptedPrompts().records()) {
        if (record.kind == QStringLiteral("warning"))
            warnings.push_back(record);
    }
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings.front().instruction, QStringLiteral("Save SQL builder file:"));
    // The first line of the warning is skipped; the rest list the table, the ticked "." column and
    // the join column, with the line break written as \n.
    EXPECT_EQ(warnings.front().content.split(u'\n').mid(1),
              (QStringList{QStringLiteral("\" odd\""), QStringLiteral("\" odd\".\".\""),
                           QStringLiteral("\" odd\".\"two\\nlines\"")}));

    // Unticked columns are not written, so nothing is said of them.
    odd->setAllTicked(false);
    ScriptedPrompts().clear();
    ScriptedPrompts().enqueue(file);
    trigger(builder, "actSaveb");
    ASSERT_FALSE(ScriptedPrompts().records().empty());
    EXPECT_EQ(ScriptedPrompts().records().back().kind, QStringLiteral("warning"));
    EXPECT_EQ(ScriptedPrompts().records().back().content.split(u'\n').mid(1),
              (QStringList{QStringLiteral("\" odd\""), QStringLiteral("\" odd\".\"two\\nlines\"")}));
}

TEST_F(SqlBuilderTest, names_with_spaces_quotes_and_keywords_run_as_a_view)
{
    makeDatabase(QStringLiteral("builder.db3"),
                 QStringLiteral("CREATE TABLE \"order items\" (\"first name\" TEXT, \"select\" INTEGER);"
                                "INSERT INTO \"order items\" VALUES ('Ann', 1);"));
    run("actRefresh");
    TfSQLbuilder *builder = openBuilder();
    ASSERT_TRUE(builder);
    TTablePanel *items = insert(builder, QStringLiteral("order items"));
    TTablePanel *customer = insert(builder, QStringLiteral("customer"));
    tickOnly(customer, {QStringLiteral("city")});
    // customer is dragged onto the master "order items", so the master becomes the left side of
    // the join.
    ASSERT_TRUE(drag(customer, QStringLiteral("name"), items, QStringLiteral("first name")));
    click(builder->area()->joinEditor(), "ok_join");
    EXPECT_EQ(builder->area()->joins().front()->left(), items);
    builder->viewName()->setText(QStringLiteral("WHO"));
    trigger(builder, "actCreateViewSQL");
    trigger(builder, "actRunSQL");
    // On failure, the generated SQL is printed to show which name was quoted wrongly.
    EXPECT_EQ(sqlpane::ResultText(builder->resultPane()), QStringLiteral("OK")) << builder->editor()->text().toStdString();
    EXPECT_EQ(rowsOf(path, QStringLiteral("SELECT * FROM WHO")),
              QStringList{QStringLiteral("Ann|1|Oslo")});
}

struct BadFile {
    // Label printed with each failed check.
    const char *what;
    // Raw file content written before loading.
    QByteArray bytes;
    QStringList panels; // as described()
    const char *warning; // part of the one warning that says what was left out
};

TEST_F(SqlBuilderTest, a_builder_file_with_a_missing_table_or_garbage_loads_what_it_can_and_says_why)
{
    TfSQLbuilder *builder = openBuilder();
    ASSERT_TRUE(builder);
    TTablePanel *placed = insert(builder, QStringLiteral("items"));
    ASSERT_TRUE(placed);
    // The first case is expected to drop the gone table, the unknown column nope and the join that
    // refers to it, and to read the non-numeric coordinate as 0; the third case keeps the panel
    // read before the end, with its missing y as 0.
    const BadFile cases[] = {
        {"a table that is gone",
         "x\r\ny\r\n700\r\n500\r\ngone\r\n11\r\n10\r\n10\r\nid\r\n.\r\ncustomer\r\n12\r\n200\r\n20\r\nname\r\nnope\r\n.\r\n"
         "orders\r\n13\r\nx\r\n40\r\ntotal\r\n.\r\n...\r\n1\r\n11\r\nid\r\n12\r\nid\r\n2\r\n12\r\nid\r\n13\r\ncustomer_id\r\n",
         {QStringLiteral("customer@200,20:name"), QStringLiteral("orders@0,40:total"),
          QStringLiteral("2 customer.id=orders.customer_id")},
         "gone"},
        {"garbage", QByteArray("\x00\xff\x01garbage\r\n\r\n\xfe", 14), {}, "binary data"},
        {"cut short", "10\r\n10\r\n700\r\n500\r\ncustomer\r\n12\r\n5", {QStringLiteral("customer@5,0:")},
         "ends inside"},
    };
    for (const BadFile &c : cases) {
        const QString file = folder->filePath(QStringLiteral("bad.bld"));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(c.bytes);
        out.close();
        ScriptedPrompts().clear();
        ScriptedPrompts().enqueue(file);
        trigger(builder, "actLoadb");
        QStringList panels = described(builder->area()->snapshot());
        // Only the leading lines are compared, so joins after the expected ones do not fail the
        // case.
        EXPECT_EQ(panels.mid(0, c.panels.size()), c.panels) << c.what;
        std::vector<PromptRecord> warnings;
        for (const PromptRecord &record : ScriptedPrompts().records()) {
            if (record.kind == QStringLiteral("warning"))
                warnings.push_back(record);
        }
        ASSERT_EQ(warnings.size(), 1u) << c.what;
        EXPECT_TRUE(warnings.front().content.contains(QLatin1String(c.warning))) << warnings.front().content.toStdString();
        // Loading replaces the layout, so the items panel placed before the loop is gone in each
        // case.
        EXPECT_EQ(builder->area()->panels().empty(), c.panels.isEmpty()) << c.what;
    }

    // A file that cannot be read leaves the layout as it is.
    const QStringList before = described(builder->area()->snapshot());
    ScriptedPrompts().clear();
    // A directory path cannot be read as a file; the layout must stay as it was, and an error
    // prompt is expected.
    builder->loadFile(folder->path());
    EXPECT_EQ(described(builder->area()->snapshot()), before);
    ASSERT_FALSE(ScriptedPrompts().records().empty());
    EXPECT_EQ(ScriptedPrompts().records().back().kind, QStringLiteral("error"));
}

// Lists a menu's entries by text, writing each separator as "-".
QStringList Entries(const QMenu *menu)
{
    QStringList entries;
    for (const QAction *action : menu->actions())
        entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return entries;
}

TEST_F(SqlBuilderTest, the_menu_names_the_focused_table_in_its_tick_entries)
{
    TfSQLbuilder *builder = openBuilder();
    ASSERT_TRUE(builder);
    TTablePanel *orders = insert(builder, QStringLiteral("orders"));
    QMenu *menu = builder->menu();
    EXPECT_EQ(menu->objectName(), QStringLiteral("pm"));
    // With the view name focused, no table is named and Unselect is disabled.
    builder->viewName()->setFocus();
    // Emitting aboutToShow rebuilds the entries just as opening the menu does.
    Q_EMIT menu->aboutToShow();
    EXPECT_EQ(Entries(menu),
              (QStringList{QStringLiteral("Insert table"), QStringLiteral("Create SQL command"), QStringLiteral("Create View"),
                           QStringLiteral("-"), QStringLiteral("Execute!"), QStringLiteral("-"),
                           QStringLiteral("Select all fields"), QStringLiteral("Unselect all fields"), QStringLiteral("-"),
                           QStringLiteral("Open sql command"), QStringLiteral("Save sql command"), QStringLiteral("-"),
                           QStringLiteral("Close")}));
    QAction *unselect = builder->findChild<QAction *>(QStringLiteral("mUnselectAll"));
    EXPECT_FALSE(unselect->isEnabled());

    orders->list()->setFocus();
    Q_EMIT menu->aboutToShow();
    // With a panel list focused, both tick entries name that panel's table and act on it.
    EXPECT_EQ(builder->findChild<QAction *>(QStringLiteral("mSelectALL"))->text(),
              QStringLiteral("Select all fields of orders"));
    EXPECT_EQ(unselect->text(), QStringLiteral("Unselect all fields of orders"));
    unselect->trigger();
    EXPECT_EQ(ticked(orders), QStringList());
    EXPECT_EQ(builder->findChild<QAction *>(QStringLiteral("actMenu"))->shortcut(), QKeySequence(Qt::Key_F8));
    const QStringList copy{QStringLiteral("Select all"), QStringLiteral("Copy")};
    // The SQL editor's own context menu offers only Select all and Copy.
    EXPECT_EQ(Entries(builder->editor()->findChild<QMenu *>()), copy);
}

TEST_F(SqlBuilderTest, answers_the_suite_messages_and_closes_its_panels_when_closed)
{
    TfSQLbuilder *builder = customerOrdersLayout();
    ASSERT_TRUE(builder);
    const Handle handle = HandleOf(builder);
    EXPECT_EQ(SendSuiteMessage(handle, suite::window::kOwner, 0), HandleOf(window));
    // The builder is expected to answer kind 2 and to report 0 as its SQL editor target, while
    // making its editor the data module's current editor.
    EXPECT_EQ(SendSuiteMessage(handle, suite::window::kKind, 0), 2);
    EXPECT_EQ(SendSuiteMessage(handle, suite::window::kSqlEditorTarget, 0), 0);
    EXPECT_EQ(DataModule()->currentEditor(), builder->editor());
    builder->pages()->setCurrentIndex(0);
    // The show-SQL-page message is expected to switch to page 1 and answer 1.
    EXPECT_EQ(SendSuiteMessage(handle, suite::window::kShowSqlPage, 4), 1);
    EXPECT_EQ(builder->pages()->currentIndex(), 1);
    // The host is expected to have been asked to show the inspector for this builder.
    EXPECT_NE(std::find(host.received.begin(), host.received.end(),
                        std::make_pair(int(suite::launcher::kInspectorShow), handle)),
              host.received.end());

    // QPointer turns null once the panel is deleted, which shows that closing the builder deletes
    // its panels.
    QPointer<TTablePanel> panel = builder->area()->panels().front();
    builder->resize(640, 430);
    builder->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(panel.isNull());
    EXPECT_EQ(host.received.back(), std::make_pair(int(suite::launcher::kInspectorRemove), handle));
    // Closing stores the window width in the settings, and a new builder reopens at the same 640 ×
    // 430 size.
    EXPECT_EQ(OpenSettings()->value(QStringLiteral("SIZE/S3BUILDER_WIDTH")).toInt(), 640);
    TfSQLbuilder *again = openBuilder();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->size(), QSize(640, 430));
}

} // namespace
} // namespace tessaly::test
