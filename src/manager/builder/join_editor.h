#pragma once

#include "builder_layout.h"

#include <QFrame>
#include <QPointer>
#include <QToolButton>

class QLabel;
class QPushButton;
class QRadioButton;

namespace tessaly {

class BuilderArea;
class TTablePanel;

// A join between two table panels, shown as its ".." button half-way
// between them. It holds the join by panel ids and finds the panels on its
// area, so a panel that is gone is never reached through it.
class TJoinItem final : public QToolButton {
    Q_OBJECT

public:
    static constexpr int kSide = 16;

    TJoinItem(BuilderArea *area, const builder::Join &join);

    int type() const { return m_join.type; }
    void setType(int type) { m_join.type = type; }
    TTablePanel *owner() const;
    TTablePanel *left() const;
    TTablePanel *joined() const;
    QString leftColumn() const { return m_join.leftColumn; }
    QString joinedColumn() const { return m_join.joinedColumn; }
    bool touches(const TTablePanel *panel) const;
    // Swaps the left and the joined side.
    void exchange();
    const builder::Join &join() const { return m_join; }
    // Its line's colour: red for INNER JOIN, blue for LEFT JOIN, else black.
    QColor colour() const;
    // Centres the button between the panels' top-left corners, in its colour.
    void placeBetweenPanels();

private:
    BuilderArea *m_area;
    builder::Join m_join;
    QColor m_shownColour;
};

// The join editor: a panel on the drawing area that shows one join's
// condition and type, and changes, exchanges or deletes it.
class JoinEditor final : public QFrame {
    Q_OBJECT

public:
    explicit JoinEditor(QWidget *area);

    // Shows the editor for item under its button, with label as the condition.
    void open(TJoinItem *item, const QString &label);
    void setLabel(const QString &label);
    // The item being edited; nullptr when hidden or once the item is gone.
    TJoinItem *item() const { return m_item; }
    // Hides the editor and lets go of its item.
    void dismiss();
    // 1 for INNER JOIN, 2 for LEFT JOIN, else the type the item had.
    int chosenType() const;

Q_SIGNALS:
    void accepted();
    void deleteRequested();
    void exchangeRequested();

private:
    QPointer<TJoinItem> m_item;
    QLabel *m_label = nullptr;
    QRadioButton *m_inner = nullptr;
    QRadioButton *m_leftJoin = nullptr;
};

} // namespace tessaly
