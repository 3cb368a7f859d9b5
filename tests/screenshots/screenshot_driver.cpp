// The screenshot driver: a library preloaded into the real launcher program
// (LD_PRELOAD) by scripts/screenshots. When the application object is made it
// starts a timer that drives the suite through the object names of DESIGN.md,
// like a user would: it fills the connect panel with the sample database and
// connects, selects a table, runs a query in an SQL window, then opens the
// connect panel again and creates a new empty database, stores a picture in
// it and opens the BLOB manager on it. It writes pictures of the connect
// panel, the manager window, the SQL window, the SQL builder with three joined
// tables, the launcher, the panel set to create a database, the BLOB
// manager on a picture stored in the new database and the architect on its
// sample model as PNG files, and the architect's SVG export, into the folder
// named by
// TESSALY_SCREENSHOTS. The suite itself knows nothing of it.

#include <QPointer>
#include <QAction>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QDialog>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QRadioButton>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QContextMenuEvent>
#include <QGraphicsObject>
#include <QGraphicsScene>
#include <QMenu>
#include <QGraphicsView>
#include <QHeaderView>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QWidget>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kTickMs = 150;
constexpr int kStepTimeoutMs = 20000;

// The database the first steps create, beside the program's copy.
const char kNewDatabase[] = "notes.db3";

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

template <typename T> T *Child(QWidget *window, const char *name)
{
    return window ? window->findChild<T *>(QLatin1String(name)) : nullptr;
}

QString ProgramFile(const char *name)
{
    return QCoreApplication::applicationDirPath() + u'/' + QLatin1String(name);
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
            {"the connect panel names the sample database", [this] { return fillConnectPanel(); }},
            {"the connect panel is pictured", [this] { return saveConnectPanel("connect.png"); }},
            {"the sample database is connected", [this] { return connect(); }},
            {"a table is selected and its rows shown", [this] { return selectTable(); }},
            {"the manager window is pictured", [this] { return save(manager(), "manager.png"); }},
            {"the table designer shows the selected table", [this] { return openDesigner(); }},
            {"the table designer is pictured", [this] { return saveDesigner(); }},
            {"an SQL window ran a query", [this] { return runQuery(); }},
            {"the SQL window is pictured", [this] { return save(m_sqlWindow, "sql-window.png"); }},
            {"the SQL builder joins three tables", [this] { return buildQuery(); }},
            {"the SQL builder is pictured", [this] { return saveBuilder(); }},
            {"the launcher is pictured", [this] { return saveLauncher(); }},
            {"the connect panel is set to create a database", [this] { return fillCreatePanel(); }},
            {"the panel set to create is pictured", [this] { return saveConnectPanel("create.png"); }},
            {"the new empty database is connected", [this] { return create(); }},
            {"a table with a picture is made", [this] { return makePictureTable(); }},
            {"the picture's BLOB cell is selected", [this] { return selectPictureCell(); }},
            {"the BLOB manager shows the picture", [this] { return openBlobManager(); }},
            {"the BLOB manager is pictured", [this] { return saveBlobManager(); }},
            {"the architect shows the sample model", [this] { return openArchitect(); }},
            {"the architect is pictured", [this] { return settle() && save(architect(), "architect.png"); }},
            {"the architect's diagram is exported as SVG", [this] { return exportDiagram(); }},
            {"the table editor shows a table of the sample model", [this] { return openTableEditor(); }},
            {"the table editor is pictured", [this] { return saveTableEditor(); }},
            {"the link editor shows a link of the sample model", [this] { return openLinkEditor(); }},
            {"the link editor is pictured", [this] { return saveLinkEditor(); }},
            {"the import dialog is open", [this] { return openImportDialog(); }},
            {"the import dialog is connected", [this] { return connectImport(); }},
            {"a source table is previewed", [this] { return previewImportTable(); }},
            {"the import dialog is pictured", [this] { return settle() && saveImportDialog(); }},
            {"the CSV import dialog is pictured", [this] { return pictureCsvImport(); }},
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

    // The panel is open when the window first shows; the first steps use the
    // sample database it offers.
    bool fillConnectPanel()
    {
        QWidget *window = manager();
        auto *panel = Child<QWidget>(window, "pConnect");
        auto *database = Child<QLineEdit>(window, "eDatabase");
        if (!panel || !database)
            return false;
        if (!panel->isVisible()) {
            if (QAction *login = Action(window, "actLogin"); login && !m_askedLogin) {
                m_askedLogin = true;
                login->trigger();
            }
            return false;
        }
        if (!m_filled) {
            m_filled = true;
            database->setText(ProgramFile("sample.db3"));
        }
        QAction *connectAction = Action(window, "actConnect");
        return connectAction && connectAction->isEnabled() && settle();
    }

    bool connect()
    {
        QWidget *window = manager();
        auto *tree = Child<QTreeWidget>(window, "tree");
        if (tree && tree->topLevelItemCount() > 0 && tree->topLevelItem(0)->childCount() > 0)
            return true;
        if (!m_askedConnect) {
            if (auto *button = Child<QToolButton>(window, "bConnect")) {
                m_askedConnect = true;
                button->click();
            }
        }
        return false;
    }

    // Opens the panel again by its toolbar action, names a file that does not
    // exist yet and ticks the box that lets Connect create it.
    bool fillCreatePanel()
    {
        QWidget *window = manager();
        auto *panel = Child<QWidget>(window, "pConnect");
        if (!panel || !panel->isVisible()) {
            if (QAction *login = Action(window, "actLogin"); login && !m_askedCreatePanel) {
                m_askedCreatePanel = true;
                window->raise();
                login->trigger();
            }
            return false;
        }
        auto *database = Child<QLineEdit>(window, "eDatabase");
        auto *create = Child<QCheckBox>(window, "cbCreate");
        if (!database || !create)
            return false;
        if (!m_createFilled) {
            m_createFilled = true;
            QFile::remove(ProgramFile(kNewDatabase));
            database->setText(ProgramFile(kNewDatabase));
            create->click();
        }
        return create->isChecked() && settle();
    }

    // Connect made the file and shows its tree: the four folders, all empty.
    bool create()
    {
        QWidget *window = manager();
        if (!m_askedCreate) {
            auto *button = Child<QToolButton>(window, "bConnect");
            if (!button)
                return false;
            m_askedCreate = true;
            button->click();
            return false;
        }
        auto *tree = Child<QTreeWidget>(window, "tree");
        auto *panel = Child<QWidget>(window, "pConnect");
        if (!tree || !panel || panel->isVisible() || tree->topLevelItemCount() != 4)
            return false;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            if (tree->topLevelItem(i)->childCount() != 0)
                return false;
        }
        return QFileInfo::exists(ProgramFile(kNewDatabase)) &&
               window->windowTitle() == QStringLiteral("SQLite3: ") + QLatin1String(kNewDatabase);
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

    bool openDesigner()
    {
        if (!m_designer) {
            QAction *modify = Action(manager(), "actModifyTable");
            if (!modify)
                return false;
            modify->trigger();
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                if (widget->objectName() == QLatin1String("TfSQL3table") && widget->isVisible())
                    m_designer = widget;
            }
            return false;
        }
        return settle();
    }

    bool saveDesigner()
    {
        save(m_designer, "designer.png");
        m_designer->close();
        return true;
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

    // The builder places artists, albums and tracks from its table chooser,
    // moves them apart and joins albums to artists (INNER) and tracks to
    // albums (LEFT) by dropping a column of one panel on the other's.
    bool buildQuery()
    {
        if (!m_builder) {
            if (QAction *open = Action(manager(), "actSQLbuider"); open && !m_askedBuilder) {
                m_askedBuilder = true;
                open->trigger();
            }
            m_builder = TopLevel("TfSQLbuilder");
            if (m_builder)
                m_builder->setGeometry(240, 130, 860, 560);
            return false;
        }
        static const char *const tables[] = {"artists", "albums", "tracks"};
        for (const char *table : tables) {
            if (!tablePanel(table))
                return insertTable(table) && false;
        }
        if (!m_joined) {
            m_joined = true;
            tablePanel("artists")->move(40, 40);
            tablePanel("albums")->move(330, 110);
            tablePanel("tracks")->move(150, 290);
            tablePanel("albums")->resize(150, 200);
            join("albums", "artist_id", "artists", "artist_id", false);
            join("tracks", "album_id", "albums", "album_id", true);
            if (auto *name = Child<QLineEdit>(m_builder, "eViewName"))
                name->setText(QStringLiteral("ALBUM_TRACKS"));
            return false;
        }
        return settle();
    }

    bool saveBuilder()
    {
        save(m_builder, "sql-builder.png");
        m_builder->close();
        return true;
    }

    QWidget *tablePanel(const char *table) const
    {
        for (QWidget *panel : m_builder->findChildren<QWidget *>(QStringLiteral("TTablePanel"))) {
            auto *caption = panel->findChild<QLabel *>(QStringLiteral("caption"));
            if (caption && caption->text().trimmed() == QLatin1String(table))
                return panel;
        }
        return nullptr;
    }

    // Chooses the table in the chooser with Enter, opening it first.
    bool insertTable(const char *table)
    {
        auto *list = Child<QListWidget>(m_builder, "TablesListBox");
        if (!list)
            return false;
        if (!list->isVisible()) {
            if (QAction *insert = Action(m_builder, "actInsertTable"))
                insert->trigger();
            return false;
        }
        const QList<QListWidgetItem *> items = list->findItems(QLatin1String(table), Qt::MatchExactly);
        if (items.isEmpty())
            return false;
        list->setCurrentItem(items.first());
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(list, &enter);
        return true;
    }

    // What the window system delivers for a drag of a column onto another
    // panel's column: the drag names the list it comes from.
    void join(const char *from, const char *fromColumn, const char *to, const char *toColumn, bool leftJoin)
    {
        auto *source = tablePanel(from)->findChild<QListWidget *>(QStringLiteral("columns"));
        auto *target = tablePanel(to)->findChild<QListWidget *>(QStringLiteral("columns"));
        source->setCurrentItem(source->findItems(QLatin1String(fromColumn), Qt::MatchExactly).value(0));
        QMimeData data;
        data.setData(QStringLiteral("application/x-tessaly-builder-column"),
                     QByteArray::number(reinterpret_cast<quintptr>(source)));
        const QPoint at =
            target->visualItemRect(target->findItems(QLatin1String(toColumn), Qt::MatchExactly).value(0)).center();
        QDragEnterEvent enter(at, Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target->viewport(), &enter);
        QDragMoveEvent move(at, Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target->viewport(), &move);
        QDropEvent drop(at, Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target->viewport(), &drop);
        if (leftJoin) {
            if (auto *radio = Child<QRadioButton>(m_builder, "LeftRadio"))
                radio->setChecked(true);
        }
        if (auto *ok = Child<QAbstractButton>(m_builder, "ok_join"))
            ok->click();
    }

    // A second SQL window on the new database makes a table and stores a
    // PNG picture in it, given as a BLOB literal.
    bool makePictureTable()
    {
        if (!m_pictureWindow) {
            QAction *goSql = Action(manager(), "actGoSQL");
            if (!goSql)
                return false;
            goSql->trigger();
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                if (widget->objectName() == QLatin1String("TfSQL3Window2") && widget->isVisible() &&
                    widget != m_sqlWindow)
                    m_pictureWindow = widget;
            }
            if (!m_pictureWindow)
                return false;
            const QString sql = QStringLiteral("CREATE TABLE pictures (id INTEGER PRIMARY KEY, name TEXT, picture BLOB);\n"
                                               "INSERT INTO pictures VALUES (1, 'lighthouse.png', X'%1');")
                                    .arg(QString::fromLatin1(PicturePng().toHex()));
            QMetaObject::invokeMethod(m_pictureWindow->findChild<QWidget *>(QStringLiteral("SQLcmd")), "setText",
                                      Q_ARG(QString, sql));
            if (QAction *run = Action(m_pictureWindow, "actRunSQL"))
                run->trigger();
            return false;
        }
        QTreeWidgetItem *tables = Child<QTreeWidget>(manager(), "tree")->topLevelItem(0);
        for (int i = 0; tables && i < tables->childCount(); ++i) {
            if (tables->child(i)->text(0) == QLatin1String("pictures")) {
                m_pictureWindow->close();
                return true;
            }
        }
        return false;
    }

    bool selectPictureCell()
    {
        QWidget *window = manager();
        auto *tree = Child<QTreeWidget>(window, "tree");
        auto *grid = Child<QTableView>(window, "grid");
        if (!m_pictureSelected) {
            QTreeWidgetItem *tables = tree->topLevelItem(0);
            for (int i = 0; i < tables->childCount(); ++i) {
                if (tables->child(i)->text(0) == QLatin1String("pictures")) {
                    // As a click on the node does.
                    tree->setCurrentItem(tables->child(i));
                    Q_EMIT tree->itemClicked(tables->child(i), 0);
                    m_pictureSelected = true;
                }
            }
            return false;
        }
        if (!grid || !grid->model() || grid->model()->rowCount() == 0 || grid->model()->columnCount() < 3)
            return false;
        window->raise();
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(0, 2));
        return settle();
    }

    // The BLOB manager is modal: it opens from the next turn of the loop so
    // that this tick returns, and the ticks go on inside its loop.
    bool openBlobManager()
    {
        if (!m_askedBlob) {
            QAction *blob = Action(manager(), "actBlob");
            if (!blob || !blob->isEnabled())
                return false;
            m_askedBlob = true;
            QTimer::singleShot(0, blob, &QAction::trigger);
            return false;
        }
        return TopLevel("TfBlobman") != nullptr && settle();
    }

    bool saveBlobManager()
    {
        QWidget *dialog = TopLevel("TfBlobman");
        save(dialog, "blob-manager.png");
        if (auto *ok = Child<QPushButton>(dialog, "bOK"))
            ok->click();
        return true;
    }

    // A small picture drawn here: a lighthouse by the sea at dusk.
    static QByteArray PicturePng()
    {
        QImage image(160, 120, QImage::Format_ARGB32);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient sky(0, 0, 0, 80);
        sky.setColorAt(0, QColor(40, 60, 120));
        sky.setColorAt(1, QColor(250, 170, 110));
        painter.fillRect(0, 0, 160, 80, sky);
        painter.fillRect(0, 80, 160, 40, QColor(30, 80, 130));
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(245, 240, 230));
        painter.drawPolygon(QPolygon({QPoint(100, 90), QPoint(108, 30), QPoint(120, 30), QPoint(128, 90)}));
        painter.setBrush(QColor(200, 40, 40));
        painter.drawRect(104, 50, 20, 8);
        painter.drawRect(102, 70, 24, 8);
        painter.setBrush(QColor(255, 230, 120));
        painter.drawEllipse(QPoint(114, 24), 7, 7);
        painter.end();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

    // Gives the windows a few ticks to lay out and paint.
    bool settle()
    {
        if (++m_settleTicks < 6)
            return false;
        m_settleTicks = 0;
        return true;
    }

    bool save(QWidget *window, const char *file, const QRect &part = QRect(0, 0, -1, -1))
    {
        if (!window)
            return false;
        window->raise();
        const QString path = QDir(m_folder).filePath(QString::fromLatin1(file));
        if (!window->grab(part).save(path))
            Say(QStringLiteral("could not write ") + path);
        return true;
    }

    // The corner of the manager window that holds the toolbar and the
    // connect panel, with a margin of what lies beside and below it.
    bool saveConnectPanel(const char *file)
    {
        QWidget *window = manager();
        auto *panel = Child<QWidget>(window, "pConnect");
        if (!panel)
            return false;
        const QRect shown = panel->geometry();
        return save(window, file, QRect(0, 0, shown.right() + 160, shown.bottom() + 90));
    }

    QWidget *architect() const { return TopLevel("TfModelerWin"); }

    // The launcher's architect button opens the modeler on the sample model.
    bool openArchitect()
    {
        QWidget *window = architect();
        if (!window) {
            if (!m_askedArchitect) {
                m_askedArchitect = true;
                if (QAction *run = Action(TopLevel("TfSQLite3Main"), "actRunCase"))
                    run->trigger();
            }
            return false;
        }
        auto *canvas = Child<QGraphicsView>(window, "ScrollBox");
        if (!canvas || !canvas->scene() || canvas->scene()->items().isEmpty())
            return false;
        window->setGeometry(160, 60, 1100, 720);
        window->raise();
        return true;
    }

    // The window's own export action, answered in the file dialog it opens.
    bool exportDiagram()
    {
        const QString path = QDir(m_folder).filePath(QStringLiteral("architect.svg"));
        if (!m_askedExport) {
            m_askedExport = true;
            QFile::remove(path);
            if (QAction *exportSvg = Action(architect(), "actExportSvg"))
                QTimer::singleShot(0, exportSvg, &QAction::trigger);
            return false;
        }
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<QFileDialog *>(widget);
            if (dialog && dialog->isVisible()) {
                // Typed as a user would: selectFile() of a file not yet there
                // only changes the folder.
                if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                    name->setText(path);
                static_cast<QDialog *>(dialog)->done(QDialog::Accepted);
            }
        }
        return QFileInfo(path).size() > 0;
    }

    // The table panel's own menu, asked for as a right click would, opens the
    // editor; it is modal, so its entry runs from the next turn of the loop.
    bool openTableEditor()
    {
        if (QWidget *editor = TopLevel("Tfmodtable")) {
            auto *fields = Child<QTreeWidget>(editor, "deflist");
            if (fields && fields->topLevelItemCount() > 1 && fields->selectedItems().isEmpty())
                fields->topLevelItem(1)->setSelected(true);
            return settle();
        }
        if (m_askedTableEditor)
            return false;
        auto *canvas = Child<QGraphicsView>(architect(), "ScrollBox");
        QGraphicsObject *panel = CanvasItem(canvas, "table_panel");
        if (!panel)
            return false;
        m_askedTableEditor = chooseFirstMenuItem(canvas, panel, QPointF(40, 40), "table_menu");
        return false;
    }

    // The first item of a canvas object's context menu: "Table properties"
    // of a table, "Properties" of a link button.
    static bool chooseFirstMenuItem(QGraphicsView *canvas, QGraphicsObject *object, QPointF where, const char *menuName)
    {
        const QPoint at = canvas->mapFromScene(object->mapToScene(where));
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, canvas->viewport()->mapToGlobal(at));
        QApplication::sendEvent(canvas->viewport(), &menuEvent);
        auto *menu = Child<QMenu>(canvas, menuName);
        if (!menu || menu->actions().isEmpty())
            return false;
        QAction *properties = menu->actions().front();
        menu->hide();
        QTimer::singleShot(0, properties, &QAction::trigger);
        return true;
    }

    static QGraphicsObject *CanvasItem(QGraphicsView *canvas, const char *name)
    {
        if (!canvas || !canvas->scene())
            return nullptr;
        for (QGraphicsItem *item : canvas->scene()->items(Qt::AscendingOrder)) {
            QGraphicsObject *object = item->toGraphicsObject();
            if (object && object->isVisible() && object->objectName() == QLatin1String(name))
                return object;
        }
        return nullptr;
    }

    // The link editor on the first link's button, with a pair selected.
    bool openLinkEditor()
    {
        if (QWidget *editor = TopLevel("Tfrefitem")) {
            auto *pairs = Child<QListWidget>(editor, "lref");
            if (pairs && pairs->count() > 0 && pairs->currentRow() < 0)
                pairs->setCurrentRow(0);
            return settle();
        }
        if (m_askedLinkEditor)
            return false;
        auto *canvas = Child<QGraphicsView>(architect(), "ScrollBox");
        if (QGraphicsObject *button = CanvasItem(canvas, "link_button"))
            m_askedLinkEditor = chooseFirstMenuItem(canvas, button, QPointF(6, 6), "link_menu");
        return false;
    }

    bool saveLinkEditor()
    {
        QWidget *editor = TopLevel("Tfrefitem");
        save(editor, "link-editor.png");
        if (auto *cancel = Child<QPushButton>(editor, "BitBtn2"))
            cancel->click();
        return true;
    }

    // The import dialog is modal: its entry runs from a queued call, so this
    // tick returns and the driver goes on inside the dialog's loop.
    bool openImportDialog()
    {
        if (importDialog())
            return true;
        if (m_askedImport)
            return false;
        // TESSALY_IMPORT_ENTRY names the source, else the first entry is taken.
        const QString wanted = QStringLiteral("Import table from ") + qEnvironmentVariable("TESSALY_IMPORT_ENTRY");
        QAction *entry = nullptr;
        for (QAction *action : manager() ? manager()->findChildren<QAction *>() : QList<QAction *>()) {
            // The Import menu itself is captioned alike; its entries have no submenu.
            if (action->text().startsWith(wanted) && !action->menu<QMenu *>() && !entry)
                entry = action;
        }
        if (!entry)
            return false;
        m_askedImport = true;
        QTimer::singleShot(0, entry, &QAction::trigger);
        return false;
    }

    static QWidget *importDialog()
    {
        QWidget *dialog = QApplication::activeModalWidget();
        return Child<QComboBox>(dialog, "tablist") ? dialog : nullptr;
    }

    // The source named by TESSALY_IMPORT_SOURCE (a database file), else the
    // name the test import plug-in takes.
    bool connectImport()
    {
        QWidget *dialog = importDialog();
        auto *tables = Child<QComboBox>(dialog, "tablist");
        if (!tables)
            return false;
        if (tables->count() > 0)
            return true;
        const QString source = qEnvironmentVariableIsSet("TESSALY_IMPORT_SOURCE")
                                   ? qEnvironmentVariable("TESSALY_IMPORT_SOURCE")
                                   : QStringLiteral("feed");
        if (auto *database = Child<QLineEdit>(dialog, "dbname"); database && !m_askedImportConnect) {
            m_askedImportConnect = true;
            database->setText(source);
            if (auto *connect = Child<QPushButton>(dialog, "bcon"))
                connect->click();
        }
        return false;
    }

    bool previewImportTable()
    {
        QWidget *dialog = importDialog();
        auto *tables = Child<QComboBox>(dialog, "tablist");
        auto *preview = Child<QPlainTextEdit>(dialog, "table");
        if (!tables || !preview)
            return false;
        if (!preview->toPlainText().isEmpty())
            return true;
        const QString wanted = qEnvironmentVariable("TESSALY_IMPORT_TABLE");
        const int index = std::max(0, tables->findText(wanted));
        tables->setCurrentIndex(index);
        Q_EMIT tables->activated(index);
        return false;
    }

    bool saveImportDialog()
    {
        QWidget *dialog = importDialog();
        save(dialog, "import.png");
        if (auto *cancel = Child<QPushButton>(dialog, "bcan"))
            cancel->click();
        return true;
    }

    // The manager's "Import table from CSV file" entry on a small file beside
    // the program: connected, the table picked, its column types listed.
    bool pictureCsvImport()
    {
        QWidget *window = manager();
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog || dialog->windowTitle() != QLatin1String("Import CSV file")) {
            if (m_csvAsked || !window)
                return false;
            for (QAction *entry : window->findChildren<QAction *>()) {
                if (entry->text() != QLatin1String("Import table from CSV file"))
                    continue;
                QFile csv(ProgramFile("people.csv"));
                if (csv.open(QIODevice::WriteOnly | QIODevice::Truncate))
                    csv.write("id;name;born;score;code\n1;\"Smith, Jo\";1984-03-01;12.5;007\n"
                              "2;\xC3\x85sa Lind;1990-11-23;9.75;012\n3;\"O'Neil \"\"Red\"\"\";2001-07-14;;100\n");
                m_csvAsked = true;
                // do_import runs its dialog modally: start it after this tick.
                QTimer::singleShot(0, entry, &QAction::trigger);
                return false;
            }
            return false;
        }
        if (!m_csvFilled) {
            m_csvFilled = true;
            Child<QLineEdit>(dialog, "filename")->setText(ProgramFile("people.csv"));
            // The copied folder may hold settings of earlier runs: let the file tell its delimiter.
            auto *delimiter = Child<QComboBox>(dialog, "delimiter");
            delimiter->setCurrentIndex(delimiter->findData(QStringLiteral("DETECT")));
            Child<QPushButton>(dialog, "bcon")->click();
            auto *tables = Child<QComboBox>(dialog, "tablist");
            tables->setCurrentIndex(0);
            Q_EMIT tables->activated(0);
            Child<QRadioButton>(dialog, "strucdata")->click();
        }
        if (!settle())
            return false;
        save(dialog, "csv-import.png");
        Child<QPushButton>(dialog, "bcan")->click();
        return true;
    }

    // Cancel leaves the sample model as it was.
    bool saveTableEditor()
    {
        QWidget *editor = TopLevel("Tfmodtable");
        save(editor, "table-editor.png");
        if (auto *cancel = Child<QPushButton>(editor, "bcancel"))
            cancel->click();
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
    QPointer<QWidget> m_designer;
    QPointer<QWidget> m_builder;
    bool m_askedBuilder = false;
    bool m_joined = false;
    std::vector<Step> m_steps;
    bool m_csvAsked = false;
    bool m_csvFilled = false;
    size_t m_next = 0;
    int m_waited = 0;
    int m_settleTicks = 0;
    bool m_askedManager = false;
    bool m_askedLogin = false;
    bool m_filled = false;
    bool m_createFilled = false;
    bool m_askedConnect = false;
    bool m_askedCreatePanel = false;
    bool m_askedCreate = false;
    bool m_selected = false;
    bool m_ran = false;
    bool m_arranged = false;
    QWidget *m_sqlWindow = nullptr;
    QPointer<QWidget> m_pictureWindow;
    bool m_pictureSelected = false;
    bool m_askedBlob = false;
    bool m_askedArchitect = false;
    bool m_askedLinkEditor = false;
    bool m_askedExport = false;
    bool m_askedImport = false;
    bool m_askedImportConnect = false;
    bool m_askedTableEditor = false;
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
