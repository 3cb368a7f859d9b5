#pragma once

#include "model.h"
#include "model_canvas.h"
#include "model_editors.h"
#include "platform/prompt_service.h"
#include "modeler_window.h"
#include "suite_window.h"

#include <QAction>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>

namespace tessaly::test {

// Stands in for the launcher bar: records what the modeler window sends.
class HostBar final : public SuiteWindow<QWidget> {
public:
    std::vector<std::pair<int, intptr_t>> received;
    // The path texts of operation 4, copied while the message is handled.
    QStringList openedDatabases;

    bool got(int operation) const;

protected:
    int suiteKind() const override { return -1; }
    intptr_t suiteMessage(int operation, intptr_t argument) override;
};

// Answers the editors from a queue (OK when it is empty) and records what
// each was opened on; hooks change the object as a user would.
class ScriptedEditors final : public ModelEditors {
public:
    struct Call {
        QString kind; // "table", "link", "comment"
        const void *object = nullptr;
        int page = -1;
        bool panelVisible = false; // a table's panel while its editor ran
        bool linkListed = false;   // a link already in the model's list
    };

    bool editTable(QWidget *owner, Tmodel &model, Ttable &table, int page) override;
    bool editLink(QWidget *owner, Tmodel &model, Trel_def &link) override;
    bool editComment(QWidget *owner, Tcomment &comment) override;

    std::deque<bool> answers;
    std::vector<Call> calls;
    std::function<void(Ttable &)> tableHook;
    std::function<void(Tcomment &)> commentHook;
    ModelCanvas *canvas = nullptr;

private:
    bool next();
};

// A modeler window opened as the plug-in's window export opens it, with
// scripted prompts and editors and files in a temporary folder.
class ModelerFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    TfModelerWin *open();
    QAction *action(const char *name) const;
    bool enabled(const char *name) const { return action(name)->isEnabled(); }
    // Runs an action as the user would (nothing happens while it is disabled).
    void run(const char *name) const;
    intptr_t send(int operation, intptr_t argument = 0) const;
    // Adds a table through "Create new table", named by the scripted editor.
    Ttable *addTable(const QString &name);
    // Adds a link by dropping master onto slave.
    Trel_def *addLink(Ttable *master, Ttable *slave);
    QString path(const QString &name) const { return folder->filePath(name); }
    // The prompts of one kind, in order.
    std::vector<PromptRecord> prompts(const QString &kind) const;
    QString dbNameText() const;
    QString pathLabel() const;

    HostBar host;
    ScriptedEditors editors;
    QPointer<TfModelerWin> window;
    std::optional<QTemporaryDir> folder;
};

// A model file's bytes, or empty when it cannot be read.
QByteArray FileBytes(const QString &path);
// A small model of two tables, a link and a note, written by the model writer.
QByteArray SmallModelBytes();

} // namespace tessaly::test
