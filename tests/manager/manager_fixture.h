#pragma once

#include "sql_window.h"
#include "manager_window.h"
#include "schema_tree.h"
#include "suite_window.h"
#include "table_grid.h"

#include <QAction>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace tessaly::test {

// Stands in for the launcher bar: records what the manager window sends and
// answers the import list.
class HostBar final : public SuiteWindow<QWidget> {
public:
    std::vector<std::pair<int, intptr_t>> received;
    QStringList importCaptions;

protected:
    int suiteKind() const override { return -1; }
    intptr_t suiteMessage(int operation, intptr_t argument) override;
};

// A manager window opened as the plug-in's window export opens it, on
// databases made in a temporary folder.
class ManagerFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    TfSQL3Window *open();
    // A database file made from an SQL script.
    QString makeDatabase(const QString &name, const QString &script);
    // Puts path into the connect panel and runs actConnect.
    void connectTo(const QString &path, bool create = false);

    QAction *action(const char *name) const;
    bool enabled(const char *name) const { return action(name)->isEnabled(); }
    // Runs an action as the user would (nothing happens while it is disabled).
    void run(const char *name) const;
    SchemaTree *tree() const;
    DataGrid *grid() const;
    QString memo() const;
    // The node at a path of node texts from a root ("Tables", "t1", "Triggers", ...).
    QTreeWidgetItem *node(const QStringList &path) const;
    // Selects the node and shows it, as a click does.
    void click(QTreeWidgetItem *node) const;
    void click(const QStringList &path) const { click(node(path)); }
    QString selectedText() const;
    // The SQL windows the manager window opened, oldest first.
    QList<TfSQL3Window2 *> sqlWindows() const;
    TfSQL3Window2 *lastSqlWindow() const;
    QString lastSqlText() const;
    // Executes the last SQL window's text as "Execute!" does.
    void executeLastSqlWindow() const;
    // The rows of a query, each joined with "|".
    QStringList rowsOf(const QString &path, const QString &sql) const;

    HostBar host;
    QPointer<TfSQL3Window> window;
    std::optional<QTemporaryDir> folder;
};

QString EngineLibrary();

} // namespace tessaly::test
