/*
 * Shared helpers: one lazily built prompt service reused by every test, a folder fixed at compile
 * time, and event flushing.
 */
#include "test_support.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace tessaly::test {

ScriptedPromptService &ScriptedPrompts()
{
    static ScriptedPromptService prompts;
    return prompts;
}

QString BinDir()
{
    return QStringLiteral(TESSALY_BIN_DIR);
}

void ProcessEvents()
{
    // Three rounds also deliver events posted while handling earlier ones.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

} // namespace tessaly::test
