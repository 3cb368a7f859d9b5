#pragma once

#include "comment.h"

#include <QDialog>

class QCheckBox;
class QRadioButton;
class QTextEdit;
class QToolButton;

namespace tessaly {

// The comment dialog "Comment properties": text, font, background colour,
// alignment and frame of one note, with the text box as a live preview.
// EditComment below is the way to run it.
class TfComment final : public QDialog {
    Q_OBJECT

public:
    explicit TfComment(QWidget *parent);

    void load(const Tcomment &comment);
    // Writes text (lines ending in CR LF), font, background, alignment and frame.
    void store(Tcomment &comment) const;

    // The font dialog, started with the current font; its choice goes to the text.
    void chooseFont();
    // The colour dialog; its choice becomes the background.
    void chooseBackground();
    int32_t alignment() const;

    void accept() override;

private:
    void buildControls();
    void buildLayout();
    void showBackground();
    void showFont();
    void showAlignment();

    QToolButton *m_colour;
    QToolButton *m_font;
    QToolButton *m_ok;
    QRadioButton *m_left;
    QRadioButton *m_right;
    QRadioButton *m_centre;
    QCheckBox *m_framed;
    QTextEdit *m_memo;
    // Kept as platform codes, so a system colour stays one unless replaced.
    uint32_t m_background = kInfoBackgroundColour;
    Tcomment_font m_storedFont;
};

} // namespace tessaly
