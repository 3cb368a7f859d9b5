#include "platform/qt_prompt_service.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QUrl>

namespace tessaly {
namespace {

void ShowTaskDialog(QMessageBox::Icon icon, const QString &instruction, const QString &content, const QString &title)
{
    QMessageBox box(icon, title.isEmpty() ? QApplication::applicationDisplayName() : title, instruction,
                    QMessageBox::Ok, QApplication::activeWindow());
    box.setInformativeText(content);
    box.exec();
}

} // namespace

void QtPromptService::error(const QString &instruction, const QString &content, const QString &title)
{
    ShowTaskDialog(QMessageBox::Critical, instruction, content, title);
}

void QtPromptService::warning(const QString &instruction, const QString &content, const QString &title)
{
    ShowTaskDialog(QMessageBox::Warning, instruction, content, title);
}

void QtPromptService::info(const QString &instruction, const QString &content, const QString &title)
{
    ShowTaskDialog(QMessageBox::Information, instruction, content, title);
}

bool QtPromptService::confirm(const QString &question, const QString &title)
{
    const auto answer = QMessageBox::question(QApplication::activeWindow(),
                                              title.isEmpty() ? QStringLiteral("Confirm") : title, question,
                                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    return answer == QMessageBox::Yes;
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
    const QColor color = QColorDialog::getColor(initial, QApplication::activeWindow());
    if (!color.isValid())
        return std::nullopt;
    return color;
}

bool QtPromptService::openDocument(const QString &pathOrUrl)
{
    const QUrl url = QFileInfo::exists(pathOrUrl) ? QUrl::fromLocalFile(pathOrUrl) : QUrl(pathOrUrl);
    return QDesktopServices::openUrl(url);
}

} // namespace tessaly
