/*
 * Gives each canvas test a fresh model, a canvas built on it and shown at 900 by 700, and an owner
 * window that logs, in arrival order, the suite operations the canvas posts to it. Tests fill the
 * model through addTable and addLink. They drive the canvas's viewport with synthetic mouse events
 * given in scene coordinates, and read or trigger the active pop-up menu by its entry texts. Most
 * helpers end by processing pending events, so that items the canvas builds or updates from model
 * notifications exist before the test checks them.
 */
#pragma once

// A model with a canvas on it, shown offscreen, an owner window that records
// the suite operations the canvas posts, and mouse and menu helpers.
#include "canvas_constants.h"
#include "model.h"
#include "model_canvas.h"
#include "platform/suite_message.h"
#include "test_support.h"

#include <QApplication>
#include <QGraphicsObject>
#include <QMenu>
#include <QMouseEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace tessaly::test {

// The canvas's owner: keeps every suite operation it receives.
class OwnerWindow final : public QWidget {
public:
    // Each entry is an operation code with its argument, in arrival order; tests compare the whole
    // log or clear it between steps.
    std::vector<std::pair<int, intptr_t>> operations;

protected:
    // Only SuiteEvent::kType events are logged and reported as handled; every other event goes on
    // to QWidget so the window behaves normally.
    bool event(QEvent *event) override
    {
        if (event->type() != SuiteEvent::kType)
            return QWidget::event(event);
        // The cast rests on the type check above.
        auto *message = static_cast<SuiteEvent *>(event);
        operations.emplace_back(message->operation(), message->argument());
        return true;
    }
};

// One field for addTable; length and decimals default to 0, so brace lists may give only name and
// type, as in {"id", "INTEGER"}.
struct FieldRow {
    const char *name;
    const char *type;
    int32_t length = 0;
    int32_t decimals = 0;
};

class CanvasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Registering the pointer types lets signal spies record signal arguments of type Ttable*
        // and Tcomment*, as the comment-properties test reads back.
        qRegisterMetaType<Ttable *>();
        qRegisterMetaType<Tcomment *>();
        // Every operation the canvas posts from here on lands in owner.operations.
        canvas.setOwnerWindow(HandleOf(&owner));
        canvas.resize(900, 700);
        canvas.show();
        // Lets the show and resize take effect before any test maps scene points to the viewport.
        ProcessEvents();
    }

    void TearDown() override
    {
        // Closes a menu a test opened but did not choose from, such as one only read by
        // openMenuTexts, so it does not outlive the test.
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        ProcessEvents();
    }

    // The table and each of its fields get ids from model.newId, so link pairs can refer to
    // fields; returns the pointer the model hands back after taking the table.
    Ttable *addTable(const QString &name, int left, int top, const std::vector<FieldRow> &fields = {})
    {
        auto table = std::make_unique<Ttable>();
        table->id = model.newId();
        table->name = name;
        table->left = left;
        table->top = top;
        for (const FieldRow &row : fields) {
            Tfield_def field;
            field.id = model.newId();
            field.item.Name = QString::fromUtf8(row.name);
            field.item.FieldType = QString::fromUtf8(row.type);
            field.item.Length = row.length;
            field.item.Decimals = row.decimals;
            table->fields.push_back(field);
        }
        return model.addTable(std::move(table));
    }

    // A link joining the first fields of both tables.
    Trel_def *addLink(const Ttable *master, const Ttable *slave)
    {
        auto link = std::make_unique<Trel_def>();
        link->id = model.newId();
        link->masterTableId = master->id;
        link->slaveTableId = slave->id;
        // Pair slot 0 is filled only when both tables have at least one field; otherwise the link
        // joins no fields.
        if (!master->fields.empty() && !slave->fields.empty()) {
            link->pairs[0].masterField = master->fields.front().id;
            link->pairs[0].slaveField = slave->fields.front().id;
        }
        link->takeSnapshot();
        Trel_def *added = model.addLink(link);
        ProcessEvents();
        return added;
    }

    // Depends on the current zoom and scroll, so each event maps its point at the moment it is
    // made.
    QPoint viewPoint(QPointF scenePos) const { return canvas.mapFromScene(scenePos); }

    void mouse(QEvent::Type type, QPointF scenePos, Qt::MouseButton button = Qt::LeftButton)
    {
        const QPoint at = viewPoint(scenePos);
        // Press and move report the button as held, release reports none held; the event's own
        // button is the given one except on moves, where it is NoButton.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, at, canvas.viewport()->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button,
                          held, Qt::NoModifier);
        // Mouse input goes to the viewport, which is where the graphics view receives it;
        // sendEvent delivers at once.
        QApplication::sendEvent(canvas.viewport(), &event);
    }

    // Press, move in two steps and release, as a hand would.
    void drag(QPointF from, QPointF to)
    {
        mouse(QEvent::MouseButtonPress, from);
        // One midway move, e.g. (105,105) to (155,165) passes through (130,135), so the canvas
        // sees a real move before the final one.
        mouse(QEvent::MouseMove, (from + to) / 2);
        mouse(QEvent::MouseMove, to);
        mouse(QEvent::MouseButtonRelease, to);
        ProcessEvents();
    }

    void click(QPointF scenePos)
    {
        mouse(QEvent::MouseButtonPress, scenePos);
        mouse(QEvent::MouseButtonRelease, scenePos);
        ProcessEvents();
    }

    // Triggers the entry of the open pop-up menu; false when none is open
    // or it has no such entry.
    static bool chooseFromMenu(const char *text)
    {
        // Only a QMenu counts; another kind of pop-up, or none, gives false.
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return false;
        for (QAction *action : menu->actions()) {
            if (action->text() == QLatin1String(text)) {
                // Closed first, then triggered, then events processed, so the action's effects are
                // in place when this returns.
                menu->close();
                action->trigger();
                ProcessEvents();
                return true;
            }
        }
        // Closed even when no entry matches, so a failed choice leaves no menu open.
        menu->close();
        return false;
    }

    // Entry texts of the open menu in order, with "-" for each separator; empty when no QMenu is
    // open.
    static QStringList openMenuTexts()
    {
        QStringList texts;
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            for (QAction *action : menu->actions())
                texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
        }
        return texts;
    }

    // Declaration order matters: canvas is built from model after model and owner exist, and is
    // destroyed before both.
    Tmodel model;
    OwnerWindow owner;
    ModelCanvas canvas{model};
};

} // namespace tessaly::test
