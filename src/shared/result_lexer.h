#pragma once

// QScintilla's headers use the bare Qt keywords this build switches off.
#define slots Q_SLOTS
#define signals Q_SIGNALS
#include <Qsci/qscilexercustom.h>
#undef signals
#undef slots
#include <QSet>
#include <QStringList>

namespace tessaly {

// The highlighter of a read-only result pane: the words that the last run
// declared as keywords (the result's column names) show in bold black. Every
// printable character belongs to a word; blanks and control characters
// separate words. Keywords match regardless of letter case.
class ResultLexer final : public QsciLexerCustom {
    Q_OBJECT

public:
    enum Style { kPlain = 0, kKeyword = 1 };

    explicit ResultLexer(QObject *parent = nullptr);

    void setKeywords(const QStringList &keywords);
    QStringList keywordList() const { return m_list; }

    const char *language() const override { return "SQL result"; }
    QString description(int style) const override;
    QColor defaultColor(int style) const override;
    QFont defaultFont(int style) const override;
    QColor defaultPaper(int style) const override;
    void styleText(int start, int end) override;

private:
    QStringList m_list;
    QSet<QString> m_keywords;
};

} // namespace tessaly
