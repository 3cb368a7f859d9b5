#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

namespace tessaly {

// Every modal question or message of the suite goes through one service, so
// that logic never opens a dialog itself and tests can answer from a script.
class PromptService {
public:
    virtual ~PromptService() = default;

    // The task dialogs: an instruction that names what failed, and details.
    virtual void error(const QString &instruction, const QString &content, const QString &title = {}) = 0;
    virtual void warning(const QString &instruction, const QString &content, const QString &title = {}) = 0;
    virtual void info(const QString &instruction, const QString &content, const QString &title = {}) = 0;
    // Yes/No question with details below it; true for Yes.
    virtual bool confirm(const QString &question, const QString &title = {}, const QString &content = {}) = 0;
    // A Yes/No offer that risks nothing, shown as a question rather than a
    // warning, Yes first; true for Yes.
    virtual bool ask(const QString &question, const QString &title = {}, const QString &content = {})
    {
        return confirm(question, title, content);
    }
    // File dialogs answer an empty path when cancelled.
    virtual QString openFileName(const QString &title, const QString &filter, const QString &folder = {}) = 0;
    virtual QString saveFileName(const QString &title, const QString &filter, const QString &folder = {}) = 0;
    virtual std::optional<QString> inputText(const QString &title, const QString &label, const QString &value = {}) = 0;
    virtual std::optional<QFont> chooseFont(const QFont &initial) = 0;
    virtual std::optional<QColor> chooseColor(const QColor &initial) = 0;
    // Opens a local file or a web address with the desktop's program for it.
    virtual bool openDocument(const QString &pathOrUrl) = 0;
};

// The service in force for the whole process (shared by the launcher and every
// plug-in): the installed one, else a silent one that declines every question.
PromptService &Prompts();
// Installs a service for the process; the caller keeps ownership. nullptr
// restores the silent default.
void InstallPromptService(PromptService *service);

// One prompt as the scripted service saw it.
struct PromptRecord {
    QString kind; // "error", "warning", "info", "confirm", "question", "open", "save", "input", "font", "color", "document"
    QString title;
    QString instruction;
    QString content;
};

// Records what would have been shown and answers from a queue: tests run every
// path headless. With an empty queue questions are declined and dialogs cancelled.
class ScriptedPromptService final : public PromptService {
public:
    void error(const QString &instruction, const QString &content, const QString &title = {}) override;
    void warning(const QString &instruction, const QString &content, const QString &title = {}) override;
    void info(const QString &instruction, const QString &content, const QString &title = {}) override;
    bool confirm(const QString &question, const QString &title = {}, const QString &content = {}) override;
    bool ask(const QString &question, const QString &title = {}, const QString &content = {}) override;
    QString openFileName(const QString &title, const QString &filter, const QString &folder = {}) override;
    QString saveFileName(const QString &title, const QString &filter, const QString &folder = {}) override;
    std::optional<QString> inputText(const QString &title, const QString &label, const QString &value = {}) override;
    std::optional<QFont> chooseFont(const QFont &initial) override;
    std::optional<QColor> chooseColor(const QColor &initial) override;
    bool openDocument(const QString &pathOrUrl) override;

    // Answers are taken in order by the questions and dialogs that come.
    void enqueue(const QVariant &answer) { m_answers.push_back(answer); }
    // Whether documents open, as with a desktop that has a program for them.
    void setDocumentsOpen(bool open) { m_documentsOpen = open; }
    const std::vector<PromptRecord> &records() const { return m_records; }
    void clear();

private:
    std::optional<QVariant> nextAnswer();
    // Keeps copies of its own: a text may live in a plug-in that is unloaded
    // before the record is read.
    void remember(const PromptRecord &record);

    std::vector<PromptRecord> m_records;
    std::vector<QVariant> m_answers;
    bool m_documentsOpen = true;
};

} // namespace tessaly
