#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <functional>

class QsciScintilla;

namespace tessaly {

// Code completion of an SQL editor: Ctrl+Space or a typed "." asks the source
// for names and shows them in the editor's
// completion list; the list narrows to the entries that start with the word
// being typed, "(", ")", "[", "]", "." and space end the word, Tab and Enter
// complete it. An Enter typed within 150 ms of the key before it is the end
// of a line typed fast: it closes the list and breaks the line.
class SqlCompletion final : public QObject {
    Q_OBJECT

public:
    using Source = std::function<QStringList()>;

    SqlCompletion(QsciScintilla *editor, Source source);

    // No source: Ctrl+Space and "." show nothing.
    void setSource(Source source) { m_source = std::move(source); }
    // Asks the source and shows the list for the word before the caret.
    void start();
    bool active() const;
    // The entries the list shows now.
    const QStringList &shown() const { return m_shown; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onCharAdded(int character);
    void onTextChanged();
    void narrow();
    QString wordBeforeCaret(int *wordStart) const;

    QsciScintilla *m_editor;
    Source m_source;
    QStringList m_items;
    QStringList m_shown;
    QElapsedTimer m_sinceKey; // since the last key pressed in the editor
    int m_wordStart = -1;
    bool m_showing = false;
    bool m_narrowPending = false;
};

} // namespace tessaly
