#pragma once

#include "field_dialog_driver.h"
#include "model.h"
#include "model_editors.h"
#include "modal_driver.h"
#include "editors/table_editor_dialog.h"
#include "test_support.h"

#include <QAction>
#include <QLineEdit>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <deque>
#include <functional>

namespace tessaly::test {

// The link editor as a test scripts it: each call takes the next hook
// (answering OK after it ran); no hook left answers Cancel.
class ScriptedLinkEditor final : public ModelEditors {
public:
    using Hook = std::function<bool(Tmodel &, Trel_def &)>;

    bool editTable(QWidget *, Tmodel &, Ttable &, int) override { return false; }
    bool editLink(QWidget *owner, Tmodel &model, Trel_def &link) override;
    bool editComment(QWidget *, Tcomment &) override { return false; }

    std::deque<Hook> hooks;
    int calls = 0;
};

// A model of a few tables and the table editor run on one of them, driven
// through its controls by object name.
class TableEditorTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    Ttable *addTable(const QString &name, const std::vector<Tfield_item> &fields);
    Trel_def *addLink(Ttable *master, Ttable *slave, const QString &name);
    static Tlink_pair Pair(int32_t masterField, int32_t slaveField)
    {
        Tlink_pair pair;
        pair.masterField = masterField;
        pair.slaveField = slaveField;
        return pair;
    }
    static Tfield_item Field(const QString &name, const QString &type, int length = 0, bool primaryKey = false);

    // Runs the editor on table at page; script acts on the open editor.
    // The answer is the editor's: true for OK.
    bool runEditor(Ttable &table, int page, const std::function<void(Tfmodtable &)> &script);

    template <class T> static T *child(const QWidget &editor, const char *name)
    {
        T *found = editor.findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    static QAction *action(const QWidget &editor, const char *name) { return child<QAction>(editor, name); }
    // Selects the row of the list at index (-1 clears the selection).
    static void selectRow(const QWidget &editor, const char *list, int row);
    static QStringList column(const QWidget &editor, const char *list, int column);
    static void pressOk(const QWidget &editor);
    static void pressCancel(const QWidget &editor);
    static void sendKey(QWidget *target, int key);

    Tmodel model;
    ScriptedLinkEditor links;
};

// The statements of the model's script, one line each.
QString ScriptText(const Tmodel &model);

} // namespace tessaly::test
