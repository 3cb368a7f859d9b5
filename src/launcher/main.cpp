#include "platform/qt_prompt_service.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessaly"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tessaly Manager"));
    tessaly::QtPromptService prompts;
    tessaly::InstallPromptService(&prompts);

    QMainWindow bar;
    bar.setObjectName(QStringLiteral("TfSQLite3Main"));
    bar.setWindowTitle(QStringLiteral("Tessaly Manager"));
    bar.resize(800, 60);
    bar.show();
    const int status = QApplication::exec();
    tessaly::InstallPromptService(nullptr);
    return status;
}
