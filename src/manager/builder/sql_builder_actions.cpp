// What the SQL builder's actions do: placing tables, the statements, running
// them and the builder files.
#include "sql_builder.h"

#include "builder_area.h"
#include "data_module.h"
#include "join_editor.h"
#include "platform/prompt_service.h"
#include "result_lexer.h"
#include "sql_names.h"
#include "sql_panes.h"
#include "sql_text.h"
#include "table_chooser.h"
#include "window_utils.h"

#include "qsci.h"
#include <QAction>
#include <QFileInfo>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>

namespace tessaly {
namespace {

// Pairs of description and pattern separated by "|", handed to the data module's file dialogs.
const QString kBuilderFilter = QStringLiteral("SQL builder files (*.BLD)|*.bld|All files (*.*)|*.*");
const QString kBuilderExtension = QStringLiteral("bld");
constexpr int kChooserMargin = 8;

// The name as the manager lists it, matched without regard to case.
QString Listed(const QStringList &names, const QString &table)
{
    // An exact match is tried first, so for the list {"Orders", "orders"} the name "orders"
    // returns "orders" and not the earlier "Orders". An empty result means the table is not
    // listed.
    if (names.contains(table))
        return table;
    for (const QString &name : names) {
        if (name.compare(table, Qt::CaseInsensitive) == 0)
            return name;
    }
    return {};
}

// The reader trims its lines, skips empty ones and takes "." and "..." in the
// panel section as block and section ends, so such names do not load back.
bool LostInFile(const QString &name, bool inPanelSection)
{
    // For example " a", "a " and "" are lost in any section, while "." and "..." are lost only in
    // the panel section, that is for table names and ticked columns, not for join columns.
    if (name.trimmed() != name || name.isEmpty() || name.contains(u'\n') || name.contains(u'\r'))
        return true;
    return inPanelSection && (name == QLatin1String(".") || name == QLatin1String("..."));
}

// The names of layout that a builder file cannot keep, as "table" or "table.column".
QStringList NamesLostInFile(const builder::Layout &layout)
{
    QStringList lost;
    // Quotes the name and writes line breaks as the two characters \n or \r, so each lost name
    // fills one line of the warning.
    const auto shown = [](const QString &table, const QString &column) {
        QString name = column.isNull() ? QuoteIdentifier(table) : QuoteIdentifier(table) + u'.' + QuoteIdentifier(column);
        return name.replace(u'\n', QLatin1String("\\n")).replace(u'\r', QLatin1String("\\r"));
    };
    for (const builder::Panel &panel : layout.panels) {
        if (LostInFile(panel.table, true))
            lost << shown(panel.table, QString());
        // Bounded by both lengths, so a ticks vector that does not match the columns is only
        // partly checked. Only ticked columns are written, so only they are checked.
        for (size_t i = 0; i < panel.ticked.size() && i < size_t(panel.columns.size()); ++i) {
            if (panel.ticked[i] && LostInFile(panel.columns[qsizetype(i)], true))
                lost << shown(panel.table, panel.columns[qsizetype(i)]);
        }
    }
    for (const builder::Join *join : builder::JoinsInListOrder(layout)) {
        const builder::Panel *left = layout.panel(join->leftId);
        const builder::Panel *joined = layout.panel(join->joinedId);
        // A join side whose panel is missing from the layout is skipped.
        if (left && LostInFile(join->leftColumn, false))
            lost << shown(left->table, join->leftColumn);
        if (joined && LostInFile(join->joinedColumn, false))
            lost << shown(joined->table, join->joinedColumn);
    }
    // A column used by several joins is listed once.
    lost.removeDuplicates();
    return lost;
}

} // namespace

// Offers the tables the manager lists, minus those already placed (compared without regard to
// case). The chooser goes in the top right of the visible part of the area. With the view scrolled
// to (100, 50), a viewport 600 wide and a chooser 180 wide, right is 100 + 600 - 180 - 8 = 512, so
// the chooser moves to (512, 58). In a viewport 150 wide, right is 62 and the left bound of 108
// wins.
void TfSQLbuilder::onInsertTable()
{
    QStringList names = askOwner(suite::manager::kTableNames, QString());
    for (const TTablePanel *panel : m_area->panels())
        names.removeIf([panel](const QString &name) { return name.compare(panel->table(), Qt::CaseInsensitive) == 0; });
    // In the visible part of the drawing area, clear of where new panels go.
    TableChooser *chooser = m_area->chooser();
    const QPoint seen(m_scroller->horizontalScrollBar()->value(), m_scroller->verticalScrollBar()->value());
    const int right = seen.x() + m_scroller->viewport()->width() - chooser->width() - kChooserMargin;
    chooser->move(std::max(seen.x() + kChooserMargin, right), seen.y() + kChooserMargin);
    // Switches to the Builder tab first, so the chooser is visible when it takes the focus.
    m_pages->setCurrentIndex(0);
    chooser->offer(names);
}

TTablePanel *TfSQLbuilder::placeTable(const QString &table)
{
    // The panel's columns are asked from the manager by table name.
    return m_area->addPanel(table, askOwner(suite::manager::kTableColumns, table));
}

// Replaces the editor text and clears the previous result before showing the SQL page, so a stale
// result never sits under a new statement.
void TfSQLbuilder::setStatement(const QStringList &lines)
{
    m_editor->setText(lines.join(QLatin1Char('\n')));
    sqlpane::SetResultText(m_result, QString());
    showSqlPage();
}

void TfSQLbuilder::onCreateSQL()
{
    setStatement(builder::BuildSelect(m_area->snapshot()));
}

void TfSQLbuilder::onCreateView()
{
    // An empty name becomes NEW_VIEW, and that name is written back into the box so the statement
    // and the box agree.
    QString name = m_viewName->text().trimmed();
    if (name.isEmpty())
        name = QStringLiteral("NEW_VIEW");
    m_viewName->setText(name);
    setStatement(builder::BuildCreateView(name, m_area->snapshot()));
}

void TfSQLbuilder::onRunSQL()
{
    // The same rule as the action's enabled state: nothing runs off the SQL page or with empty
    // text.
    if (!m_actRunSQL->isEnabled())
        return;
    // The statement runs only when there is a connection and RefuseOtherDatabase does not refuse
    // it. Either way the window is brought to the front afterwards.
    if (m_conn && !sqlpane::RefuseOtherDatabase(m_conn, m_database, m_result))
        sqlpane::RunIntoPane(m_owner, m_conn, m_editor, m_result, m_resultLexer, m_viewName->text().trimmed());
    raise();
    activateWindow();
}

void TfSQLbuilder::onSaveb()
{
    Tdm *dm = DataModule();
    if (dm && dm->SaveFileDialog(kBuilderExtension, kBuilderFilter))
        saveFile(dm->saveFileName());
}

// Writes the window geometry and the layout. An empty line list counts as failure and shows the
// error prompt with whatever text error holds. The lost-name warning appears only after a
// successful write.
bool TfSQLbuilder::saveFile(const QString &path)
{
    const QStringList lines = builder::BuilderFileLines(QRect(pos(), size()), m_area->snapshot());
    QString error;
    if (!lines.isEmpty() && builder::WriteBuilderFile(path, lines, &error)) {
        warnOfLostNames();
        return true;
    }
    Prompts().error(QStringLiteral("Save SQL builder file error:"), error, QStringLiteral("Error"));
    return false;
}

void TfSQLbuilder::warnOfLostNames()
{
    const QStringList lost = NamesLostInFile(m_area->snapshot());
    if (lost.isEmpty())
        return;
    Prompts().warning(QStringLiteral("Save SQL builder file:"),
                      QStringLiteral("A builder file cannot keep line breaks, blanks at the ends of a name, or "
                                     "columns named \".\" or \"...\"; these names will not load back as they "
                                     "are:\n") +
                          lost.join(u'\n'),
                      QStringLiteral("Warning"));
}

void TfSQLbuilder::onLoadb()
{
    // The chooser and the join editor are put away before the file dialog opens.
    m_area->chooser()->hide();
    m_area->joinEditor()->dismiss();
    Tdm *dm = DataModule();
    // A chosen name that no longer exists is ignored without a message.
    if (dm && dm->OpenFileDialog(kBuilderExtension, kBuilderFilter, windowTitle()) &&
        QFileInfo::exists(dm->openFileName()))
        loadFile(dm->openFileName());
}

// A file that cannot be read at all leaves the layout as it is.
void TfSQLbuilder::loadFile(const QString &path)
{
    QString error;
    const std::optional<builder::BuilderFile> file = builder::ReadBuilderFile(path, &error);
    if (!file) {
        Prompts().error(QStringLiteral("Load SQL builder file error:"), error, QStringLiteral("Error"));
        return;
    }
    applyFile(*file);
}

void TfSQLbuilder::placeWindow(const builder::BuilderFile &file)
{
    // Values absent from the file keep the window's current ones.
    move(file.left.value_or(x()), file.top.value_or(y()));
    const int width = file.width.value_or(this->width());
    const int height = file.height.value_or(this->height());
    // The size is applied only when both sides are positive, so a zero or negative size in the
    // file keeps the current size.
    if (width > 0 && height > 0)
        resize(width, height);
    KeepClearOfBar(this);
}

// Rebuilds the layout from a file. Every panel is closed before any table is checked, so a file
// whose tables are all missing leaves an empty area. Joins load only after all panels exist,
// because they refer to the panels by the ids assigned here.
void TfSQLbuilder::applyFile(const builder::BuilderFile &file)
{
    m_area->closeAll();
    m_area->joinEditor()->dismiss();
    placeWindow(file);
    const QStringList names = askOwner(suite::manager::kTableNames, QString());
    QStringList missing;
    for (const builder::BuilderFile::Block &block : file.blocks) {
        // Block names are matched to the manager's list without regard to case, and the panel
        // takes the listed spelling.
        const QString table = Listed(names, block.table);
        if (table.isEmpty()) {
            missing << block.table;
            continue;
        }
        TTablePanel *panel = placeTable(table);
        // A new panel has every column ticked, so all are unticked first and only the file's
        // columns are ticked again; tick ignores any name the table no longer has.
        panel->setAllTicked(false);
        // Keeps the file's id, so the file's joins still point at this panel.
        m_area->assignId(panel, block.id);
        panel->place(block.position);
        for (const QString &column : block.ticked)
            panel->tick(column);
    }
    m_area->loadJoins(file.joins);
    // The reader's own problems come first, then one line naming the tables that were left out;
    // all of them appear in one warning.
    QStringList problems = file.problems;
    if (!missing.isEmpty())
        problems << QStringLiteral("These tables are not in the database and were left out: ") +
                        missing.join(QStringLiteral(", ")) + QLatin1Char('.');
    if (!problems.isEmpty())
        Prompts().warning(QStringLiteral("Load SQL builder file:"), problems.join(QLatin1Char('\n')),
                          QStringLiteral("Warning"));
}

} // namespace tessaly
