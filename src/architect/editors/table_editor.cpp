/*
 * Builds and runs the table editor, a tab widget with four pages (table and fields, indexes,
 * links, initial data) above OK and Cancel. The constructor snapshots the model, builds the pages,
 * fills the lists from the table and moves the dialog beside the table's panel on the canvas.
 * Every list has add, edit and delete actions, reached from its toolbar, by double-click, or
 * through eventFilter with Insert, Enter and Delete. Selection changes call updateStates to enable
 * or disable them. accept writes the name, comment and field order into the table and notifies the
 * model and owner. reject restores the snapshot, undoing what the actions already wrote.
 */
#include "table_editor.h"

#include "canvas_constants.h"
#include "edit_filters.h"
#include "icon_set.h"
#include "model.h"
#include "model_canvas.h"
#include "platform/handle.h"
#include "platform/prompt_service.h"
#include "platform/suite_message.h"
#include "table_editor_dialog.h"
#include "table_editor_rows.h"

#include <QAction>
#include <QBoxLayout>
#include <QGraphicsObject>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <optional>

namespace tessaly {
namespace {

constexpr int kMaxNameChars = 64;
constexpr int kMaxCommentChars = 1024;
// Moves the dialog 8 pixels right and down from the panel's top-left corner.
constexpr int kPanelOffset = 8;

// Where the table's panel is on screen, when the owner shows one.
std::optional<QPoint> PanelScreenPosition(QWidget *owner, const Ttable &table)
{
    // The canvas is found by object name among the owner's descendants. A null owner, a missing
    // canvas, a table without a panel or a hidden canvas each give nullopt, and the dialog then
    // keeps its default position.
    auto *canvas = owner ? owner->findChild<ModelCanvas *>(QStringLiteral("ScrollBox")) : nullptr;
    QGraphicsObject *panel = canvas ? canvas->panelOf(&table) : nullptr;
    if (!panel || !canvas->isVisible())
        return std::nullopt;
    // The panel's scene origin is mapped to view coordinates and then through the viewport to the
    // screen. For example, view point (40, 30) with the viewport's corner at screen (200, 100)
    // gives (240, 130).
    const QPoint inView = canvas->mapFromScene(panel->scenePos());
    return canvas->viewport()->mapToGlobal(inView);
}

// A bold label at the top of a page that repeats the table name. Each page appends one to
// m_nameLabels so onNameEdited can update them together.
QLabel *NameLabel(const char *name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace

Tfmodtable::Tfmodtable(QWidget *owner, Tmodel &model, Ttable &table)
    : QDialog(owner), m_owner(owner), m_model(model), m_table(table), m_snapshot(model)
{
    setObjectName(QStringLiteral("Tfmodtable"));
    setWindowTitle(QStringLiteral("  Table properties."));

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("PageControl"));
    // The order of addTab fixes the page indexes used by onPageChanged, showPage and addRecord: 0
    // table, 1 indexes, 2 links, 3 data.
    m_tabs->addTab(buildTablePage(), QStringLiteral("Table"));
    m_tabs->addTab(buildIndexPage(), QStringLiteral("Indexes"));
    m_tabs->addTab(buildLinkPage(), QStringLiteral("Links"));
    m_tabs->addTab(buildDataPage(), QStringLiteral("Data"));

    m_ok = new QPushButton(ThemeIcon(QStringLiteral("dialog-ok-apply")), QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("bok"));
    auto *cancel = new QPushButton(ThemeIcon(QStringLiteral("dialog-cancel")), QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("bcancel"));
    // Enter belongs to the lists and the name box.
    m_ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this, &Tfmodtable::accept);
    connect(cancel, &QPushButton::clicked, this, &Tfmodtable::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(buttons);
    resize(760, 460);

    ShowWhole(m_name, table.name);
    // Called by hand because textEdited fires only for user typing, not for the text set just
    // above.
    onNameEdited(table.name);
    ShowWhole(m_comment, table.comment);
    // The lists must be filled before updateStates, which reads their row counts and selections.
    fillFields();
    fillIndexes();
    fillLinks();
    // Connected only after the pages are built and filled. Adding the first tab makes it current
    // and emits currentChanged, and that must not reach onPageChanged on half-built pages.
    connect(m_tabs, &QTabWidget::currentChanged, this, &Tfmodtable::onPageChanged);
    updateStates();

    // Without a visible panel the dialog stays where Qt places it.
    if (const auto at = PanelScreenPosition(owner, table))
        move(*at + QPoint(kPanelOffset, kPanelOffset));
}

QWidget *Tfmodtable::buildTablePage()
{
    // Created without a parent; addTab reparents the page into the tab widget.
    auto *page = new QWidget;
    m_name = new QLineEdit(page);
    m_name->setObjectName(QStringLiteral("eTableName"));
    LimitText(m_name, kMaxNameChars);
    InstallNameKeyFilter(m_name);
    InstallMoveOnEnter(m_name);
    // textEdited follows only user typing and keeps the name labels in step. textChanged also
    // fires for text set by code, so OK's state follows every change of the name.
    connect(m_name, &QLineEdit::textEdited, this, &Tfmodtable::onNameEdited);
    connect(m_name, &QLineEdit::textChanged, this, [this] { updateStates(); });
    m_comment = new QLineEdit(page);
    m_comment->setObjectName(QStringLiteral("mcomment"));
    LimitText(m_comment, kMaxCommentChars);
    InstallMoveOnEnter(m_comment);

    m_addField = makeAction("actAddField", "add new field", "emblem-added", &Tfmodtable::addField);
    m_editField = makeAction("actEditField", "Edit field", "document-edit", &Tfmodtable::editField);
    m_delField = makeAction("actDelField", "Delete field", "edit-delete", &Tfmodtable::deleteField);
    // Five columns with matching pixel widths. makeList turns off stretching, so the note column
    // keeps its 512 pixels.
    m_fields = makeList("deflist", {QStringLiteral("field name"), QStringLiteral("field type"),
                                    QStringLiteral("default value"), QStringLiteral("check"), QStringLiteral("note")},
                        {128, 88, 80, 80, 512});
    bindListKeys(m_fields, m_addField, m_editField, m_delField);

    m_up = new QToolButton(page);
    m_up->setObjectName(QStringLiteral("btnFieldUp"));
    m_up->setArrowType(Qt::UpArrow);
    m_up->setToolTip(QStringLiteral("Move field UP/DOWN"));
    // Up passes -1 and down passes +1 to moveField, which ignores a move past either end.
    connect(m_up, &QToolButton::clicked, this, [this] { moveField(-1); });
    m_down = new QToolButton(page);
    m_down->setObjectName(QStringLiteral("btnFieldDown"));
    m_down->setArrowType(Qt::DownArrow);
    m_down->setToolTip(QStringLiteral("Move field UP/DOWN"));
    connect(m_down, &QToolButton::clicked, this, [this] { moveField(1); });

    auto *bar = new QToolBar(page);
    bar->addActions({m_addField, m_editField, m_delField});
    bar->addSeparator();
    bar->addWidget(m_up);
    bar->addWidget(m_down);

    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("Table name:"), page));
    nameRow->addWidget(m_name, 1);
    auto *commentRow = new QHBoxLayout;
    commentRow->addWidget(new QLabel(QStringLiteral("Comment:"), page));
    commentRow->addWidget(m_comment, 1);
    auto *layout = new QVBoxLayout(page);
    m_nameLabels.append(NameLabel("eTableName2", page));
    layout->addWidget(m_nameLabels.back());
    layout->addLayout(nameRow);
    layout->addLayout(commentRow);
    layout->addWidget(new QLabel(QStringLiteral("Fields:"), page));
    layout->addWidget(bar);
    layout->addWidget(m_fields, 1);
    return page;
}

QWidget *Tfmodtable::buildIndexPage()
{
    auto *page = new QWidget;
    m_addIndex = makeAction("actAddIndex", "Add new index", "emblem-added", &Tfmodtable::addIndex);
    m_editIndex = makeAction("actEditIndex", "Edit selected index", "document-edit", &Tfmodtable::editIndex);
    m_delIndex = makeAction("actDelIndex", "Delete selected index", "edit-delete", &Tfmodtable::deleteIndex);
    // Three columns: name, unique flag, and the fields the index covers.
    m_indexes = makeList("ixlist", {QStringLiteral("index name"), QStringLiteral("unique"), QStringLiteral("on fields")},
                         {180, 40, 512});
    bindListKeys(m_indexes, m_addIndex, m_editIndex, m_delIndex);
    auto *bar = new QToolBar(page);
    bar->addActions({m_addIndex, m_editIndex, m_delIndex});
    auto *layout = new QVBoxLayout(page);
    m_nameLabels.append(NameLabel("eTableName3", page));
    layout->addWidget(m_nameLabels.back());
    layout->addWidget(bar);
    layout->addWidget(m_indexes, 1);
    return page;
}

QWidget *Tfmodtable::buildLinkPage()
{
    auto *page = new QWidget;
    m_addRef = makeAction("actAddRef", "Add new reference", "emblem-added", &Tfmodtable::addLink);
    m_editRef = makeAction("actEditRef", "Edit selected reference", "document-edit", &Tfmodtable::editLink);
    m_delRef = makeAction("actDelRef", "Delete selected reference", "edit-delete", &Tfmodtable::deleteLink);
    m_links = makeList("refview", {QStringLiteral("link name"), QStringLiteral("to (from) table")}, {188, 512});
    bindListKeys(m_links, m_addRef, m_editRef, m_delRef);
    // Besides the updateStates hook added in makeList, a selection change here also refreshes the
    // pair list and comment below the links.
    connect(m_links, &QTreeWidget::itemSelectionChanged, this, &Tfmodtable::showLinkDetails);
    m_pairs = new QListWidget(page);
    m_pairs->setObjectName(QStringLiteral("reflist"));
    m_linkComment = new QLabel(page);
    m_linkComment->setObjectName(QStringLiteral("labComment"));
    m_linkComment->setWordWrap(true);
    // Plain text, so a link comment that contains markup characters is shown literally.
    m_linkComment->setTextFormat(Qt::PlainText);
    auto *bar = new QToolBar(page);
    bar->addActions({m_addRef, m_editRef, m_delRef});
    auto *layout = new QVBoxLayout(page);
    m_nameLabels.append(NameLabel("eTableName4", page));
    layout->addWidget(m_nameLabels.back());
    layout->addWidget(bar);
    layout->addWidget(m_links, 2);
    layout->addWidget(new QLabel(QStringLiteral("Link fields:"), page));
    layout->addWidget(m_pairs, 1);
    layout->addWidget(new QLabel(QStringLiteral("Comment:"), page));
    layout->addWidget(m_linkComment);
    return page;
}

QWidget *Tfmodtable::buildDataPage()
{
    auto *page = new QWidget;
    m_addRec = makeAction("actAddRec", "Add new record", "edit-table-insert-row-below", &Tfmodtable::addRecord);
    m_editRec = makeAction("actEditRec", "Edit selected record", "document-edit", &Tfmodtable::editRecord);
    m_delRec = makeAction("actDelRec", "Delete selected record", "edit-table-delete-row", &Tfmodtable::deleteRecord);
    // Starts with no columns; rebuildDataGrid sets them from the table's fields each time the data
    // page is shown.
    m_data = makeList("dataview", {}, {});
    bindListKeys(m_data, m_addRec, m_editRec, m_delRec);
    auto *bar = new QToolBar(page);
    bar->addActions({m_addRec, m_editRec, m_delRec});
    auto *layout = new QVBoxLayout(page);
    m_nameLabels.append(NameLabel("eTableName5", page));
    layout->addWidget(m_nameLabels.back());
    layout->addWidget(new QLabel(QStringLiteral("initialization data"), page));
    layout->addWidget(bar);
    layout->addWidget(m_data, 1);
    return page;
}

// The action is owned by the dialog and calls the member function passed in, so every list's add,
// edit and delete are set up the same way.
QAction *Tfmodtable::makeAction(const char *name, const char *caption, const char *icon, void (Tfmodtable::*slot)())
{
    auto *action = new QAction(ThemeIcon(QString::fromLatin1(icon)), QString::fromLatin1(caption), this);
    action->setObjectName(QString::fromLatin1(name));
    connect(action, &QAction::triggered, this, slot);
    return action;
}

QTreeWidget *Tfmodtable::makeList(const char *name, const QStringList &columns, const QList<int> &widths)
{
    // A read-only tree with single-row selection, used as a flat table. Its parent is the dialog
    // until the page layout takes it.
    auto *list = new QTreeWidget(this);
    list->setObjectName(QString::fromLatin1(name));
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setAllColumnsShowFocus(true);
    list->setColumnCount(static_cast<int>(columns.size()));
    list->setHeaderLabels(columns);
    // The last column keeps its set width instead of filling the rest of the view.
    list->header()->setStretchLastSection(false);
    for (int column = 0; column < widths.size(); ++column)
        list->setColumnWidth(column, widths[column]);
    // Any selection change re-evaluates which actions are enabled.
    connect(list, &QTreeWidget::itemSelectionChanged, this, [this] { updateStates(); });
    return list;
}

void Tfmodtable::bindListKeys(QTreeWidget *list, QAction *add, QAction *edit, QAction *remove)
{
    // The three actions are stored as dynamic properties on the list, so eventFilter can find the
    // right action for whichever list received the key.
    list->installEventFilter(this);
    list->setProperty("addAction", QVariant::fromValue(static_cast<QObject *>(add)));
    list->setProperty("editAction", QVariant::fromValue(static_cast<QObject *>(edit)));
    list->setProperty("deleteAction", QVariant::fromValue(static_cast<QObject *>(remove)));
    // The action is the context object, so the connection is dropped if the action is destroyed.
    connect(list, &QTreeWidget::itemDoubleClicked, edit, [edit] {
        if (edit->isEnabled())
            edit->trigger();
    });
}

bool Tfmodtable::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses on QTreeWidgets are handled; other objects and event types go to the base
    // filter.
    if (event->type() != QEvent::KeyPress || !qobject_cast<QTreeWidget *>(watched))
        return QDialog::eventFilter(watched, event);
    const char *property = nullptr;
    switch (static_cast<QKeyEvent *>(event)->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: property = "editAction"; break;
    case Qt::Key_Insert: property = "addAction"; break;
    case Qt::Key_Delete: property = "deleteAction"; break;
    default: return QDialog::eventFilter(watched, event);
    }
    // Triggering a disabled action does nothing, as the toolbar would.
    if (auto *action = qobject_cast<QAction *>(watched->property(property).value<QObject *>()))
        action->trigger();
    // Return, Enter, Insert and Delete are consumed even when no action is found, so the list's
    // own handling never sees them.
    return true;
}

void Tfmodtable::showPage(int page)
{
    // The page is clamped to the tab range, so an out-of-range value from EditTable shows the
    // first or last tab; 7, for example, shows the data page.
    m_tabs->setCurrentIndex(qBound(0, page, m_tabs->count() - 1));
    // Called directly because setCurrentIndex emits currentChanged only when the index changes,
    // and page 0 is already current after construction.
    onPageChanged(m_tabs->currentIndex());
}

void Tfmodtable::onPageChanged(int page)
{
    // The links page refreshes the details of the selected link, and the data page rebuilds its
    // grid so the columns match the current fields.
    if (page == 2)
        showLinkDetails();
    else if (page == 3)
        rebuildDataGrid();
    updateStates();
}

void Tfmodtable::onNameEdited(const QString &name)
{
    // std::as_const keeps the range loop from detaching the list.
    for (QLabel *label : std::as_const(m_nameLabels))
        label->setText(name);
}

void Tfmodtable::updateStates()
{
    const auto selected = [](const QTreeWidget *list) { return !list->selectedItems().isEmpty(); };
    // Edit, delete and the move buttons need a selected row; adding fields, indexes and links
    // never does.
    m_editField->setEnabled(selected(m_fields));
    m_delField->setEnabled(selected(m_fields));
    m_up->setEnabled(selected(m_fields));
    m_down->setEnabled(selected(m_fields));
    m_editIndex->setEnabled(selected(m_indexes));
    m_delIndex->setEnabled(selected(m_indexes));
    m_editRef->setEnabled(selected(m_links));
    m_delRef->setEnabled(selected(m_links));
    m_editRec->setEnabled(selected(m_data));
    m_delRec->setEnabled(selected(m_data));
    // A table of BLOB fields only has no data columns to fill.
    m_addRec->setEnabled(m_fields->topLevelItemCount() > 0 && !m_table.dataColumnIds().isEmpty());
    // OK needs a name that is not blank and at least one field. accept checks this same state
    // first.
    m_ok->setEnabled(!m_name->text().trimmed().isEmpty() && m_fields->topLevelItemCount() > 0);
}

void Tfmodtable::notifyWindow()
{
    if (m_owner)
        PostSuiteMessage(HandleOf(m_owner), canvas::kOpModified, 0);
}

bool Tfmodtable::checkTexts()
{
    // The limit counts UTF-8 bytes, not characters. For example, 400 characters that each take
    // three bytes count as 1200 bytes.
    const qsizetype bytes = m_comment->text().toUtf8().size();
    if (bytes <= kMaxTextBytes)
        return true;
    Prompts().info(QStringLiteral("The comment is too long!"),
                   QStringLiteral("A model file holds at most %1 bytes of it; this one takes %2. Shorten it.")
                       .arg(kMaxTextBytes)
                       .arg(bytes),
                   QStringLiteral("Info"));
    return false;
}

void Tfmodtable::accept()
{
    // Guards paths such as the keyboard that reach accept while OK is disabled.
    if (!m_ok->isEnabled())
        return;
    const QString name = m_name->text();
    // The table's own id is passed along with the name. On a clash the dialog stays open so
    // another name can be entered.
    if (m_model.nameTaken(name, m_table.id)) {
        Prompts().info(QStringLiteral("Table \"%1\" already exists!").arg(name), QStringLiteral("Enter another name."),
                       QStringLiteral("Info"));
        return;
    }
    if (!checkTexts())
        return;
    m_table.name = name;
    // A blank comment is replaced by the name in lower case, so Orders gets orders. A comment that
    // is not blank is stored untrimmed.
    m_table.comment = m_comment->text().trimmed().isEmpty() ? name.toLower() : m_comment->text();

    // moveField reorders only the rows, so the fields are rebuilt here in row order by the id each
    // row carries. A row whose id matches no field is skipped.
    std::vector<Tfield_def> ordered;
    for (int row = 0; row < m_fields->topLevelItemCount(); ++row) {
        const int32_t id = m_fields->topLevelItem(row)->data(0, Qt::UserRole).toInt();
        if (const Tfield_def *field = m_table.findField(id))
            ordered.push_back(*field);
    }
    m_table.fields = std::move(ordered);
    m_model.notifyTableChanged(&m_table);
    notifyWindow();
    QDialog::accept();
}

void Tfmodtable::reject()
{
    // Undoes the field, index, link and data changes that the actions already wrote to the model
    // during the session.
    m_snapshot.restore();
    QDialog::reject();
}

bool EditTable(QWidget *owner, Tmodel &model, Ttable &table, int page)
{
    // The dialog lives on the stack: exec blocks until OK or Cancel, and the dialog is destroyed
    // on return.
    Tfmodtable editor(owner, model, table);
    editor.showPage(page);
    return editor.exec() == QDialog::Accepted;
}

} // namespace tessaly
