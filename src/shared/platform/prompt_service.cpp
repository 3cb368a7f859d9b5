/*
 * Holds the process-wide prompt service. Prompts returns the service stored on the application
 * object, else the module's fallback slot, else a silent service that declines everything.
 * InstallPromptService writes both places. ScriptedPromptService records each call and takes
 * answers from a queue in order, and an empty queue counts as a decline.
 */
#include "platform/prompt_service.h"

#include <QCoreApplication>
#include <QDebug>

namespace tessaly {
namespace {

// Declines everything and leaves a trace; in force until a real or scripted
// service is installed.
class SilentPromptService final : public PromptService {
public:
    // The title is dropped; only the instruction and the content reach Qt's log.
    void error(const QString &instruction, const QString &content, const QString &) override
    {
        qWarning().noquote() << instruction << content;
    }
    void warning(const QString &instruction, const QString &content, const QString &) override
    {
        qWarning().noquote() << instruction << content;
    }
    void info(const QString &instruction, const QString &content, const QString &) override
    {
        qInfo().noquote() << instruction << content;
    }
    // Every question is declined: false, an empty name, or no value.
    bool confirm(const QString &, const QString &, const QString &) override { return false; }
    QString openFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFileName(const QString &, const QString &, const QString &) override { return {}; }
    std::optional<QString> inputText(const QString &, const QString &, const QString &) override { return {}; }
    std::optional<QFont> chooseFont(const QFont &) override { return {}; }
    std::optional<QColor> chooseColor(const QColor &) override { return {}; }
    bool openDocument(const QString &) override { return false; }
};

// Each module carries its own copy of this code, so the installed service is
// kept where all of them see it: on the application object, else in a slot of
// the module that installed it.
constexpr char kServiceProperty[] = "tessaly.promptService";
// Each module has its own slot, read only when there is no application object or no service stored
// on it.
PromptService *g_fallback = nullptr;

} // namespace

PromptService &Prompts()
{
    if (auto *app = QCoreApplication::instance()) {
        // An unset property gives a null pointer here, so the search falls through to the
        // fallback.
        if (auto *service = static_cast<PromptService *>(app->property(kServiceProperty).value<void *>()))
            return *service;
    }
    if (g_fallback)
        return *g_fallback;
    // Created on first use and kept until the program exits.
    static SilentPromptService silent;
    return silent;
}

void InstallPromptService(PromptService *service)
{
    // The caller keeps ownership, and the service must stay alive while installed. Installing
    // before the application object exists fills only this module's slot, and passing nullptr
    // stores a null pointer in both places, which brings back the silent service.
    g_fallback = service;
    if (auto *app = QCoreApplication::instance())
        app->setProperty(kServiceProperty, QVariant::fromValue(static_cast<void *>(service)));
}

void ScriptedPromptService::remember(const PromptRecord &record)
{
    // Copies the characters, so a record never shares string data with its caller, including
    // literal data held in the calling module's image.
    const auto own = [](const QString &text) { return QString(text.constData(), text.size()); };
    m_records.push_back({own(record.kind), own(record.title), own(record.instruction), own(record.content)});
}

void ScriptedPromptService::error(const QString &instruction, const QString &content, const QString &title)
{
    remember({QStringLiteral("error"), title, instruction, content});
}

void ScriptedPromptService::warning(const QString &instruction, const QString &content, const QString &title)
{
    remember({QStringLiteral("warning"), title, instruction, content});
}

void ScriptedPromptService::info(const QString &instruction, const QString &content, const QString &title)
{
    remember({QStringLiteral("info"), title, instruction, content});
}

bool ScriptedPromptService::confirm(const QString &question, const QString &title, const QString &content)
{
    remember({QStringLiteral("confirm"), title, question, content});
    // Answers are used in call order; with none queued, the question is declined.
    const auto answer = nextAnswer();
    return answer && answer->toBool();
}

bool ScriptedPromptService::ask(const QString &question, const QString &title, const QString &content)
{
    // Recorded as "question" but answered exactly as confirm.
    remember({QStringLiteral("question"), title, question, content});
    const auto answer = nextAnswer();
    return answer && answer->toBool();
}

QString ScriptedPromptService::openFileName(const QString &title, const QString &filter, const QString &folder)
{
    remember({QStringLiteral("open"), title, filter, folder});
    const auto answer = nextAnswer();
    // An empty queue gives an empty name, just as a cancelled dialog does.
    return answer ? answer->toString() : QString();
}

QString ScriptedPromptService::saveFileName(const QString &title, const QString &filter, const QString &folder)
{
    remember({QStringLiteral("save"), title, filter, folder});
    const auto answer = nextAnswer();
    return answer ? answer->toString() : QString();
}

std::optional<QString> ScriptedPromptService::inputText(const QString &title, const QString &label, const QString &value)
{
    remember({QStringLiteral("input"), title, label, value});
    const auto answer = nextAnswer();
    // A queued invalid QVariant stands for Cancel, while a queued empty string is an accepted
    // empty text.
    if (!answer || !answer->isValid())
        return std::nullopt;
    return answer->toString();
}

std::optional<QFont> ScriptedPromptService::chooseFont(const QFont &initial)
{
    remember({QStringLiteral("font"), {}, initial.toString(), {}});
    const auto answer = nextAnswer();
    // A queued value that is not a font still uses up its turn and counts as Cancel.
    if (!answer || !answer->canConvert<QFont>())
        return std::nullopt;
    return answer->value<QFont>();
}

std::optional<QColor> ScriptedPromptService::chooseColor(const QColor &initial)
{
    remember({QStringLiteral("color"), {}, initial.name(), {}});
    const auto answer = nextAnswer();
    if (!answer || !answer->canConvert<QColor>())
        return std::nullopt;
    return answer->value<QColor>();
}

bool ScriptedPromptService::openDocument(const QString &pathOrUrl)
{
    remember({QStringLiteral("document"), {}, pathOrUrl, {}});
    // Takes no answer from the queue; the result comes from m_documentsOpen alone.
    return m_documentsOpen;
}

void ScriptedPromptService::clear()
{
    m_records.clear();
    m_answers.clear();
    // Documents open again by default after a clear.
    m_documentsOpen = true;
}

std::optional<QVariant> ScriptedPromptService::nextAnswer()
{
    if (m_answers.empty())
        return std::nullopt;
    QVariant answer = m_answers.front();
    // Taken from the front, so answers are used in the order they were queued.
    m_answers.erase(m_answers.begin());
    return answer;
}

} // namespace tessaly
