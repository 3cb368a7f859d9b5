#pragma once

#include "table_row_model.h"

#include <QTableView>
#include <functional>

namespace tessaly {

// The data grid: read-only, titles, a row indicator, alternating colours,
// resizable columns; it slides its model's window as the user scrolls.
class DataGrid final : public QTableView {
    Q_OBJECT

public:
    explicit DataGrid(QWidget *parent);

    TableRowModel *rows() const { return m_model; }
    void setDataset(SqliteTable *dataset);
    // Empties the grid before its dataset is freed, keeping the columns for a
    // dataset that has the same ones.
    void releaseDataset();
    // The rowid of the current row, -1 when there is none.
    int64_t currentRowId() const;
    // Column widths by the fields' names and sizes; then the given column
    // (when above 0) becomes current and the grid takes the focus.
    void fitColumns(int currentColumn);

    // The rows the grid shows at once, and two more.
    int screenRows() const;

    void first();
    void prior();
    void next();
    void last();
    void showRow(int64_t rowid);

Q_SIGNALS:
    void enterPressed();
    void columnEntered();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    // Scrolling asks for a slide; it runs once the event that scrolled is done,
    // so a jump shows its screen first and reads the rows around it after.
    void requestSlide();
    void slideIfNeeded();
    void moveTo(int row);
    // Replaces the rows by load, then moves to the row it answers.
    void jump(const std::function<int()> &load);

    TableRowModel *m_model;
    bool m_sliding = false;
    bool m_slideRequested = false;
};

} // namespace tessaly
