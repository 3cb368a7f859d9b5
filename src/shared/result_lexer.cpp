/*
 * Colours a result pane for QScintilla. setKeywords keeps the column names upper-cased in a set,
 * and styleText splits each line into runs of blanks and non-blanks, giving a run the bold keyword
 * style when its upper-cased text is in the set. The default methods give every style black text
 * in the system's fixed font on the button colour, bold only for keywords.
 */
#include "result_lexer.h"

// QScintilla's headers use the bare Qt keywords this build switches off.
#define slots Q_SLOTS
#define signals Q_SIGNALS
#include <Qsci/qsciscintilla.h>
#undef signals
#undef slots
#include <QApplication>
#include <QFontDatabase>
#include <QPalette>

namespace tessaly {

ResultLexer::ResultLexer(QObject *parent) : QsciLexerCustom(parent) {}

void ResultLexer::setKeywords(const QStringList &keywords)
{
    m_list = keywords;
    m_keywords.clear();
    for (const QString &word : keywords)
        m_keywords.insert(word.toUpper());
    // Recolouring restyles the whole text so that a new list shows at once; without an attached
    // editor nothing is redrawn.
    if (QsciScintilla *pane = editor())
        pane->recolor();
}

QString ResultLexer::description(int style) const
{
    switch (style) {
    case kPlain:
        return QStringLiteral("Default");
    case kKeyword:
        return QStringLiteral("Column name");
    default:
        return {};
    }
}

QColor ResultLexer::defaultColor(int) const
{
    return Qt::black;
}

QFont ResultLexer::defaultFont(int style) const
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setBold(style == kKeyword);
    return font;
}

QColor ResultLexer::defaultPaper(int) const
{
    return QApplication::palette().color(QPalette::Button);
}

void ResultLexer::styleText(int start, int end)
{
    QsciScintilla *pane = editor();
    if (!pane || end <= start)
        return;
    // Words never span lines: start at the line's beginning.
    const long line = pane->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, static_cast<unsigned long>(start));
    start = static_cast<int>(pane->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line)));
    const QByteArray bytes = pane->bytes(start, end);
    // bytes() carries a terminating zero.
    const int size = std::min<int>(end - start, bytes.size());
    startStyling(start);
    int i = 0;
    while (i < size) {
        // Any byte up to 32, space included, counts as blank; the bytes of non-ASCII UTF-8
        // characters are above 127, so they stay inside words.
        const bool blank = static_cast<unsigned char>(bytes[i]) <= 32;
        int j = i;
        while (j < size && (static_cast<unsigned char>(bytes[j]) <= 32) == blank)
            ++j;
        int style = kPlain;
        if (!blank && m_keywords.contains(QString::fromUtf8(bytes.constData() + i, j - i).toUpper()))
            style = kKeyword;
        setStyling(j - i, style);
        i = j;
    }
}

} // namespace tessaly
