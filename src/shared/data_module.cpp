/*
 * Holds what a tool plug-in's windows share. One SQL lexer is made on first request and used by
 * every editor; its keyword and table-name lists belong to Tdm and are pushed into each editor
 * using it whenever they change. The open and save actions, also made on first use, learn their
 * target editor by sending the active window a suite message during which the window calls
 * setCurrentEditor. Completion asks the manager window in the same way. One Tdm per module lives
 * in g_dataModule between DataModuleLifetime's constructor and destructor.
 */
#include "data_module.h"

#include "sql_text.h"
#include "platform/suite_message.h"
#include "icon_set.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QSaveFile>
#include <QWidget>
// QScintilla's headers use the bare Qt keywords this build switches off.
#define slots Q_SLOTS
#define signals Q_SIGNALS
#include <Qsci/qscilexersql.h>
#include <Qsci/qsciscintilla.h>
#undef signals
#undef slots

namespace tessaly {
namespace {

// Null before DataModuleLifetime runs and after its destructor; DataModule hands out this pointer.
Tdm *g_dataModule = nullptr;

const QString kSqlFilter = QStringLiteral("SQL commands (*.SQL)|*.sql|All files (*.*)|*.*");

// The shared SQL highlighter: keywords, functions in bold italic, and the
// table names of the manager's tree in blue, underlined. Every style is drawn
// in the system's fixed-pitch font, so SQL lines up and an editor needs only
// that face's few variants.
class SqlSyntaxLexer final : public QsciLexerSQL {
public:
    // Keeps a pointer to Tdm's table list, not a copy, so keywords(6) always reads the current
    // names.
    SqlSyntaxLexer(const QStringList *tableNames, const QStringList &keywords, QObject *parent)
        : QsciLexerSQL(parent), m_tableNames(tableNames)
    {
        setKeywords(keywords);
        QStringList functions;
        TdmCore::FillFunctions(functions);
        m_functions = functions.join(u' ').toLatin1();
        setColor(Qt::gray, Comment);
        setColor(Qt::gray, CommentLine);
        setColor(Qt::darkGreen, SingleQuotedString);
        setColor(Qt::red, QuotedOperator);
        QFont function = defaultFont(KeywordSet5);
        function.setBold(true);
        function.setItalic(true);
        setFont(function, KeywordSet5);
        QFont table = defaultFont(KeywordSet6);
        table.setUnderline(true);
        setFont(table, KeywordSet6);
        setColor(Qt::blue, KeywordSet6);
    }

    // Only bold and italic are taken from QsciLexerSQL's own default; family and size always come
    // from the system fixed font.
    QFont defaultFont(int style) const override
    {
        const QFont standard = QsciLexerSQL::defaultFont(style);
        QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setBold(standard.bold());
        font.setItalic(standard.italic());
        return font;
    }

    void setKeywords(const QStringList &keywords) { m_keywords = keywords.join(u' ').toLower().toUtf8(); }

    // Sets are numbered from 1 here, while SCI_SETKEYWORDS counts from 0. The table list is
    // rebuilt on every call into a mutable buffer, because the returned pointer must stay valid
    // after the call; the next call replaces it.
    const char *keywords(int set) const override
    {
        if (set == 1)
            return m_keywords.constData();
        if (set == 5)
            return m_functions.constData();
        if (set == 6) {
            m_tables = m_tableNames->join(u' ').toLower().toUtf8();
            return m_tables.constData();
        }
        return QsciLexerSQL::keywords(set);
    }

private:
    const QStringList *m_tableNames;
    QByteArray m_keywords;
    QByteArray m_functions;
    mutable QByteArray m_tables;
};

// The editor's text before the caret.
QString TextBeforeCaret(QsciScintilla *editor)
{
    // Each line's text includes its line ending, so joining the lines above with the left part of
    // the caret line gives the caret's offset in editor->text().
    int line = 0;
    int index = 0;
    editor->getCursorPosition(&line, &index);
    QString before;
    for (int l = 0; l < line; ++l)
        before += editor->text(l);
    return before + editor->text(line).left(index);
}

} // namespace

// Uses the keywords for no connection until connectionOpened supplies an engine's.
Tdm::Tdm() : m_keywords(SqlKeywords(nullptr))
{
    setObjectName(QStringLiteral("dm"));
}

Tdm::~Tdm() = default;

QsciScintilla *Tdm::currentEditor() const
{
    return static_cast<QsciScintilla *>(m_currentEditor.data());
}

void Tdm::setCurrentEditor(QsciScintilla *editor)
{
    m_currentEditor = editor;
}

// Parented to Tdm, so it is freed with it; every editor gets this same object.
QsciLexerSQL *Tdm::SQLSyntax()
{
    if (!m_sqlSyntax)
        m_sqlSyntax = new SqlSyntaxLexer(&m_tableNames, m_keywords, this);
    return m_sqlSyntax;
}

// Equal lists return early, which spares a restyle of every editor. Before the lexer exists only
// m_keywords changes, and the lexer's constructor reads it later.
void Tdm::connectionOpened(const SqliteConnection &conn)
{
    const QStringList keywords = SqlKeywords(conn.engine());
    if (keywords == m_keywords)
        return;
    m_keywords = keywords;
    if (m_sqlSyntax) {
        static_cast<SqlSyntaxLexer *>(m_sqlSyntax)->setKeywords(keywords);
        applyKeywordSet(1);
    }
}

void Tdm::setTableNames(const QStringList &names)
{
    m_tableNames = names;
    applyTableNames();
}

void Tdm::addTableName(const QString &name)
{
    m_tableNames << name;
    applyTableNames();
}

void Tdm::clearTableNames()
{
    m_tableNames.clear();
    applyTableNames();
}

void Tdm::applyTableNames()
{
    applyKeywordSet(6);
}

// An editor reads the keyword lists once, when it gets the lexer; later
// lists are handed to each editor and its text is styled again.
void Tdm::applyKeywordSet(int set)
{
    // Scans every widget of the application. Only QsciScintilla editors holding this very lexer
    // get the set, at index set - 1, and recolor then restyles their whole text. Example: set 6,
    // the table names, goes to Scintilla list 5.
    if (!m_sqlSyntax)
        return;
    const QByteArray words(m_sqlSyntax->keywords(set));
    const QList<QWidget *> widgets = QApplication::allWidgets();
    for (QWidget *widget : widgets) {
        auto *editor = qobject_cast<QsciScintilla *>(widget);
        if (!editor || editor->lexer() != m_sqlSyntax)
            continue;
        editor->SendScintilla(QsciScintillaBase::SCI_SETKEYWORDS, static_cast<unsigned long>(set - 1),
                              words.constData());
        editor->recolor();
    }
}

QAction *Tdm::actLoadSQL()
{
    if (!m_actLoadSQL) {
        m_actLoadSQL = new QAction(ThemeIcon(QStringLiteral("document-open")),
                                   QStringLiteral("Open sql command"), this);
        m_actLoadSQL->setObjectName(QStringLiteral("actLoadSQL"));
        connect(m_actLoadSQL, &QAction::triggered, this, &Tdm::actLoadSQLExecute);
    }
    return m_actLoadSQL;
}

QAction *Tdm::actSaveSQL()
{
    if (!m_actSaveSQL) {
        m_actSaveSQL = new QAction(ThemeIcon(QStringLiteral("document-save")),
                                   QStringLiteral("Save sql command"), this);
        m_actSaveSQL->setObjectName(QStringLiteral("actSaveSQL"));
        connect(m_actSaveSQL, &QAction::triggered, this, &Tdm::actSaveSQLExecute);
    }
    return m_actSaveSQL;
}

void Tdm::actLoadSQLExecute()
{
    // Cleared first, so an editor from an earlier request is never used when the window does not
    // answer. currentEditor is read right after the send, so the window has to call
    // setCurrentEditor within it.
    m_currentEditor = nullptr;
    QWidget *window = QApplication::activeWindow();
    if (!window)
        return;
    const QString title = window->windowTitle().left(255);
    SendSuiteMessage(HandleOf(window), suite::window::kSqlEditorTarget, 0);
    QsciScintilla *editor = currentEditor();
    if (!editor || !OpenFileDialog(QStringLiteral("sql"), kSqlFilter, title))
        return;
    QFile file(openFileName());
    if (file.open(QIODevice::ReadOnly)) {
        QString text = QString::fromUtf8(file.readAll());
        // If the file cannot be opened, the editor keeps its text, yet the page message is still
        // posted.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        editor->setText(text);
    }
    PostSuiteMessage(HandleOf(window), suite::window::kShowSqlPage, editor->lines());
}

void Tdm::actSaveSQLExecute()
{
    m_currentEditor = nullptr;
    QWidget *window = QApplication::activeWindow();
    if (!window)
        return;
    setSaveDialogTitle(window->windowTitle().left(255));
    SendSuiteMessage(HandleOf(window), suite::window::kSqlEditorTarget, 0);
    QsciScintilla *editor = currentEditor();
    if (!editor)
        return;
    // The save goes on only when the window answers 1.
    if (SendSuiteMessage(HandleOf(window), suite::window::kShowSqlPage, editor->lines()) != 1)
        return;
    if (!SaveFileDialog(QStringLiteral("sql"), kSqlFilter))
        return;
    QByteArray bytes;
    // Every line loses any trailing CR or LF and gets CRLF, so the file always uses CRLF: lines
    // "select 1\n" and "from t" give "select 1\r\nfrom t\r\n".
    for (int line = 0; line < editor->lines(); ++line) {
        QString text = editor->text(line);
        while (text.endsWith(u'\n') || text.endsWith(u'\r'))
            text.chop(1);
        bytes += text.toUtf8() + "\r\n";
    }
    // QSaveFile replaces the target only on commit, so a failed save leaves the old file; a short
    // write also counts as a failure.
    QSaveFile file(saveFileName());
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        fail(nullptr, QStringLiteral("Save sql command error:"), file.errorString());
}

QStringList Tdm::CompleteSQL(QsciScintilla *editor, Handle managerWindow)
{
    if (!editor)
        return {};
    // CompletionRequest picks the name and the operation code from the full text and the caret
    // offset. The manager fills params.list during the send, and the list is read right after it.
    const CompletionQuery query = CompletionRequest(editor->text(), int(TextBeforeCaret(editor).size()));
    TTableParams params{query.name, {}};
    SendSuiteMessage(managerWindow, query.code, reinterpret_cast<intptr_t>(&params));
    return params.list;
}

intptr_t Tdm::sendToWindow(intptr_t window, int operation, intptr_t argument)
{
    return SendSuiteMessage(window, operation, argument);
}

Tdm *DataModule()
{
    return g_dataModule;
}

DataModuleLifetime::DataModuleLifetime()
{
    // Made before this object is, the name outlives it: statics end in the
    // reverse order of their making, and the destructor below still uses it.
    PendingSelectionName();
    g_dataModule = new Tdm;
}

DataModuleLifetime::~DataModuleLifetime()
{
    delete g_dataModule;
    g_dataModule = nullptr;
    PendingSelectionName().clear();
}

} // namespace tessaly
