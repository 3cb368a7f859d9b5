// The rebuild as a user runs it: a manager window connects to the database,
// the table designer opens on the table "big", its table script gains a
// column, and its "Execute!" action rebuilds the table, offscreen. The child
// reports how far it got as the designer's progress bar shows it, so that a
// test can kill it at chosen moments; a third argument is a kill point
// (kill_point.h).
#include "contracts/suite_contract.h"
#include "kill_point.h"
#include "manager_window.h"
#include "platform/prompt_service.h"
#include "qsci.h"
#include "table_designer.h"
#include "data_module.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QTabWidget>
#include <cstdio>

using namespace tessaly;

namespace {

void Say(const char *format, long long value)
{
    std::printf(format, value);
    std::fflush(stdout);
}

// The designer for big, its table script changed so that Execute rebuilds it.
TfSQL3table *OpenDesigner(TfSQL3Window &window)
{
    TfSQL3table *designer = OpenTableDesigner(&window, window.connection(), QStringLiteral("big"));
    if (!designer)
        return nullptr;
    auto *pages = designer->findChild<QTabWidget *>(QStringLiteral("PageControl1"));
    pages->setCurrentWidget(designer->findChild<QWidget *>(QStringLiteral("tsTable")));
    designer->findChild<QsciScintilla *>(QStringLiteral("SQLcmdTable"))
        ->setText(QStringLiteral("CREATE TABLE big(id integer primary key, t text, r real, n text, b blob, "
                                 "extra default 'x')"));
    QApplication::processEvents();
    auto *bar = designer->findChild<QProgressBar *>();
    QObject::connect(bar, &QProgressBar::valueChanged, [](int value) { Say("rows %lld\n", value); });
    return designer;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    ScriptedPromptService prompts;
    prompts.enqueue(true); // should the designer ask before dropping anything
    InstallPromptService(&prompts);
    DataModuleLifetime dataModule;
    const QString library = QString::fromLocal8Bit(argv[1]);
    TfSQL3Window window(0, suite::kToolManager);
    window.show();
    window.showConnectPanel();
    window.findChild<QLineEdit *>(QStringLiteral("eDatabase"))->setText(QString::fromLocal8Bit(argv[2]));
    window.findChild<QLineEdit *>(QStringLiteral("eDriver"))->setText(library);
    window.findChild<QAction *>(QStringLiteral("actConnect"))->trigger();
    QApplication::processEvents();
    if (!window.connection() || !window.connection()->connected())
        return 3;
    test::KillPoint point;
    if (argc > 3 && !test::ArmKillPoint(library, *window.connection(), point, QByteArray(argv[3])))
        return 4;
    window.connection()->execute(QStringLiteral("pragma foreign_keys = on"));
    TfSQL3table *designer = OpenDesigner(window);
    QAction *run = designer ? designer->findChild<QAction *>(QStringLiteral("actRunSQL")) : nullptr;
    if (!run || !run->isEnabled())
        return 5;
    std::printf("started\n");
    std::fflush(stdout);
    run->trigger();
    QApplication::processEvents();
    std::printf("done %d\n", int(prompts.records().empty() && window.connection()->scalar(QStringLiteral(
                                     "select count(*) from pragma_table_info('big') where name = 'extra'")) == 1));
    std::fflush(stdout);
    InstallPromptService(nullptr);
    return 0;
}
