#pragma once

#include "comment.h"
#include "ref_items.h"
#include "table.h"

#include <QObject>

#include <memory>
#include <vector>

namespace tessaly {

// One whole model: the database name, the tables and comment notes in canvas
// order and the link list. Views observe it through its signals; editors that
// change an object in place report it with the notify functions.
class Tmodel : public QObject
{
    Q_OBJECT

public:
    explicit Tmodel(QObject *parent = nullptr);
    ~Tmodel() override;

    const QString &databaseName() const { return m_databaseName; }
    void setDatabaseName(const QString &name);
    int32_t version() const { return m_version; }
    void setVersion(int32_t version) { m_version = version; }

    const std::vector<std::unique_ptr<Ttable>> &tables() const { return m_tables; }
    const std::vector<std::unique_ptr<Tcomment>> &comments() const { return m_comments; }
    const Tref_items &links() const { return m_links; }

    Ttable *addTable(std::unique_ptr<Ttable> table);
    // Removes the table's links (last to first), then the table itself.
    void removeTable(const Ttable *table);
    Tcomment *addComment(std::unique_ptr<Tcomment> comment);
    void removeComment(const Tcomment *comment);
    // The link list's add rule; a refused link stays with the caller.
    Trel_def *addLink(std::unique_ptr<Trel_def> &link);
    void removeLink(const Trel_def *link);
    // Takes the link out of the list without destroying it, so an editor's
    // Cancel can put the same object back with restoreLink.
    std::unique_ptr<Trel_def> takeLink(const Trel_def *link);
    // Puts a taken link back at index (clamped), as it was, without the add rule.
    Trel_def *restoreLink(int index, std::unique_ptr<Trel_def> link);
    // Everything goes: tables, links, comments, the database name.
    void clear();

    // A fresh id: nonzero, used by no object of the model, and at least the
    // tick count.
    int32_t newId();

    // The first table with that id; 0 finds none.
    Ttable *findTable(int32_t id) const;
    // True when a table other than ownTableId bears the name, ignoring case
    // and surrounding blanks.
    bool nameTaken(const QString &name, int32_t ownTableId) const;

    void notifyTableChanged(Ttable *table);
    void notifyLinkChanged(Trel_def *link);
    void notifyCommentChanged(Tcomment *comment);

Q_SIGNALS:
    void databaseNameChanged();
    void tableAdded(tessaly::Ttable *table);
    void tableChanged(tessaly::Ttable *table);
    // Sent while the table still exists, just before it is destroyed.
    void tableRemoved(tessaly::Ttable *table);
    void linkAdded(tessaly::Trel_def *link);
    void linkChanged(tessaly::Trel_def *link);
    void linkRemoved(tessaly::Trel_def *link);
    void commentAdded(tessaly::Tcomment *comment);
    void commentChanged(tessaly::Tcomment *comment);
    void commentRemoved(tessaly::Tcomment *comment);
    void modelCleared();

private:
    uint32_t largestId() const;
    bool idUsed(int32_t id) const;

    QString m_databaseName;
    int32_t m_version = kModelVersion;
    std::vector<std::unique_ptr<Ttable>> m_tables;
    std::vector<std::unique_ptr<Tcomment>> m_comments;
    Tref_items m_links;
    uint32_t m_lastIssuedId = 0;
};

} // namespace tessaly
