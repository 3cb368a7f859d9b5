/*
 * Drives modal field dialogs in tests. FieldDialogDriver polls every 10 ms for the active modal
 * dialog with the expected object name that has not yet been marked. It marks that dialog, wraps
 * it in a FieldDialogPage and runs the next queued action on it. FieldDialogPage looks each
 * control up by object name on every call, reads values and enabled flags into a FieldDialogState,
 * and edits through key events and clicks so the controls' own limits apply. A dialog still
 * visible after its action is rejected and counted, and polling stops once every action has run or
 * the wait for the next dialog reaches the timeout.
 */
#include "field_dialog_driver.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

namespace tessaly::test {
namespace {

const char kDialogName[] = "TfDataField";
// Property set on a dialog once it is picked, so the same dialog is never handed to a second
// action.
const char kDrivenMark[] = "tessalyDriven";
constexpr int kPollMs = 10;

// One key event per character; a surrogate pair is one character.
void TypeCharacters(QWidget *widget, const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A high surrogate followed by another unit is taken as one two-unit character; a trailing
        // lone surrogate is sent by itself.
        const qsizetype units = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, units);
        const char16_t c = character.front().unicode();
        const bool plain = c < 128 && QChar(c).isLetterOrNumber();
        // Only ASCII letters and digits get a key code, their upper-case code, which matches
        // Qt::Key for A–Z and 0–9, so 'b' sends Key_B with text "b"; every other character goes as
        // Key_unknown carrying its text.
        const auto key = plain ? Qt::Key(QChar(c).toUpper().unicode()) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Press, widget, key, character, Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, key, character, Qt::NoModifier);
        // Skips the low surrogate already sent, so "a😀" (three units) produces two press/release
        // pairs.
        i += units - 1;
    }
}

QDialog *NextFieldDialog()
{
    auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
    if (!dialog || dialog->objectName() != QLatin1String(kDialogName) || dialog->property(kDrivenMark).toBool())
        return nullptr;
    return dialog;
}

} // namespace

FieldDialogPage::FieldDialogPage(QDialog *dialog) : m_dialog(dialog) {}

template <class T> T *FieldDialogPage::control(const char *name) const
{
    // findChild searches all descendants; state() and the editing calls expect every named control
    // to exist.
    return m_dialog->findChild<T *>(QString::fromLatin1(name));
}

QLineEdit *FieldDialogPage::name() const { return control<QLineEdit>("fname"); }
QComboBox *FieldDialogPage::type() const { return control<QComboBox>("ftype"); }
QSpinBox *FieldDialogPage::length() const { return control<QSpinBox>("flen"); }
QSpinBox *FieldDialogPage::decimals() const { return control<QSpinBox>("fdec"); }
QLineEdit *FieldDialogPage::defaultValue() const { return control<QLineEdit>("fdefault"); }
QLineEdit *FieldDialogPage::check() const { return control<QLineEdit>("fcheck"); }
QLineEdit *FieldDialogPage::note() const { return control<QLineEdit>("fnote"); }
QCheckBox *FieldDialogPage::primaryKey() const { return control<QCheckBox>("fprimary"); }
QCheckBox *FieldDialogPage::notNull() const { return control<QCheckBox>("fnotnull"); }
QPushButton *FieldDialogPage::ok() const { return control<QPushButton>("bok"); }
QPushButton *FieldDialogPage::cancel() const { return control<QPushButton>("bcancel"); }

FieldDialogState FieldDialogPage::state() const
{
    FieldDialogState s;
    s.name = name()->text();
    // No selection (index -1) is reported as an empty type.
    s.type = type()->currentIndex() >= 0 ? type()->currentText() : QString();
    s.length = length()->value();
    s.decimals = decimals()->value();
    s.defaultValue = defaultValue()->text();
    s.check = check()->text();
    s.note = note()->text();
    s.primaryKey = primaryKey()->isChecked();
    s.notNull = notNull()->isChecked();
    s.nameEnabled = name()->isEnabled();
    s.typeEnabled = type()->isEnabled();
    s.lengthEnabled = length()->isEnabled();
    s.decimalsEnabled = decimals()->isEnabled();
    // One flag for three edits, true only when all three are enabled.
    s.textsEnabled = defaultValue()->isEnabled() && check()->isEnabled() && note()->isEnabled();
    s.primaryKeyEnabled = primaryKey()->isEnabled();
    s.notNullEnabled = notNull()->isEnabled();
    s.okEnabled = ok()->isEnabled();
    const auto *reason = m_dialog->findChild<QLabel *>(QStringLiteral("lReason"));
    // The reason label is optional and counts only while its own hidden flag is clear.
    s.reason = reason && !reason->isHidden() ? reason->text() : QString();
    return s;
}

void FieldDialogPage::retype(QLineEdit *edit, const QString &text) const
{
    edit->setFocus();
    // Selecting all makes typed text replace the old value; for empty text no key is typed, so
    // Delete clears the selection instead.
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    TypeCharacters(edit, text);
}

void FieldDialogPage::retype(QSpinBox *box, int value) const
{
    box->setFocus();
    box->selectAll();
    // The digits replace the selection and pass through the spin box's validation, so a value
    // outside its range may not be accepted.
    QTest::keyClicks(box, QString::number(value));
}

bool FieldDialogPage::chooseType(const QString &text) const
{
    const int index = type()->findText(text, Qt::MatchExactly);
    // Fails for a disabled box, which a user could not change, and for text not present exactly.
    if (index < 0 || !type()->isEnabled())
        return false;
    type()->setFocus();
    type()->setCurrentIndex(index);
    return true;
}

void FieldDialogPage::setTicked(QCheckBox *box, bool ticked) const
{
    // Clicks only on a mismatch, so repeated calls are harmless; a disabled box ignores click()
    // and keeps its state.
    if (box->isChecked() != ticked)
        box->click();
}

void FieldDialogPage::pressOk() const { ok()->click(); }
void FieldDialogPage::pressCancel() const { cancel()->click(); }

void FieldDialogPage::pressKey(int key, Qt::KeyboardModifiers modifiers) const
{
    // Without a focused child the key goes to the dialog itself.
    QWidget *focus = m_dialog->focusWidget() ? m_dialog->focusWidget() : m_dialog;
    QTest::keyClick(focus, Qt::Key(key), modifiers);
}

FieldDialogDriver::FieldDialogDriver(Action action, int timeoutMs)
    : FieldDialogDriver(std::vector<Action>{std::move(action)}, timeoutMs)
{
}

FieldDialogDriver::FieldDialogDriver(std::vector<Action> actions, int timeoutMs)
    : m_actions(std::move(actions)), m_timeoutMs(timeoutMs)
{
    m_timer.setInterval(kPollMs);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
    // An empty action list never starts the timer and is done at once; the lambda captures this,
    // so copying is deleted.
    if (!m_actions.empty())
        m_timer.start();
}

FieldDialogDriver::~FieldDialogDriver() = default;

void FieldDialogDriver::poll()
{
    QDialog *dialog = NextFieldDialog();
    if (!dialog) {
        // Waiting is counted in whole ticks: with 5000 ms the driver stops after 500 empty polls,
        // leaving done() false.
        m_waited += kPollMs;
        if (m_waited >= m_timeoutMs)
            m_timer.stop();
        return;
    }
    // Marked before the action runs, because an event loop inside the action can fire the timer
    // again.
    dialog->setProperty(kDrivenMark, true);
    dialog->activateWindow();
    FieldDialogPage page(dialog);
    // The counter advances before the call, so a re-entrant poll would run the following action.
    m_actions[size_t(m_handled++)](page);
    if (dialog->isVisible()) {
        ++m_leftOpen;
        // reject() hides the dialog and ends its exec() with Rejected, so the test continues.
        dialog->reject();
    }
    // Reset so the timeout limits each gap between dialogs, not the whole script.
    m_waited = 0;
    if (done())
        m_timer.stop();
}

} // namespace tessaly::test
