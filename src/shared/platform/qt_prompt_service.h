/*
 * Declares the desktop implementation of PromptService, whose prompts are Qt message boxes and
 * standard dialogs. Besides every pure method it overrides ask, which would otherwise fall back to
 * confirm, so that a question gets its own icon and default button.
 */
#pragma once

#include "platform/prompt_service.h"

namespace tessaly {

// The prompts as the user sees them: Qt's message boxes and standard dialogs.
class QtPromptService final : public PromptService {
public:
    void error(const QString &instruction, const QString &content, const QString &title = {}) override;
    void warning(const QString &instruction, const QString &content, const QString &title = {}) override;
    void info(const QString &instruction, const QString &content, const QString &title = {}) override;
    bool confirm(const QString &question, const QString &title = {}, const QString &content = {}) override;
    bool ask(const QString &question, const QString &title = {}, const QString &content = {}) override;
    // The default arguments repeat the base class's, because defaults bind to the static type of
    // the call, so the two must stay equal.
    QString openFileName(const QString &title, const QString &filter, const QString &folder = {}) override;
    QString saveFileName(const QString &title, const QString &filter, const QString &folder = {}) override;
    std::optional<QString> inputText(const QString &title, const QString &label, const QString &value = {}) override;
    std::optional<QFont> chooseFont(const QFont &initial) override;
    std::optional<QColor> chooseColor(const QColor &initial) override;
    bool openDocument(const QString &pathOrUrl) override;
};

} // namespace tessaly
