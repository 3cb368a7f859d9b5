#pragma once

#include <QByteArray>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace tessaly::builder {

enum JoinType : int { kNoJoin = 0, kInnerJoin = 1, kLeftJoin = 2 };

// A table placed in the builder, as the generator and the builder file see it.
struct Panel {
    QString table;
    QString id; // decimal tick count at its making; names it in joins and files
    QPoint position;
    QStringList columns; // in the order the manager lists them
    std::vector<bool> ticked; // one per column
};

// A join: left is already in the FROM/JOIN chain, joined is what the clause
// brings in. owner is the panel whose join list holds it.
struct Join {
    int type = kInnerJoin;
    QString ownerId;
    QString leftId;
    QString leftColumn;
    QString joinedId;
    QString joinedColumn;
};

// The builder's panels in creation order (the first is the master) and its
// joins, each owner's in the order they were made.
struct Layout {
    std::vector<Panel> panels;
    std::vector<Join> joins;

    const Panel *panel(const QString &id) const;
};

// The joins in the order of their owners' join lists: the master's first,
// then the other panels' in creation order.
std::vector<const Join *> JoinsInListOrder(const Layout &layout);

// A join dragged from source onto target (or loaded with source as the left
// panel): target becomes the left side when it is the master or already the
// joined side of a join; else source is. The join belongs to source.
Join OrientJoin(const Layout &layout, int type, const QString &sourceId, const QString &sourceColumn,
                const QString &targetId, const QString &targetColumn);

// Swaps the left and joined sides (the join editor's Exchange).
void ExchangeSides(Join &join);

// The join button's tool-tip ("INNER JOIN: S.s -> T.t"; no prefix for type 0).
QString JoinToolTip(int type, const QString &sourceTable, const QString &sourceColumn, const QString &targetTable,
                    const QString &targetColumn);
// The join editor's label: JOINED.column = LEFT.column.
QString JoinLabel(const Layout &layout, const Join &join);

// The SELECT statement of the layout, line by line; empty without a master.
QStringList BuildSelect(const Layout &layout);
// "CREATE VIEW name AS" followed by the SELECT; a blank name is NEW_VIEW.
QStringList BuildCreateView(const QString &viewName, const Layout &layout);

// A builder file as read: what it holds and why anything was left out.
struct BuilderFile {
    std::optional<int> left, top, width, height; // nullopt: keep the current value
    struct Block {
        QString table;
        QString id;
        QPoint position;
        QStringList ticked;
    };
    struct JoinRecord {
        int type = kNoJoin;
        QString leftId;
        QString leftColumn;
        QString joinedId;
        QString joinedColumn;
    };
    std::vector<Block> blocks; // an empty id: none was read, the panel keeps a fresh one
    std::vector<JoinRecord> joins;
    QStringList problems; // what was cut off or could not be read
};

// What a builder file reader accepts; larger input is refused or cut off.
inline constexpr qint64 kMaxBuilderFileBytes = 16 * 1024 * 1024;
inline constexpr int kMaxBuilderLineChars = 64 * 1024;
inline constexpr int kMaxBuilderColumns = 32767; // SQLite's own ceiling
inline constexpr int kMaxBuilderPanels = 256;
inline constexpr int kMaxBuilderJoins = 1024;
inline constexpr int kMaxBuilderCoordinate = 1000000;

// The lines of the builder file for the window's geometry and the layout.
QStringList BuilderFileLines(const QRect &window, const Layout &layout);
// Writes the lines as UTF-8, each ended by CR LF, through a temporary file
// renamed over path; false with *error (nothing to write is a failure too).
bool WriteBuilderFile(const QString &path, const QStringList &lines, QString *error);
// Reads builder file bytes; bad or cut-off input yields what could be read,
// with the reasons in problems. Lines may end in CR LF, LF or CR.
BuilderFile ParseBuilderFile(const QByteArray &bytes);
// Reads the file at path; nullopt with *error when it is missing, cannot be
// read or is larger than kMaxBuilderFileBytes.
std::optional<BuilderFile> ReadBuilderFile(const QString &path, QString *error);

// The joins of a loaded file over the panels placed from it, in file order,
// each made by the orientation rule with its left panel as source; records
// naming an id no panel has, or one panel on both sides, are dropped.
std::vector<Join> LoadedJoins(const Layout &layout, const std::vector<BuilderFile::JoinRecord> &records);

} // namespace tessaly::builder
