#pragma once

#include "row_pager.h"

#include <QAbstractTableModel>
#include <QTableView>
#include <deque>
#include <functional>
#include <optional>

namespace tessaly {

// The rows of a table dataset as the grid shows them: a window of at most
// kCapacity rows that slides along the table a chunk at a time, so any table
// shows at once and scrolls in bounded memory. Read-only.
class TableRowModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int kChunk = 256;
    static constexpr int kCapacity = 4 * kChunk;

    explicit TableRowModel(QObject *parent);

    // The dataset to show (nullptr: none); the caller keeps it alive. The
    // first read takes only the rows a screen shows. A dataset with the
    // columns already shown keeps them and only has its rows replaced.
    void setDataset(SqliteTable *dataset, int screenRows = kChunk);
    SqliteTable *dataset() const { return m_dataset; }
    // Lets go of the dataset and its rows; the columns stay until the next
    // dataset shows whether they still fit.
    void release();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    bool atStart() const { return m_atStart; }
    bool atEnd() const { return m_atEnd; }
    // Slide the window by one chunk; answer the rows added (the rows dropped
    // at the other end go to *dropped).
    int extendDown(int *dropped);
    int extendUp(int *dropped);
    void showHead(int rows = kChunk);
    void showTail(int rows = kChunk);
    // Reloads the rows around that rowid; answers the row of it in the window.
    int showAround(int64_t rowid);
    // The rowid of a window row, -1 when it has none (views, tables without rowid).
    int64_t rowIdAt(int row) const;

private:
    bool showsColumnsOf(const SqliteTable *dataset) const;
    void forget();
    void reset(std::vector<SqliteRow> rows, std::optional<int64_t> firstPosition);
    template <typename Rows>
    void retire(Rows first, Rows last);
    void dropFront(int count);
    void dropBack(int count);

    SqliteTable *m_dataset = nullptr;
    std::vector<SqliteField> m_fields; // the columns shown, which may outlive the dataset
    std::optional<RowPager> m_pager;
    std::deque<SqliteRow> m_rows;
    std::vector<SqliteRow> m_retired; // rows dropped from the window, freed after the current event
    bool m_retiredFreeing = false;    // the freeing is posted
    int64_t m_firstPosition = 0; // position of the first window row, for positional paging
    int64_t m_parity = 0;        // shifts the alternating colours with the window
    bool m_atStart = true;
    bool m_atEnd = true;
};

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
