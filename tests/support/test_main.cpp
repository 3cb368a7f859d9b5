/*
 * Runs all tests in one QApplication on the offscreen platform, with test-mode standard paths and
 * the scripted prompt service installed throughout.
 */
#include "test_support.h"

#include <QApplication>
#include <QStandardPaths>
#include <gtest/gtest.h>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    tessaly::InstallPromptService(&tessaly::test::ScriptedPrompts());
    ::testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    tessaly::InstallPromptService(nullptr);
    return status;
}
