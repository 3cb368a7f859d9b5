#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tessaly {

// One trigger being built: its header and its body lines. A body item of one
// line is written indented inside BEGIN ... END; an item of several lines is a
// statement that brings its own BEGIN and is written as it stands.
struct T_trigger_entry {
    QString namePrefix; // the trigger's name without its number
    QString tail;       // what follows the name: timing, event, table
    QList<QStringList> body;
};

// The triggers of one script run, in the order their headers were first added.
class T_trigger_rel
{
public:
    // kCascadeTree deletes the rows below a deleted one in a table that
    // refers to itself.
    enum Kind { kCascade, kRaise, kSetNull, kSetDefault, kCascadeTree };

    // Shares the entry of an equal header (ignoring case), except for the
    // raise and cascade-tree kinds, which always get a trigger of their own:
    // the statements of a shared trigger do not run for rows that the
    // trigger's own statements delete.
    void add_trigger(Kind kind, const QString &namePrefix, const QString &tail,
                     const QString &commentLine, const QStringList &statement);

    const QList<T_trigger_entry> &entries() const { return m_entries; }

    // Writes every trigger, numbering the names 1, 2, 3, ... in order.
    void output(QStringList &lines) const;

private:
    QList<T_trigger_entry> m_entries;
};

} // namespace tessaly
