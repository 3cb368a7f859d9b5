#pragma once

#include "editors/link_editor_dialog.h"
#include "model.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <functional>
#include <gtest/gtest.h>

namespace tessaly::test {

// Tables of a small shop: ORDERS(id, code, name), ITEMS(id, order_code, note)
// and CUSTOMERS(id, name), with fixed ids so expectations can name them.
class LinkEditorTest : public ::testing::Test {
public:
    static constexpr int32_t kOrders = 100;
    static constexpr int32_t kItems = 200;
    static constexpr int32_t kCustomers = 300;
    // Field ids: table id + position (1-based).
    static constexpr int32_t kOrdersId = 101, kOrdersCode = 102, kOrdersName = 103;
    static constexpr int32_t kItemsId = 201, kItemsOrderCode = 202, kItemsNote = 203;

protected:
    LinkEditorTest();

    Ttable *addTable(int32_t id, const QString &name, const QStringList &fields);
    Trel_def *addLink(int32_t master, int32_t slave, std::initializer_list<Tlink_pair> pairs = {});
    // A link that is not in the list yet, as a drop or the table editor makes it.
    std::unique_ptr<Trel_def> newLink(int32_t master, int32_t slave);

    // Opens the editor on the link, runs the script on it and returns what
    // the editor answered (a script that leaves it open cancels it).
    bool edit(Trel_def &link, const std::function<void(Tfrefitem &)> &script);

    Tmodel model;
};

template <class T> T *Child(QWidget &dialog, const char *name)
{
    auto *child = dialog.findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// Selects the row of the list whose text is the given one.
void SelectText(QListWidget *list, const QString &text);
// Selects a master and a slave field by name and clicks "add".
void AddPair(Tfrefitem &editor, const QString &masterField, const QString &slaveField);
QStringList Lines(QListWidget *list);
void ClickButton(QWidget &dialog, const char *name);
void Choose(QWidget &dialog, const char *comboName, int index);
void TypeInto(QWidget &dialog, const char *editName, const QString &text);
void PressKey(QWidget *widget, Qt::Key key);

} // namespace tessaly::test
