/*
 * Builds the shop model the link tests start from, plus helpers that drive the link editor. Tables
 * get fixed ids, and their field ids are derived from them. Links are made outside the model and
 * added once done. edit installs a ModalDriver before opening the modal editor on a link. The
 * widget helpers find children by object name and feed them clicks and keys through QTest, as a
 * user's input would arrive.
 */
#include "link_editor_fixture.h"

#include "editors/link_editor.h"
#include "modal_driver.h"

#include <QTest>

namespace tessaly::test {

LinkEditorTest::LinkEditorTest()
{
    addTable(kOrders, QStringLiteral("Orders"), {QStringLiteral("ID"), QStringLiteral("Code"), QStringLiteral("Name")});
    addTable(kItems, QStringLiteral("Items"), {QStringLiteral("ID"), QStringLiteral("Order_Code"), QStringLiteral("Note")});
    addTable(kCustomers, QStringLiteral("Customers"), {QStringLiteral("ID"), QStringLiteral("Name")});
}

Ttable *LinkEditorTest::addTable(int32_t id, const QString &name, const QStringList &fields)
{
    auto table = std::make_unique<Ttable>();
    table->id = id;
    table->name = name;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        Tfield_def field;
        // Field ids are the table id plus the 1-based position, e.g. Orders Code is 100 + 1 + 1 =
        // 102, the value kOrdersCode names.
        field.id = id + int32_t(i) + 1;
        field.item.Name = fields[i];
        // Every field gets type INTEGER, names and notes included.
        field.item.FieldType = QStringLiteral("INTEGER");
        table->fields.push_back(field);
    }
    // The model takes the table; the returned pointer lets the caller change it further.
    return model.addTable(std::move(table));
}

Trel_def *LinkEditorTest::addLink(int32_t master, int32_t slave, std::initializer_list<Tlink_pair> pairs)
{
    auto link = newLink(master, slave);
    std::copy(pairs.begin(), pairs.end(), link->pairs.begin());
    return model.addLink(link);
}

std::unique_ptr<Trel_def> LinkEditorTest::newLink(int32_t master, int32_t slave)
{
    auto link = std::make_unique<Trel_def>();
    // The id comes from the model even though the link is not added to it; the caller does that.
    link->id = model.newId();
    link->masterTableId = master;
    link->slaveTableId = slave;
    return link;
}

bool LinkEditorTest::edit(Trel_def &link, const std::function<void(Tfrefitem &)> &script)
{
    ModalDriver<Tfrefitem> driver(script);
    // The driver must be in place before EditLink, which runs the editor modally.
    const bool ok = EditLink(nullptr, model, link);
    EXPECT_TRUE(driver.ran());
    return ok;
}

void SelectText(QListWidget *list, const QString &text)
{
    const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly);
    // Exactly one row must match the text exactly, or the selection is not made.
    ASSERT_EQ(found.size(), 1) << qPrintable(text);
    list->setCurrentItem(found.first());
}

void AddPair(Tfrefitem &editor, const QString &masterField, const QString &slaveField)
{
    SelectText(Child<QListWidget>(editor, "masterlist"), masterField);
    SelectText(Child<QListWidget>(editor, "slavelist"), slaveField);
    // Master first, then slave, then the add button.
    ClickButton(editor, "baddref");
}

QStringList Lines(QListWidget *list)
{
    QStringList lines;
    for (int row = 0; row < list->count(); ++row)
        lines.append(list->item(row)->text());
    return lines;
}

void ClickButton(QWidget &dialog, const char *name)
{
    // A real press and release reach the button, as a user's click would.
    QTest::mouseClick(Child<QAbstractButton>(dialog, name), Qt::LeftButton);
}

void Choose(QWidget &dialog, const char *comboName, int index)
{
    Child<QComboBox>(dialog, comboName)->setCurrentIndex(index);
}

void TypeInto(QWidget &dialog, const char *editName, const QString &text)
{
    auto *edit = Child<QLineEdit>(dialog, editName);
    edit->setFocus();
    // Selecting all and deleting clears any earlier text, so the keys typed next make up the whole
    // value.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

void PressKey(QWidget *widget, Qt::Key key)
{
    QTest::keyClick(widget, key);
}

} // namespace tessaly::test
