#pragma once

#include "row_pager.h"

#include <QAbstractTableModel>
#include <QDeadlineTimer>
#include <deque>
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
    // The same for the row a key finds (a rowid, or a primary key).
    int showAround(const RowKey &key);
    // The rowid of a window row, -1 when it has none (views, tables without rowid).
    int64_t rowIdAt(int row) const;
    // Which row of the table a window row is; invalid for a view.
    RowKey keyAt(int row) const;
    // The stored value of a window cell, nullptr outside the window.
    const SqlValue *valueAt(int row, int column) const;

    // Reads on at the rank index until the deadline; true when it is done.
    // Once it is, the window knows its rank wherever it is.
    bool buildIndex(const QDeadlineTimer &deadline);
    void restartIndex();
    // Rows in the table, known once indexed.
    std::optional<int64_t> total() const;
    // The rank of the first window row, when known.
    std::optional<int64_t> firstRank() const;
    // Reloads the rows from that rank on; false when the table has fewer rows
    // than the index said and the window went to the last rows instead.
    bool showAt(int64_t rank, int rows);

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
    int64_t m_firstPosition = 0; // rank of the first window row (always known when paging by position)
    bool m_rankKnown = true;
    int64_t m_parity = 0;        // shifts the alternating colours with the window
    bool m_atStart = true;
    bool m_atEnd = true;
};

} // namespace tessaly
