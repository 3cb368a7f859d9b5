/*
 * Implements the table editor fixture and its helpers. ScriptedLinkEditor answers link edits from
 * a queue of hooks. The builders make fields, tables and links whose ids come fresh from
 * model.newId. The remaining helpers find the editor's controls by object name and select rows,
 * click buttons or send keys. SetUp installs the scripted editor as the model editors and TearDown
 * removes it, and both clear the scripted prompts, so each test starts with no editor hooks or
 * prompts left over.
 */
#include "table_editor_fixture.h"

#include "script_gen.h"
#include "editors/table_editor.h"

#include <QKeyEvent>
#include <QPushButton>

namespace tessaly::test {

bool ScriptedLinkEditor::editLink(QWidget *, Tmodel &model, Trel_def &link)
{
    // Every call is counted, including calls that find no hook left.
    ++calls;
    if (hooks.empty())
        return false;
    // Hooks are used once each, oldest first; the hook's own answer becomes the editor's answer.
    Hook hook = std::move(hooks.front());
    hooks.pop_front();
    return hook(model, link);
}

void TableEditorTest::SetUp()
{
    ScriptedPrompts().clear();
    InstallModelEditors(&links);
}

void TableEditorTest::TearDown()
{
    InstallModelEditors(nullptr);
    ScriptedPrompts().clear();
}

Tfield_item TableEditorTest::Field(const QString &name, const QString &type, int length, bool primaryKey)
{
    Tfield_item field;
    field.Name = name;
    field.FieldType = type;
    field.Length = length;
    field.PrimaryKey = primaryKey;
    // A primary key field is also NOT NULL, and any other field is neither.
    field.NotNull = primaryKey;
    return field;
}

Ttable *TableEditorTest::addTable(const QString &name, const std::vector<Tfield_item> &fields)
{
    auto table = std::make_unique<Ttable>();
    table->id = model.newId();
    table->name = name;
    table->comment = name.toLower();
    for (const Tfield_item &field : fields)
        table->fields.push_back({model.newId(), field});
    return model.addTable(std::move(table));
}

Trel_def *TableEditorTest::addLink(Ttable *master, Ttable *slave, const QString &name)
{
    auto link = std::make_unique<Trel_def>();
    link->id = model.newId();
    link->masterTableId = master->id;
    link->slaveTableId = slave->id;
    link->name = name;
    link->comment = name + QStringLiteral(" note");
    // Slot 0 pairs the master's first field with the slave's last field, for example Orders.ID
    // with Items.Order_ID.
    link->pairs[0].masterField = master->fields.at(0).id;
    link->pairs[0].slaveField = slave->fields.back().id;
    link->takeSnapshot();
    return model.addLink(link);
}

bool TableEditorTest::runEditor(Ttable &table, int page, const std::function<void(Tfmodtable &)> &script)
{
    ModalDriver<Tfmodtable> driver(script);
    const bool confirmed = EditTable(nullptr, model, table, page);
    // The test fails if the editor ran without ever opening the script.
    EXPECT_TRUE(driver.ran());
    return confirmed;
}

void TableEditorTest::selectRow(const QWidget &editor, const char *list, int row)
{
    auto *tree = child<QTreeWidget>(editor, list);
    tree->clearSelection();
    // A negative row leaves the list with nothing selected.
    if (row < 0)
        return;
    QTreeWidgetItem *item = tree->topLevelItem(row);
    ASSERT_NE(item, nullptr);
    tree->setCurrentItem(item);
    item->setSelected(true);
}

QStringList TableEditorTest::column(const QWidget &editor, const char *list, int column)
{
    QStringList texts;
    const auto *tree = child<QTreeWidget>(editor, list);
    for (int row = 0; row < tree->topLevelItemCount(); ++row)
        texts.append(tree->topLevelItem(row)->text(column));
    return texts;
}

void TableEditorTest::pressOk(const QWidget &editor)
{
    child<QPushButton>(editor, "bok")->click();
}

void TableEditorTest::pressCancel(const QWidget &editor)
{
    child<QPushButton>(editor, "bcancel")->click();
}

void TableEditorTest::sendKey(QWidget *target, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

QString ScriptText(const Tmodel &model)
{
    QStringList lines;
    // CreateScript fills lines with the statements for the database name "test.db3", and they are
    // joined with newlines.
    CreateScript(model, QStringLiteral("test.db3"), lines);
    return lines.join(u'\n');
}

} // namespace tessaly::test
