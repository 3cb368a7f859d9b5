// The record dialog: box geometry and limits, the filters by value class,
// Enter moving on, and the texts written back in column order.
#include "table_editor_fixture.h"

#include <QLabel>
#include <QLocale>
#include <QTest>

namespace tessaly::test {
namespace {

// TearDown puts back the C locale because one test switches the process-wide default locale to
// German.
class RecordDialog : public TableEditorTest {
protected:
    void TearDown() override
    {
        QLocale::setDefault(QLocale::c());
        TableEditorTest::TearDown();
    }

    // Column ids start at 101 and rise by one per field. Each column is captioned with the field
    // name in lower case, which is the text the tips and labels are checked against.
    static QList<DataColumn> Columns(const std::vector<Tfield_item> &fields)
    {
        QList<DataColumn> columns;
        int32_t id = 100;
        for (const Tfield_item &field : fields)
            columns.append({field.Name.toLower(), ++id, field});
        return columns;
    }

    // What typing text key by key into the box leaves in it.
    static QString typed(QLineEdit *box, const QString &text)
    {
        // Clearing the box and giving it focus first makes each case start from an empty box that
        // receives the key clicks.
        box->clear();
        box->setFocus();
        QTest::keyClicks(box, text);
        return box->text();
    }
};

TEST_F(RecordDialog, boxes_are_placed_sized_and_limited_by_the_fields)
{
    TfData dialog(nullptr, Columns({Field(QStringLiteral("Name"), QStringLiteral("VARCHAR"), 40),
                                    Field(QStringLiteral("Qty"), QStringLiteral("INTEGER")),
                                    Field(QStringLiteral("Code"), QStringLiteral("VARCHAR"), 6)}));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("fData"));
    struct Case {
        int column;
        QRect geometry;
        int maxLength;
        const char *tip;
    };
    // The rows sit 20 pixels apart from y 16. VARCHAR(40) gets a 188-wide box limited to 40,
    // INTEGER gets 64 wide limited to 8, and VARCHAR(6) gets 48 wide limited to 6.
    const Case cases[] = {
        {0, QRect(128, 16, 188, 18), 40, "name"},
        {1, QRect(128, 36, 64, 18), 8, "qty"},
        {2, QRect(128, 56, 48, 18), 6, "code"},
    };
    for (const Case &c : cases) {
        QLineEdit *box = dialog.box(c.column);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->geometry(), c.geometry) << c.tip;
        EXPECT_EQ(box->maxLength(), c.maxLength) << c.tip;
        EXPECT_EQ(box->toolTip(), QString::fromLatin1(c.tip));
        // Labels are picked by column index from the box parent's QLabel children, so this check
        // relies on the labels being created in column order.
        auto *label = qobject_cast<QLabel *>(box->parentWidget()->findChildren<QLabel *>().at(c.column));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), QString::fromLatin1(c.tip) + QStringLiteral(": "));
        EXPECT_EQ(label->width(), 108);
        EXPECT_EQ(label->y(), c.geometry.y());
    }
}

TEST_F(RecordDialog, boxes_take_what_their_value_class_allows)
{
    // The German locale uses the comma as decimal separator, which is what the REAL cases below
    // rely on.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TfData dialog(nullptr, Columns({Field(QStringLiteral("Qty"), QStringLiteral("INTEGER")),
                                    Field(QStringLiteral("Price"), QStringLiteral("REAL")),
                                    Field(QStringLiteral("Note"), QStringLiteral("TEXT")),
                                    Field(QStringLiteral("Day"), QStringLiteral("DATE"))}));
    dialog.show();
    struct Case {
        int column;
        const char *keys;
        const char *kept;
    };
    // In the first case letters, the point and the comma are dropped, while the digits and the
    // minus sign stay.
    const Case cases[] = {
        {0, "12a-3.4,5", "12-345"},
        {0, "1234567890", "12345678"}, // at most 8 characters
        {1, "3,5", "3,5"},
        {1, "3,5,7", "3,57"},          // a second separator is refused
        {1, "3.5", "35"},              // not this system's separator
        {2, "any text, 1.5", "any text, 1.5"},
        {3, "2024-01-31", "2024-01-31"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(typed(dialog.box(c.column), QString::fromLatin1(c.keys)), QString::fromLatin1(c.kept)) << c.keys;

    QLocale::setDefault(QLocale::c());
    // Under the C locale the point is the separator and a comma is refused, so "3.5,1" keeps
    // "3.51".
    TfData pointed(nullptr, Columns({Field(QStringLiteral("Price"), QStringLiteral("REAL"))}));
    pointed.show();
    EXPECT_EQ(typed(pointed.box(0), QStringLiteral("3.5,1")), QStringLiteral("3.51"));
}

TEST_F(RecordDialog, focus_starts_in_the_first_box_and_enter_moves_to_the_next)
{
    const QList<DataColumn> columns = Columns({Field(QStringLiteral("A"), QStringLiteral("TEXT")),
                                               Field(QStringLiteral("B"), QStringLiteral("TEXT")),
                                               Field(QStringLiteral("C"), QStringLiteral("TEXT"))});
    QTreeWidget grid;
    // The item gives texts for the first two columns only, so box 2 starts empty.
    auto *item = new QTreeWidgetItem(&grid, {QStringLiteral("one"), QStringLiteral("two")});
    ModalDriver<TfData> driver([](TfData &dialog) {
        EXPECT_EQ(QApplication::focusWidget(), dialog.box(0));
        EXPECT_EQ(dialog.box(0)->text(), QStringLiteral("one"));
        EXPECT_EQ(dialog.box(1)->text(), QStringLiteral("two"));
        EXPECT_TRUE(dialog.box(2)->text().isEmpty());
        // Return in a box moves focus to the next box instead of closing the dialog; Key_Enter is
        // checked the same way on box 1.
        QTest::keyClick(dialog.box(0), Qt::Key_Return);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(QApplication::focusWidget(), dialog.box(1));
        QTest::keyClick(dialog.box(1), Qt::Key_End);
        QTest::keyClicks(dialog.box(1), QStringLiteral("!"));
        QTest::keyClick(dialog.box(1), Qt::Key_Enter);
        QTest::keyClicks(dialog.box(2), QStringLiteral("three"));
        dialog.accept();
    });
    // On accept the box texts are written back to the item in column order: End then "!" turns
    // "two" into "two!".
    EXPECT_TRUE(EditDataRow(nullptr, columns, *item));
    EXPECT_TRUE(driver.ran());
    EXPECT_EQ(item->text(0), QStringLiteral("one"));
    EXPECT_EQ(item->text(1), QStringLiteral("two!"));
    EXPECT_EQ(item->text(2), QStringLiteral("three"));

    // On reject the edit in box 0 never reaches the item, and EditDataRow answers false.
    ModalDriver<TfData> cancelled([](TfData &dialog) {
        dialog.box(0)->setText(QStringLiteral("changed"));
        dialog.reject();
    });
    EXPECT_FALSE(EditDataRow(nullptr, columns, *item));
    EXPECT_EQ(item->text(0), QStringLiteral("one"));
}

} // namespace
} // namespace tessaly::test
