/*
 * Builds the record dialog for one row of a data grid: a scroll area holds a right-aligned label
 * and a line edit for each column, placed at fixed coordinates. Each box takes the field's display
 * length as its maximum and an input filter chosen by the field's value class. EditDataRow builds
 * the dialog, loads it from the tree item, runs it, and stores back into the item only on OK.
 * Boxes and item columns match by index.
 */
#include "data_row_dialog.h"

#include "edit_filters.h"
#include "icon_set.h"
#include "table.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include <algorithm>

namespace tessaly {
namespace {

// Pixel geometry of the hand-placed rows: the top of row n is kBoxTop + n·kBoxStep, so the third
// column (n = 2) sits at y = 56.
constexpr int kLabelLeft = 8;
constexpr int kLabelWidth = 108;
constexpr int kBoxLeft = 128;
constexpr int kBoxTop = 16;
constexpr int kBoxStep = 20;
constexpr int kBoxHeight = 18;
constexpr int kMaxBoxWidth = 188;

// Integers: digits and "-"; real numbers: the same with at most one decimal
// separator. A validator also holds for pasted text, not only typed keys.
QString ValuePattern(int valueClass, QChar decimalSeparator)
{
    if (valueClass == 1)
        return QStringLiteral("[-0-9]*");
    // The separator is escaped because "." would otherwise match any character; with "." the
    // real-number pattern is "[-0-9]*(\.[-0-9]*)?".
    return QStringLiteral("[-0-9]*(%1[-0-9]*)?").arg(QRegularExpression::escape(QString(decimalSeparator)));
}

} // namespace

void InstallValueFilter(QLineEdit *box, int valueClass, QChar decimalSeparator)
{
    // Any other value class leaves the box without a validator, so it accepts any text.
    if (valueClass != 1 && valueClass != 2)
        return;
    box->setValidator(
        new QRegularExpressionValidator(QRegularExpression(ValuePattern(valueClass, decimalSeparator)), box));
}

TfData::TfData(QWidget *parent, const QList<DataColumn> &columns) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfData"));
    setWindowTitle(QStringLiteral("fData"));

    auto *area = new QScrollArea(this);
    area->setObjectName(QStringLiteral("ScrollBox"));
    auto *content = new QWidget(area);
    for (int column = 0; column < columns.size(); ++column)
        addBox(column, columns[column], content);
    // The content height grows with the column count so that the area can scroll; for example, 10
    // columns give 16 + 200 + 8 = 224 pixels.
    content->setMinimumSize(kBoxLeft + kMaxBoxWidth + 16,
                            kBoxTop + kBoxStep * static_cast<int>(columns.size()) + 8);
    area->setWidget(content);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("bok"));
    ok->setIcon(ThemeIcon(QStringLiteral("dialog-ok-apply")));
    QPushButton *cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("bcancel"));
    cancel->setIcon(ThemeIcon(QStringLiteral("dialog-cancel")));
    // Enter belongs to the boxes, which move on with it.
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(area, 1);
    layout->addWidget(buttons);
    // The dialog height is capped at 480. For example, 10 columns ask for 16 + 200 + 96 = 312,
    // while 25 columns ask for 612 and get 480, and the scroll area shows the rest.
    resize(kBoxLeft + kMaxBoxWidth + 48, std::min(480, kBoxTop + kBoxStep * int(columns.size()) + 96));
    if (!m_boxes.isEmpty())
        m_boxes.front()->setFocus();
}

void TfData::addBox(int column, const DataColumn &data, QWidget *area)
{
    const int top = kBoxTop + kBoxStep * column;
    auto *label = new QLabel(data.caption + QStringLiteral(": "), area);
    label->setGeometry(kLabelLeft, top, kLabelWidth, kBoxHeight);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto *box = new QLineEdit(area);
    box->setObjectName(QStringLiteral("edit%1").arg(column));
    const int length = DisplayLength(data.field);
    // A length the field does not give leaves the box unlimited.
    if (length > 0)
        box->setMaxLength(length);
    // The width is 8 pixels per allowed character, up to kMaxBoxWidth: a length of 10 gives 80,
    // and a length of 30 gives 188.
    box->setGeometry(kBoxLeft, top, length > 0 ? std::min(8 * length, kMaxBoxWidth) : kMaxBoxWidth, kBoxHeight);
    box->setToolTip(data.caption);
    label->setBuddy(box);
    // The decimal separator comes from the default locale, so real values follow the user's number
    // format.
    InstallValueFilter(box, ValueClass(data.field), QLocale().decimalPoint().front());
    InstallMoveOnEnter(box);
    m_boxes.append(box);
}

void TfData::load(const QTreeWidgetItem &item)
{
    for (int column = 0; column < m_boxes.size(); ++column) {
        // Boxes beyond the item's columns keep their empty text.
        if (column >= item.columnCount())
            continue;
        // A stored value longer than may be typed is shown whole, not cut.
        QLineEdit *box = m_boxes[column];
        const QString text = item.text(column);
        box->setMaxLength(std::max(box->maxLength(), static_cast<int>(text.size())));
        box->setText(text);
    }
}

void TfData::store(QTreeWidgetItem &item) const
{
    // Every box is written back, including boxes for columns the item did not have when it was
    // loaded.
    for (int column = 0; column < m_boxes.size(); ++column)
        item.setText(column, m_boxes[column]->text());
}

bool EditDataRow(QWidget *parent, const QList<DataColumn> &columns, QTreeWidgetItem &item)
{
    TfData dialog(parent, columns);
    dialog.load(item);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.store(item);
    return true;
}

} // namespace tessaly
