// The screenshot driver: a library preloaded into the real launcher program
// (LD_PRELOAD) by scripts/screenshots. When the application object is made it
// starts a timer that drives the suite through the object names of DESIGN.md,
// like a user would: it opens the sample database in the manager window,
// selects a table, runs a query in an SQL window, and writes pictures of the
// launcher, the manager window and the SQL window as PNG files into the
// folder named by TESSALY_SCREENSHOTS. The suite itself knows nothing of it.

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <QWidget>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kTickMs = 150;
constexpr int kStepTimeoutMs = 20000;

const char kQuery[] = "SELECT ar.name AS artist, al.title, al.released,\n"
                      "       COUNT(t.track_id) AS tracks, SUM(t.seconds) / 60 AS minutes\n"
                      "FROM albums al\n"
                      "  JOIN artists ar ON ar.artist_id = al.artist_id\n"
                      "  LEFT JOIN tracks t ON t.album_id = al.album_id\n"
                      "GROUP BY al.album_id\n"
                      "ORDER BY ar.name, al.released;";

void Say(const QString &text)
{
    std::fprintf(stderr, "screenshots: %s\n", qPrintable(text));
}

QWidget *TopLevel(const char *name)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String(name) && widget->isVisible())
            return widget;
    }
    return nullptr;
}

QAction *Action(QWidget *window, const char *name)
{
    return window ? window->findChild<QAction *>(QLatin1String(name)) : nullptr;
}

// One step of the run: answers true when it is done and the next may start.
struct Step {
    const char *what;
    std::function<bool()> run;
};

class Driver : public QObject {
public:
    Driver(const QString &folder, QObject *parent) : QObject(parent), m_folder(folder)
    {
        QDir().mkpath(folder);
        m_steps = {
            {"the launcher bar is shown", [] { return TopLevel("TfSQLite3Main") != nullptr; }},
            {"a manager window is open", [this] { return openManager(); }},
            {"the sample database is connected", [this] { return connect(); }},
            {"a table is selected and its rows shown", [this] { return selectTable(); }},
            {"the manager window is pictured", [this] { return save(manager(), "manager.png"); }},
            {"an SQL window ran a query", [this] { return runQuery(); }},
            {"the SQL window is pictured", [this] { return save(m_sqlWindow, "sql-window.png"); }},
            {"the launcher is pictured", [this] { return saveLauncher(); }},
        };
        m_timer.setInterval(kTickMs);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
        m_timer.start();
    }

private:
    void tick()
    {
        if (m_next >= m_steps.size()) {
            m_timer.stop();
            Say(QStringLiteral("done"));
            QCoreApplication::exit(0);
            return;
        }
        const Step &step = m_steps[m_next];
        if (step.run()) {
            Say(QString::fromLatin1(step.what));
            ++m_next;
            m_waited = 0;
            return;
        }
        m_waited += kTickMs;
        if (m_waited > kStepTimeoutMs) {
            Say(QStringLiteral("gave up waiting until ") + QString::fromLatin1(step.what));
            m_timer.stop();
            QCoreApplication::exit(3);
        }
    }

    QWidget *manager() const { return TopLevel("TfSQL3Window"); }

    bool openManager()
    {
        if (QWidget *window = manager()) {
            window->setGeometry(216, 96, 1040, 640);
            return true;
        }
        // The launcher opens the last tool at its first activation; without a
        // window manager that may never come, so ask for it once.
        if (m_waited >= 2000 && !m_askedManager) {
            m_askedManager = true;
            if (QAction *run = Action(TopLevel("TfSQLite3Main"), "actRunManager"))
                run->trigger();
        }
        return false;
    }

    bool connect()
    {
        QWidget *window = manager();
        auto *tree = window ? window->findChild<QTreeWidget *>(QStringLiteral("tree")) : nullptr;
        if (tree && tree->topLevelItemCount() > 0 && tree->topLevelItem(0)->childCount() > 0)
            return true;
        if (!m_askedConnect && window) {
            auto *database = window->findChild<QLineEdit *>(QStringLiteral("eDatabase"));
            QAction *connectAction = Action(window, "actConnect");
            if (database && connectAction) {
                database->setText(QCoreApplication::applicationDirPath() + QStringLiteral("/sample.db3"));
                m_askedConnect = true;
                connectAction->trigger();
            }
        }
        return false;
    }

    bool selectTable()
    {
        QWidget *window = manager();
        auto *tree = window->findChild<QTreeWidget *>(QStringLiteral("tree"));
        if (!m_selected) {
            QTreeWidgetItem *tables = tree->topLevelItem(0);
            for (int i = 0; i < tables->childCount(); ++i) {
                QTreeWidgetItem *item = tables->child(i);
                if (item->text(0).compare(QStringLiteral("albums"), Qt::CaseInsensitive) == 0) {
                    tables->setExpanded(true);
                    item->setExpanded(true);
                    tree->setCurrentItem(item);
                    tree->scrollToItem(item);
                    m_selected = true;
                }
            }
            return false;
        }
        auto *grid = window->findChild<QTableView *>(QStringLiteral("grid"));
        if (!grid || !grid->model() || grid->model()->rowCount() == 0)
            return false;
        return settle();
    }

    bool runQuery()
    {
        if (!m_sqlWindow) {
            QAction *goSql = Action(manager(), "actGoSQL");
            if (!goSql)
                return false;
            goSql->trigger();
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                if (widget->objectName() == QLatin1String("TfSQL3Window2") && widget->isVisible())
                    m_sqlWindow = widget;
            }
            if (!m_sqlWindow)
                return false;
            m_sqlWindow->setGeometry(300, 220, 820, 540);
            if (auto *splitter = m_sqlWindow->findChild<QSplitter *>(QStringLiteral("Splitter1")))
                splitter->setSizes({250, 260});
            if (!QMetaObject::invokeMethod(m_sqlWindow->findChild<QWidget *>(QStringLiteral("SQLcmd")), "setText",
                                           Q_ARG(QString, QString::fromLatin1(kQuery))))
                Say(QStringLiteral("could not set the SQL text"));
            return false;
        }
        if (!m_ran) {
            if (QAction *run = Action(m_sqlWindow, "actRunSQL")) {
                run->trigger();
                m_ran = true;
            }
            return false;
        }
        return settle();
    }

    // Gives the windows a few ticks to lay out and paint.
    bool settle()
    {
        if (++m_settleTicks < 6)
            return false;
        m_settleTicks = 0;
        return true;
    }

    bool save(QWidget *window, const char *file)
    {
        if (!window)
            return false;
        window->raise();
        const QString path = QDir(m_folder).filePath(QString::fromLatin1(file));
        if (!window->grab().save(path))
            Say(QStringLiteral("could not write ") + path);
        return true;
    }

    // The whole desktop: the bar across the top of the screen, the forms
    // inspector on the left listing the windows, and the tool windows.
    bool saveLauncher()
    {
        if (!m_arranged) {
            m_arranged = true;
            if (QWidget *window = manager())
                window->raise();
            if (m_sqlWindow) {
                m_sqlWindow->setGeometry(560, 330, 700, 450);
                m_sqlWindow->raise();
            }
            return false;
        }
        if (!settle())
            return false;
        QScreen *screen = QGuiApplication::primaryScreen();
        const QString path = QDir(m_folder).filePath(QStringLiteral("launcher.png"));
        if (!screen || !screen->grabWindow(0).save(path))
            Say(QStringLiteral("could not write ") + path);
        return true;
    }

    QString m_folder;
    std::vector<Step> m_steps;
    size_t m_next = 0;
    int m_waited = 0;
    int m_settleTicks = 0;
    bool m_askedManager = false;
    bool m_askedConnect = false;
    bool m_selected = false;
    bool m_ran = false;
    bool m_arranged = false;
    QWidget *m_sqlWindow = nullptr;
    QTimer m_timer;
};

void StartDriver()
{
    const QString folder = qEnvironmentVariable("TESSALY_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    // The application object is being made: start once its loop runs.
    QTimer::singleShot(0, qApp, [folder] { new Driver(folder, qApp); });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(StartDriver)
