/*
 * Keeps one model's tables, comment notes and links, and tells observers of each change through
 * signals. Tables and comments live in vectors of unique_ptr, while links live in a Tref_items
 * list that applies its own add rule. Each add or remove changes the container first and then
 * emits its signal. A removed object is held in a local unique_ptr until the function returns, so
 * receivers still get a live pointer. Removing a table first removes every link that lists it.
 * newId searches upward from the largest id in use, with NextId from the tick clock.
 */
#include "model.h"

#include "platform/tick_clock.h"

#include <algorithm>

namespace tessaly {

Tmodel::Tmodel(QObject *parent)
    : QObject(parent)
{
}

Tmodel::~Tmodel() = default;

void Tmodel::setDatabaseName(const QString &name)
{
    // Setting the same name again emits nothing, so observers are not refreshed for no change.
    if (name == m_databaseName)
        return;
    m_databaseName = name;
    Q_EMIT databaseNameChanged();
}

Ttable *Tmodel::addTable(std::unique_ptr<Ttable> table)
{
    // The raw pointer is taken before the move, because table is empty once it has been moved into
    // the vector.
    Ttable *added = table.get();
    m_tables.push_back(std::move(table));
    Q_EMIT tableAdded(added);
    return added;
}

void Tmodel::removeTable(const Ttable *table)
{
    auto it = std::find_if(m_tables.begin(), m_tables.end(),
                           [table](const auto &listed) { return listed.get() == table; });
    if (it == m_tables.end())
        return;
    // Links go first, so each linkRemoved receiver still finds both of the link's tables in the
    // model.
    for (Trel_def *link : m_links.linksOfTable(table->id))
        removeLink(link);
    // Moving out before erase keeps the table alive through tableRemoved; it is destroyed when
    // taken goes out of scope.
    std::unique_ptr<Ttable> taken = std::move(*it);
    m_tables.erase(it);
    Q_EMIT tableRemoved(taken.get());
}

Tcomment *Tmodel::addComment(std::unique_ptr<Tcomment> comment)
{
    Tcomment *added = comment.get();
    m_comments.push_back(std::move(comment));
    Q_EMIT commentAdded(added);
    return added;
}

void Tmodel::removeComment(const Tcomment *comment)
{
    auto it = std::find_if(m_comments.begin(), m_comments.end(),
                           [comment](const auto &listed) { return listed.get() == comment; });
    if (it == m_comments.end())
        return;
    std::unique_ptr<Tcomment> taken = std::move(*it);
    m_comments.erase(it);
    Q_EMIT commentRemoved(taken.get());
}

Trel_def *Tmodel::addLink(std::unique_ptr<Trel_def> &link)
{
    // Null means the list refused the link; then no signal is sent and link still owns it.
    Trel_def *added = m_links.add(link);
    if (added)
        Q_EMIT linkAdded(added);
    return added;
}

void Tmodel::removeLink(const Trel_def *link)
{
    std::unique_ptr<Trel_def> taken = m_links.take(link);
    if (taken)
        Q_EMIT linkRemoved(taken.get());
}

std::unique_ptr<Trel_def> Tmodel::takeLink(const Trel_def *link)
{
    std::unique_ptr<Trel_def> taken = m_links.take(link);
    if (taken)
        Q_EMIT linkRemoved(taken.get());
    return taken;
}

Trel_def *Tmodel::restoreLink(int index, std::unique_ptr<Trel_def> link)
{
    Trel_def *restored = m_links.insert(index, std::move(link));
    if (restored)
        Q_EMIT linkAdded(restored);
    return restored;
}

void Tmodel::clear()
{
    // Only modelCleared is sent; no per-object removed signals fire here, so views must drop
    // everything on that one signal.
    m_links.clear();
    m_comments.clear();
    m_tables.clear();
    m_databaseName.clear();
    m_version = kModelVersion;
    Q_EMIT modelCleared();
}

uint32_t Tmodel::largestId() const
{
    // Starting from the last issued id means an id handed out but not yet attached to an object is
    // not given out again. The cast makes a negative id count as large; for example, -1 becomes
    // 4294967295.
    uint32_t largest = m_lastIssuedId;
    auto see = [&largest](int32_t id) { largest = std::max(largest, static_cast<uint32_t>(id)); };
    for (const auto &table : m_tables) {
        see(table->id);
        for (const Tfield_def &field : table->fields)
            see(field.id);
        for (const Tindex_def &index : table->indexes)
            see(index.id);
    }
    for (const auto &link : m_links.items())
        see(link->id);
    return largest;
}

bool Tmodel::idUsed(int32_t id) const
{
    // Comment notes carry no id here, so only tables, their fields and indexes, and links are
    // checked.
    for (const auto &table : m_tables) {
        if (table->id == id || table->findField(id))
            return true;
        for (const Tindex_def &index : table->indexes) {
            if (index.id == id)
                return true;
        }
    }
    return m_links.findById(id) != nullptr;
}

int32_t Tmodel::newId()
{
    uint32_t candidate = NextId(largestId());
    // Ids read from a file may sit anywhere, even past the wrap of the clock.
    while (idUsed(static_cast<int32_t>(candidate)))
        candidate = NextId(candidate);
    // Recorded so the next call starts beyond this id even if the caller never attaches it.
    m_lastIssuedId = candidate;
    return static_cast<int32_t>(candidate);
}

Ttable *Tmodel::findTable(int32_t id) const
{
    if (id == 0)
        return nullptr;
    for (const auto &table : m_tables) {
        if (table->id == id)
            return table.get();
    }
    return nullptr;
}

bool Tmodel::nameTaken(const QString &name, int32_t ownTableId) const
{
    // Both sides are trimmed and compared case-blind, so "  Orders " matches "ORDERS" unless that
    // table's id is ownTableId.
    const QString wanted = name.trimmed();
    return std::any_of(m_tables.begin(), m_tables.end(), [&](const auto &table) {
        return table->id != ownTableId
            && table->name.trimmed().compare(wanted, Qt::CaseInsensitive) == 0;
    });
}

void Tmodel::notifyTableChanged(Ttable *table)
{
    // For edits made in place; the model itself changes nothing here.
    Q_EMIT tableChanged(table);
}

void Tmodel::notifyLinkChanged(Trel_def *link)
{
    Q_EMIT linkChanged(link);
}

void Tmodel::notifyCommentChanged(Tcomment *comment)
{
    Q_EMIT commentChanged(comment);
}

} // namespace tessaly
