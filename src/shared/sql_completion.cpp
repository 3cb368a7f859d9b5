/*
 * Drives Scintilla's completion list for an SQL editor. start asks the source once, removes
 * duplicate names, sorts them without regard to case and records where the word before the caret
 * begins. narrow then lists the names that start with that word, and onTextChanged runs narrow
 * again after each edit while the list stays open. The event filter handles Ctrl+Space and blind
 * Returns, and a typed dot starts completion.
 */
#include "sql_completion.h"

// QScintilla's headers use the bare Qt keywords this build switches off.
#define slots Q_SLOTS
#define signals Q_SIGNALS
#include <Qsci/qsciscintilla.h>
#undef signals
#undef slots
#include <QKeyEvent>

namespace tessaly {

namespace {

// Typing any of these closes the list without choosing an entry.
constexpr char kStopCharacters[] = "()[]. ";
// Entries are separated by newlines, so a name that holds a space stays one entry.
constexpr int kSeparator = '\n';
// A Return this soon after the key before it was typed blind, as the end of
// a line, not as a choice from the list.
constexpr qint64 kBlindReturnMs = 150;

bool IsReturn(const QKeyEvent *key)
{
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
           (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool IsNameByte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

} // namespace

SqlCompletion::SqlCompletion(QsciScintilla *editor, Source source)
    : QObject(editor), m_editor(editor), m_source(std::move(source))
{
    editor->installEventFilter(this);
    connect(editor, &QsciScintilla::SCN_CHARADDED, this, &SqlCompletion::onCharAdded);
    connect(editor, &QsciScintilla::textChanged, this, &SqlCompletion::onTextChanged);
}

bool SqlCompletion::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_editor && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Measured before the timer restarts, so this is the gap since the previous key: with keys
        // at 0 and 100 ms the Return at 100 ms is blind, and one at 200 ms is not.
        const bool blind = m_sinceKey.isValid() && m_sinceKey.elapsed() < kBlindReturnMs;
        m_sinceKey.start();
        if (key->key() == Qt::Key_Space && (key->modifiers() & Qt::ControlModifier)) {
            start();
            // Returning true keeps Ctrl+Space from reaching the editor.
            return true;
        }
        // The list closes and the editor takes the Return as a line break.
        if (IsReturn(key) && blind && active())
            m_editor->SendScintilla(QsciScintilla::SCI_AUTOCCANCEL);
    }
    return QObject::eventFilter(watched, event);
}

bool SqlCompletion::active() const
{
    return m_editor->SendScintilla(QsciScintilla::SCI_AUTOCACTIVE) != 0;
}

QString SqlCompletion::wordBeforeCaret(int *wordStart) const
{
    const long caret = m_editor->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
    long start = caret;
    // Walks back over ASCII letters, digits and underscores, so after t.cu the word is cu.
    while (start > 0 && IsNameByte(static_cast<char>(m_editor->SendScintilla(QsciScintilla::SCI_GETCHARAT, start - 1))))
        --start;
    if (wordStart)
        *wordStart = static_cast<int>(start);
    return m_editor->text(static_cast<int>(start), static_cast<int>(caret));
}

void SqlCompletion::start()
{
    if (!m_source)
        return;
    m_items = m_source();
    m_items.removeDuplicates();
    m_items.sort(Qt::CaseInsensitive);
    wordBeforeCaret(&m_wordStart);
    narrow();
}

void SqlCompletion::narrow()
{
    int wordStart = 0;
    const QString word = wordBeforeCaret(&wordStart);
    m_shown.clear();
    // A word that now begins somewhere else means the caret has left the word the list started on;
    // nothing is listed and the list closes.
    if (wordStart == m_wordStart) {
        for (const QString &item : std::as_const(m_items)) {
            if (item.startsWith(word, Qt::CaseInsensitive))
                m_shown << item;
        }
    }
    if (m_shown.isEmpty()) {
        if (active())
            m_editor->SendScintilla(QsciScintilla::SCI_AUTOCCANCEL);
        return;
    }
    // While this is set, onTextChanged ignores changes made during the showing of the list.
    m_showing = true;
    m_editor->SendScintilla(QsciScintilla::SCI_AUTOCSETSEPARATOR, kSeparator);
    m_editor->SendScintilla(QsciScintilla::SCI_AUTOCSETIGNORECASE, 1L);
    m_editor->SendScintilla(QsciScintilla::SCI_AUTOCSETORDER, QsciScintilla::SC_ORDER_PERFORMSORT);
    m_editor->SendScintilla(QsciScintilla::SCI_AUTOCSETCANCELATSTART, 1L);
    m_editor->SendScintilla(QsciScintilla::SCI_AUTOCSETCHOOSESINGLE, 0L);
    m_editor->SendScintilla(QsciScintilla::SCI_AUTOCSETAUTOHIDE, 1L);
    m_editor->SendScintilla(QsciScintilla::SCI_AUTOCSTOPS, 0UL, kStopCharacters);
    m_editor->SendScintilla(QsciScintilla::SCI_AUTOCSETFILLUPS, 0UL, "");
    const QByteArray list = m_shown.join(QChar(kSeparator)).toUtf8();
    // The byte length of the word tells Scintilla how much text the chosen entry replaces, for
    // example 3 for cus before customers.
    m_editor->SendScintilla(QsciScintilla::SCI_AUTOCSHOW, static_cast<unsigned long>(word.toUtf8().size()),
                            list.constData());
    m_showing = false;
}

// Both run after Scintilla has finished with the typed character, which may
// itself end the list (a stop character) or move its selection.
void SqlCompletion::onCharAdded(int character)
{
    if (character == '.')
        QMetaObject::invokeMethod(this, &SqlCompletion::start, Qt::QueuedConnection);
}

void SqlCompletion::onTextChanged()
{
    // At most one narrowing is queued at a time, and edits made while the list is closed are
    // ignored.
    if (m_showing || !active() || m_narrowPending)
        return;
    m_narrowPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_narrowPending = false;
            // Checked again because the list may have closed before the queued call ran.
            if (active())
                narrow();
        },
        Qt::QueuedConnection);
}

} // namespace tessaly
