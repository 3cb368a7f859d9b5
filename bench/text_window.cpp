// A reference for the launcher's start-up: a plain Qt program showing one
// main window with the kinds of widgets a tool window has (a menu, a toolbar
// of text buttons, a tree, the QScintilla editor the manager shows its SQL in,
// a grid, a status bar), and nothing else: no plug-ins, no second window. It
// measures what a first window with text costs, where the minimal one shows
// no text at all.
#include "shown_watch.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QTreeWidget>

// QScintilla's headers use the bare Qt keywords this build switches off.
#define slots Q_SLOTS
#define signals Q_SIGNALS
#include <Qsci/qsciscintilla.h>
#undef signals
#undef slots

namespace {

void Fill(QMainWindow &window)
{
    QMenu *file = window.menuBar()->addMenu(QStringLiteral("File"));
    file->addActions({new QAction(QStringLiteral("Open"), &window), new QAction(QStringLiteral("Close"), &window)});
    QToolBar *bar = window.addToolBar(QStringLiteral("main"));
    for (const char *caption : {"Connect", "Refresh", "SQL", "Export", "Import"})
        bar->addAction(QString::fromLatin1(caption));
    auto *tree = new QTreeWidget;
    tree->setHeaderHidden(true);
    new QTreeWidgetItem(tree, {QStringLiteral("Tables")});
    auto *right = new QSplitter(Qt::Vertical);
    right->addWidget(new QsciScintilla);
    right->addWidget(new QTableView);
    auto *splitter = new QSplitter;
    splitter->addWidget(tree);
    splitter->addWidget(right);
    window.setCentralWidget(splitter);
    for (const char *text : {"collate", "driver", "not open"})
        window.statusBar()->addWidget(new QLabel(QString::fromLatin1(text)));
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    tessaly::bench::ShownWatch watch(QStringLiteral("reference"));
    app.installEventFilter(&watch);
    QMainWindow window;
    window.setObjectName(QStringLiteral("reference"));
    window.resize(800, 600);
    Fill(window);
    window.show();
    return QApplication::exec();
}
