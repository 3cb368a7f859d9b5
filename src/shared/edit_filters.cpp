/*
 * Shapes typing in edit boxes through event filters and a validator, each parented to its widget
 * so that it lives and dies with it. The name filter rejects key presses carrying a character that
 * TdmCore::NameKeyFilter drops or changes, and it strips such characters from input-method
 * commits. The Enter filter turns plain Enter into Tab. The validator removes surrogate halves
 * left alone by a length cut.
 */
#include "edit_filters.h"

#include "data/module_core.h"

#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QValidator>

#include <algorithm>

namespace tessaly {
namespace {

// The name characters of text; the others dropped.
QString NameCharacters(const QString &text)
{
    // NameKeyFilter works on its argument in place; a character it sets to null is dropped, and
    // any other result is kept.
    QString kept;
    for (QChar c : text) {
        TdmCore::NameKeyFilter(c);
        if (!c.isNull())
            kept += c;
    }
    return kept;
}

// Lets through keys with no text (arrows, function keys), control characters such as Backspace (8)
// and Enter (13), Delete (127) and any Ctrl or Meta combination.
bool IsEditingKey(const QKeyEvent *event)
{
    const QString text = event->text();
    if (text.isEmpty())
        return true;
    const char16_t first = text.front().unicode();
    return first < 32 || first == 127 || (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
}

class NameKeyFilterObject final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            // Returning true swallows the whole press when filtering would change its text in any
            // way.
            return !IsEditingKey(key) && NameCharacters(key->text()) != key->text();
        }
        if (event->type() == QEvent::InputMethod) {
            auto *input = static_cast<QInputMethodEvent *>(event);
            // The commit is rewritten in place and the event is still delivered.
            input->setCommitString(NameCharacters(input->commitString()), input->replacementStart(),
                                   input->replacementLength());
        }
        return QObject::eventFilter(watched, event);
    }
};

// Drops the half of a surrogate pair that a cut at the length limit leaves.
class WholeCharacters final : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString &input, int &pos) const override
    {
        // Walking backwards, a removal shifts only characters already checked; the caret moves
        // back when the removed unit lay before it. The result is always Acceptable.
        for (qsizetype i = input.size() - 1; i >= 0; --i) {
            const bool lonelyHigh =
                input[i].isHighSurrogate() && (i + 1 >= input.size() || !input[i + 1].isLowSurrogate());
            const bool lonelyLow = input[i].isLowSurrogate() && (i == 0 || !input[i - 1].isHighSurrogate());
            if (lonelyHigh || lonelyLow) {
                input.remove(i, 1);
                if (pos > i)
                    --pos;
            }
        }
        return Acceptable;
    }
};

class MoveOnEnterObject final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Keypad Enter counts; Shift, Ctrl or Alt with Enter passes through untouched.
        if (!enter || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        // A date box takes Tab to step through its own sections: its window
        // moves the focus on instead.
        QObject *mover = watched;
        if (auto *dateBox = qobject_cast<QDateTimeEdit *>(watched))
            mover = dateBox->window();
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(mover, &tab);
        // Enter is consumed, so it does not also reach the control or its dialog.
        return true;
    }
};

} // namespace

void InstallMoveOnEnter(QWidget *control)
{
    control->installEventFilter(new MoveOnEnterObject(control));
}

void InstallNameKeyFilter(QWidget *edit)
{
    edit->installEventFilter(new NameKeyFilterObject(edit));
}

void LimitText(QLineEdit *edit, int maxLength)
{
    edit->setMaxLength(maxLength);
    edit->setValidator(new WholeCharacters(edit));
}

void ShowWhole(QLineEdit *edit, const QString &text)
{
    // Only grows the limit, never shrinks it.
    edit->setMaxLength(std::max(edit->maxLength(), static_cast<int>(text.size())));
    edit->setText(text);
}

} // namespace tessaly
