/*
 * Shows the suite's prompts with Qt's message boxes and standard dialogs, each parented to the
 * active window. The four message methods go through ShowTaskDialog. It puts the instruction in
 * the box's main text and the content in its informative text, chooses the default and Escape
 * buttons, and adds a spacer sized by ReadableWidth so that long details don't wrap into a narrow
 * column. The chooser methods return std::nullopt when the dialog is cancelled, and openDocument
 * passes a path or web address to the desktop.
 */
#include "platform/qt_prompt_service.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScreen>
#include <QUrl>
#include <algorithm>

namespace tessaly {
namespace {

// A message line longer than this many average characters wraps.
constexpr int kReadableCharacters = 90;
// Room for the icon column and the margins beside the text.
constexpr int kIconAndMargins = 96;

// The width the text needs on one line, up to a readable measure and most of the screen.
int ReadableWidth(const QMessageBox &box, const QString &text)
{
    const QFontMetrics metrics(box.font());
    int widest = 0;
    for (const QString &line : text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    const QScreen *screen = box.screen() ? box.screen() : QGuiApplication::primaryScreen();
    // Three quarters of the available screen width caps the result; with no screen at all the cap
    // is widest plus the margins, so only the readable measure limits it.
    const int screenShare = screen ? screen->availableGeometry().width() * 3 / 4 : widest + kIconAndMargins;
    // Example: with an average character width of 7 pixels the measure is 630; a 1000-pixel line
    // gives min(1000, 630) + 96 = 726, below the 1440 cap of a 1920-pixel screen.
    return std::min(std::min(widest, metrics.averageCharWidth() * kReadableCharacters) + kIconAndMargins, screenShare);
}

// A message box makes itself as narrow as its instruction; under a short
// instruction a long message would wrap after every word or two.
void WidenFor(QMessageBox &box, const QString &text)
{
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (!grid)
        return;
    // The spacer spans every column of a new bottom row, so its minimum width holds the whole box
    // at least that wide without adding height; a box whose layout is not a grid stays as Qt sizes
    // it.
    grid->addItem(new QSpacerItem(ReadableWidth(box, text), 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

int ShowTaskDialog(QMessageBox::Icon icon, const QString &instruction, const QString &content, const QString &title,
                   QMessageBox::StandardButtons buttons, QMessageBox::StandardButton safe,
                   QMessageBox::StandardButton preferred = QMessageBox::NoButton)
{
    // An empty title falls back to the application's display name.
    QMessageBox box(icon, title.isEmpty() ? QApplication::applicationDisplayName() : title, instruction, buttons,
                    QApplication::activeWindow());
    box.setInformativeText(content);
    // Escape always picks the safe button, so a stray key never accepts; Enter picks the preferred
    // button when one is given, else the safe one.
    box.setDefaultButton(preferred == QMessageBox::NoButton ? safe : preferred);
    box.setEscapeButton(safe);
    // Both texts are measured together, joined by a newline so that each of their lines counts on
    // its own.
    WidenFor(box, content + u'\n' + instruction);
    return box.exec();
}

} // namespace

void QtPromptService::error(const QString &instruction, const QString &content, const QString &title)
{
    ShowTaskDialog(QMessageBox::Critical, instruction, content, title, QMessageBox::Close, QMessageBox::Close);
}

void QtPromptService::warning(const QString &instruction, const QString &content, const QString &title)
{
    ShowTaskDialog(QMessageBox::Warning, instruction, content, title, QMessageBox::Ok, QMessageBox::Ok);
}

void QtPromptService::info(const QString &instruction, const QString &content, const QString &title)
{
    ShowTaskDialog(QMessageBox::Information, instruction, content, title, QMessageBox::Ok, QMessageBox::Ok);
}

bool QtPromptService::confirm(const QString &question, const QString &title, const QString &content)
{
    // Confirm uses a warning icon with No as both default and Escape, so Enter alone declines.
    return ShowTaskDialog(QMessageBox::Warning, question, content, title.isEmpty() ? QStringLiteral("Confirm") : title,
                          QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

bool QtPromptService::ask(const QString &question, const QString &title, const QString &content)
{
    // Ask keeps No for Escape but makes Yes the default, so Enter accepts.
    return ShowTaskDialog(QMessageBox::Question, question, content, title.isEmpty() ? QStringLiteral("Question") : title,
                          QMessageBox::Yes | QMessageBox::No, QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes;
}

QString QtPromptService::openFileName(const QString &title, const QString &filter, const QString &folder)
{
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), title, folder, filter);
}

QString QtPromptService::saveFileName(const QString &title, const QString &filter, const QString &folder)
{
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), title, folder, filter);
}

std::optional<QString> QtPromptService::inputText(const QString &title, const QString &label, const QString &value)
{
    bool ok = false;
    // ok separates a cancelled dialog from an accepted empty text, which returns an empty string
    // rather than nullopt.
    const QString text = QInputDialog::getText(QApplication::activeWindow(), title, label, QLineEdit::Normal, value, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

std::optional<QFont> QtPromptService::chooseFont(const QFont &initial)
{
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, initial, QApplication::activeWindow());
    if (!ok)
        return std::nullopt;
    return font;
}

std::optional<QColor> QtPromptService::chooseColor(const QColor &initial)
{
    // QColorDialog reports a cancel only as an invalid colour, so the colour's validity is the
    // test.
    const QColor color = QColorDialog::getColor(initial, QApplication::activeWindow());
    if (!color.isValid())
        return std::nullopt;
    return color;
}

bool QtPromptService::openDocument(const QString &pathOrUrl)
{
    // A path that exists on disk becomes a file URL; anything else is parsed as a URL as given, so
    // a path to a missing file goes to the desktop unchanged.
    const QUrl url = QFileInfo::exists(pathOrUrl) ? QUrl::fromLocalFile(pathOrUrl) : QUrl(pathOrUrl);
    return QDesktopServices::openUrl(url);
}

} // namespace tessaly
