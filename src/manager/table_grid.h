#pragma once

#include "table_row_model.h"

#include <QTableView>
#include <QTimer>
#include <functional>

class QLabel;

namespace tessaly {

// The data grid: read-only, titles, a row indicator, alternating colours,
// resizable columns; it slides its model's window as the user scrolls. Once
// the table is counted and indexed (in short steps between events), its
// scroll bar spans the whole table: its value is the rank of the top row, and
// a rank outside the window reloads the window there.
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
    // Which row of the table the current row is; invalid when none.
    RowKey currentKey() const;
    // Column widths by the fields' names and sizes; then the given column
    // (when above 0) becomes current and the grid takes the focus.
    void fitColumns(int currentColumn);

    // The rows the grid shows at once, and two more.
    int screenRows() const;
    // "rows a-b of N", for the navigator bar.
    QLabel *positionLabel() const { return m_position; }
    // The scroll bar spans the whole table (it is counted and indexed).
    bool spansTable() const { return m_tableMode; }

    void first();
    void prior();
    void next();
    void last();
    void showRow(int64_t rowid);
    void showRow(const RowKey &key);

Q_SIGNALS:
    void enterPressed();
    void columnEntered();

public:
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;

private:
    // Scrolling asks for a slide; it runs once the event that scrolled is done,
    // so a jump shows its screen first and reads the rows around it after;
    // the column widths and the navigator's position follow then too.
    void requestSlide();
    void slideIfNeeded();
    // One slide of the window if the screen nears its end; true when it moved.
    bool slide();
    void moveTo(int row);
    // Replaces the rows by load, then moves to the row it answers.
    void jump(const std::function<int()> &load);

    void buildIndex();
    void enterTableMode();
    void leaveTableMode();
    // Runs the view's own scrolling code with the scroll bar counting rows of
    // the window, then gives the bar back the table's ranks.
    void inWindowTerms(const std::function<void()> &work);
    void applyTableTerms();
    // The table changed under its index: back to the window's bar, count again.
    void recount();
    // Shows the rows from that rank on (the user moved the bar).
    void showRank(int64_t rank);
    void showPosition();
    void widenToScreen();

    TableRowModel *m_model;
    QLabel *m_position = nullptr;
    QTimer m_indexer;
    bool m_sliding = false;
    bool m_slideRequested = false;
    bool m_tableMode = false; // the bar counts the table's ranks
    bool m_inWindowTerms = false;
    bool m_syncing = false; // the bar is being set to what the view shows
    int64_t m_topRank = 0;  // rank of the top row, while the bar counts ranks
    int m_windowMaximum = 0; // the bar's maximum in the window's terms
    int m_recounts = 0;
    bool m_fitting = false;
    std::vector<bool> m_userSized; // columns the user resized: kept as they are
};

} // namespace tessaly
