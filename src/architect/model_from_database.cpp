// A model built from the schema of an existing database.
#include "model_from_database.h"

#include "model.h"
#include "model_from_database_parts.h"
#include "modeler_window.h"
#include "sqlite/sqlite_connection.h"
#include "table_sql_parser.h"

#include <QFileInfo>

#include <map>

namespace tessaly {
namespace fromdb {
namespace {

// Longest note written for a generated column, in UTF-16 units, cut by CutAtCharacter.
constexpr int kMaxNoteChars = 64;
// Longest link name, applied before lower-casing.
constexpr int kMaxLinkNameChars = 32;

// A model table with its field ids by lower-cased column name.
struct BuiltTable {
    std::unique_ptr<Ttable> table;
    // Keys are lower-cased column names; a name not found looks up as 0, which addForeignKey takes
    // as a missing field.
    QHash<QString, int32_t> fieldIds;
    // Sorted by each column's place in the key, so a foreign key with no parent columns pairs with
    // them in that order.
    QStringList primaryKey; // column names in key order
};

// Keeps at most chars UTF-16 units without splitting a surrogate pair: with chars 64 and a pair at
// units 64 and 65 (1-based), the high half would come last, so only 63 units are kept.
QString CutAtCharacter(const QString &text, int chars)
{
    if (text.size() <= chars)
        return text;
    const int end = text.at(chars - 1).isHighSurrogate() ? chars - 1 : chars;
    return text.left(end);
}

// One check is kept bare; several are each put in parentheses and joined, so "a > 0" and "a < 9"
// give "(a > 0) AND (a < 9)".
QString JoinedChecks(const QStringList &checks)
{
    if (checks.size() == 1)
        return checks.first().trimmed();
    QStringList parts;
    for (const QString &check : checks)
        parts.append(u'(' + check.trimmed() + u')');
    return parts.join(QStringLiteral(" AND "));
}

// An index name no other index of the database bears.
QString FreshIndexName(const QString &base, QSet<QString> &taken)
{
    // Tries base, then base_2, base_3 and so on, comparing lower-cased, and records the winner in
    // taken so later calls skip it: with "ux_t" taken the result is "ux_t_2".
    QString name = base;
    for (int n = 2; taken.contains(name.toLower()); ++n)
        name = base + u'_' + QString::number(n);
    taken.insert(name.toLower());
    return name;
}

// Turns the schema into model tables and links. build makes every table first, then resolves
// foreign keys by table name, places the panels and hands everything to the model; it draws ids
// from the model and adds the index names it makes to m_schema.indexNames.
class ModelBuilder {
public:
    ModelBuilder(Tmodel &model, SchemaInfo &schema, Notes &notes) : m_model(model), m_schema(schema), m_notes(notes) {}

    void build()
    {
        // Tables and links are made apart from the model and added at the end:
        // fresh ids then cost nothing however large the schema is.
        for (const TableInfo &info : m_schema.tables)
            m_tables.push_back(buildTable(info));
        // The name map is filled only after every table is built, so a foreign key may name a
        // table that comes later in the schema.
        for (size_t i = 0; i < m_tables.size(); ++i)
            m_byName.emplace(m_tables[i].table->name.toLower(), i);
        std::vector<std::unique_ptr<Trel_def>> links;
        // Keyed by master and slave table id: every foreign key between the same two tables in the
        // same direction adds its pairs to one link.
        std::map<std::pair<int32_t, int32_t>, Trel_def *> linkOf;
        for (size_t i = 0; i < m_tables.size(); ++i) {
            // m_tables[i] was built from m_schema.tables[i], so the indexes line up.
            for (const ForeignKeyInfo &key : m_schema.tables[int(i)].foreignKeys)
                addForeignKey(m_tables[i], key, links, linkOf);
        }
        std::vector<Ttable *> placed;
        for (const BuiltTable &built : m_tables)
            placed.push_back(built.table.get());
        // The tables are placed while m_tables still owns them; the raw pointers stay valid
        // because moving a unique_ptr does not move its table.
        LayOutTables(placed);
        for (BuiltTable &built : m_tables)
            m_model.addTable(std::move(built.table));
        for (auto &link : links) {
            // Snapshots are taken only now, after every key has filled its link's pairs.
            link->takeSnapshot();
            m_model.addLink(link);
        }
    }

private:
    BuiltTable buildTable(const TableInfo &info)
    {
        BuiltTable built;
        built.table = std::make_unique<Ttable>();
        Ttable &table = *built.table;
        table.id = m_model.newId();
        table.name = info.name;
        table.comment = info.name;
        const TableDefinition definition = ParseCreateTable(info.sql);
        // An unreadable definition gives only a note; the fields still come from info.columns.
        if (!definition.valid)
            m_notes.add(QStringLiteral("CHECKs of tables whose text could not be read left out"), info.name);
        if (definition.withoutRowid)
            m_notes.add(QStringLiteral("WITHOUT ROWID tables made ordinary tables"), info.name);
        if (definition.strict)
            m_notes.add(QStringLiteral("STRICT tables made ordinary tables"), info.name);
        for (const QString &constraint : definition.tableConstraints) {
            if (IsCheck(constraint))
                m_notes.add(QStringLiteral("Table CHECK constraints left out"), info.name);
        }
        QHash<QString, const ColumnDefinition *> declared;
        for (const ColumnDefinition &column : definition.columns)
            declared.insert(column.name.toLower(), &column);
        for (const ColumnInfo &column : info.columns) {
            if (column.primaryKey > 0)
                built.primaryKey.append(column.name);
        }
        // Orders the key by the engine's 1-based place, not by column order: columns b (place 2)
        // then a (place 1) give the key a, b.
        std::sort(built.primaryKey.begin(), built.primaryKey.end(), [&info](const QString &a, const QString &b) {
            return keyPlace(info, a) < keyPlace(info, b);
        });
        for (const ColumnInfo &column : info.columns) {
            Tfield_def field{m_model.newId(), fieldItem(info, column, declared.value(column.name.toLower()))};
            // Only a single-column key marks its field; the columns of a composite key stay
            // unmarked and get the unique index below instead.
            field.item.PrimaryKey = column.primaryKey > 0 && built.primaryKey.size() == 1;
            built.fieldIds.insert(column.name.toLower(), field.id);
            table.fields.push_back(field);
        }
        if (built.primaryKey.size() > 1) {
            m_notes.add(QStringLiteral("Composite primary keys made unique indexes"), info.name);
            // The name is "pk_" and the lower-cased table name, made unique by FreshIndexName:
            // "Orders" gives "pk_orders", or "pk_orders_2" if that is taken.
            addIndex(built, QStringLiteral("pk_") + info.name.toLower(), true, built.primaryKey);
        }
        for (const IndexInfo &index : info.indexes)
            addIndex(built, info.name, index);
        return built;
    }

    // simplified collapses the whitespace, so the section from the third word drops a leading
    // "CONSTRAINT name": "CONSTRAINT c1 CHECK (x > 0)" is read as "CHECK (x > 0)".
    static bool IsCheck(const QString &constraint)
    {
        QString text = constraint.simplified();
        if (text.startsWith(QLatin1String("CONSTRAINT "), Qt::CaseInsensitive))
            text = text.section(u' ', 2);
        return text.startsWith(QLatin1String("CHECK"), Qt::CaseInsensitive);
    }

    // The column's 1-based place in the primary key, 0 for a name not in the table.
    static int keyPlace(const TableInfo &info, const QString &name)
    {
        for (const ColumnInfo &column : info.columns) {
            if (column.name == name)
                return column.primaryKey;
        }
        return 0;
    }

    // Builds a field from the engine's column row; declared, the parsed column definition, adds
    // CHECKs and notes only when it is present.
    Tfield_item fieldItem(const TableInfo &info, const ColumnInfo &column, const ColumnDefinition *declared)
    {
        const QString object = info.name + u'.' + column.name;
        Tfield_item item;
        item.Name = column.name;
        const DeclaredType type = SplitDeclaredType(column.type);
        item.FieldType = type.type;
        item.Length = type.length;
        item.Decimals = type.decimals;
        item.NotNull = column.notNull;
        // The stored text of a number default on a text column wins over the declared text, so the
        // model holds what the column actually stores.
        if (column.storedDefault) {
            item.DefaultValue = *column.storedDefault;
        } else if (column.defaultText) {
            // An expression default has no model value: the field gets none and a note.
            if (const std::optional<QString> value = ModelDefault(*column.defaultText))
                item.DefaultValue = *value;
            else
                m_notes.add(QStringLiteral("Defaults the model cannot hold left out"), object);
        }
        // Hidden 2 or 3 marks a generated column; its expression survives only in the note, which
        // reads "generated: " alone when no definition was parsed.
        if (column.hidden >= 2) {
            m_notes.add(QStringLiteral("Generated columns made plain columns"), object);
            const QString expression = declared ? declared->generatedExpression : QString();
            item.Note = CutAtCharacter(QStringLiteral("generated: ") + expression, kMaxNoteChars);
        }
        // A column the parsed text does not name keeps no CHECK, and its AUTOINCREMENT and
        // collation go unnoted.
        if (!declared)
            return item;
        if (!declared->checks.isEmpty())
            item.Check = JoinedChecks(declared->checks);
        if (declared->autoincrement)
            m_notes.add(QStringLiteral("AUTOINCREMENT left out"), object);
        if (!declared->collation.isEmpty())
            m_notes.add(QStringLiteral("Collations left out"), object);
        return item;
    }

    void addIndex(BuiltTable &built, const QString &tableName, const IndexInfo &index)
    {
        if (index.origin == QLatin1String("pk"))
            return; // the field's primary key, or the unique index made for a composite one
        const QString object = tableName + u'.' + index.name;
        // An index with any expression column is dropped whole, even if its other columns are
        // plain.
        if (index.onExpression) {
            m_notes.add(QStringLiteral("Indexes on expressions left out"), object);
            return;
        }
        if (index.partial)
            m_notes.add(QStringLiteral("Partial indexes made full indexes"), object);
        if (index.descending)
            m_notes.add(QStringLiteral("Descending index columns made ascending"), object);
        // The engine's own names cannot be created: a UNIQUE constraint gets an index of ours.
        const QString name = index.origin == QLatin1String("c")
            ? index.name
            : FreshIndexName(QStringLiteral("ux_") + tableName.toLower(), m_schema.indexNames);
        // A created index keeps its name, already in indexNames, so fresh is false; an index of a
        // UNIQUE constraint is named "ux_" plus the lower-cased table name, numbered if taken.
        addIndex(built, name, index.unique, index.columns, false);
    }

    void addIndex(BuiltTable &built, const QString &name, bool unique, const QStringList &columns, bool fresh = true)
    {
        Tindex_def index;
        index.id = m_model.newId();
        index.tableId = built.table->id;
        index.unique = unique ? -1 : 0;
        // Names given here are checked against, and added to, every index name of the database.
        index.name = fresh ? FreshIndexName(name, m_schema.indexNames) : name;
        // Columns past kIndexSlots are dropped with a note; the index keeps the first kIndexSlots
        // of them.
        if (columns.size() > kIndexSlots)
            m_notes.add(QStringLiteral("Index fields past the 32nd left out"), built.table->name + u'.' + name);
        for (int i = 0; i < columns.size() && i < kIndexSlots; ++i)
            index.fieldIds[size_t(i)] = built.fieldIds.value(columns[i].toLower());
        built.table->indexes.push_back(index);
    }

    // Turns one foreign key into field pairs of the link from the parent table (master) to this
    // table (slave). Every column pair is resolved before any link is touched, so a key with one
    // unresolved column is left out whole.
    void addForeignKey(const BuiltTable &slave, const ForeignKeyInfo &key, std::vector<std::unique_ptr<Trel_def>> &links,
                       std::map<std::pair<int32_t, int32_t>, Trel_def *> &linkOf)
    {
        const QString object = slave.table->name + QStringLiteral(" -> ") + key.parent;
        const auto found = m_byName.find(key.parent.toLower());
        if (found == m_byName.end()) {
            m_notes.add(QStringLiteral("Foreign keys to tables not in the model left out"), object);
            return;
        }
        const BuiltTable &master = m_tables[found->second];
        std::vector<Tlink_pair> pairs;
        for (int i = 0; i < key.from.size(); ++i) {
            // An empty parent column means the parent's primary key at the same place: from (a, b)
            // with empty to and parent key (id, n) pairs a with id and b with n; past the key's
            // end the name is empty and looks up as 0.
            QString to = key.to.value(i);
            if (to.isEmpty())
                to = master.primaryKey.value(i);
            const int32_t masterField = master.fieldIds.value(to.toLower());
            const int32_t slaveField = slave.fieldIds.value(key.from[i].toLower());
            if (masterField == 0 || slaveField == 0) {
                m_notes.add(QStringLiteral("Foreign keys to fields not in the model left out"), object);
                return;
            }
            pairs.push_back(pair(masterField, slaveField, key, object));
        }
        // One note per key, even when both actions read as raise.
        if (ReadAsRaise(key.onUpdate) || ReadAsRaise(key.onDelete))
            m_notes.add(QStringLiteral("Foreign key rules NO ACTION and RESTRICT made \"raise exception\""), object);
        // A reference into the map, so setting link below also records it for the next key between
        // these tables.
        Trel_def *&link = linkOf[{master.table->id, slave.table->id}];
        if (!link) {
            auto made = std::make_unique<Trel_def>();
            made->id = m_model.newId();
            made->masterTableId = master.table->id;
            made->slaveTableId = slave.table->id;
            // "Orders" and "Lines" give "orders_lines"; the cut to 32 units comes before
            // lower-casing.
            made->name = CutAtCharacter(master.table->name + u'_' + slave.table->name, kMaxLinkNameChars).toLower();
            // The comment names only the first key that made the link.
            made->comment = object;
            link = made.get();
            links.push_back(std::move(made));
        }
        for (const Tlink_pair &made : pairs) {
            // Each pair goes to the slot leadingPairCount reports; once that reaches kPairSlots
            // the key's remaining pairs are dropped, while the ones already placed stay.
            const int slot = link->leadingPairCount();
            if (slot >= kPairSlots) {
                m_notes.add(QStringLiteral("Field pairs past the 32nd of a link left out"), object);
                return;
            }
            link->pairs[size_t(slot)] = made;
        }
    }

    Tlink_pair pair(int32_t masterField, int32_t slaveField, const ForeignKeyInfo &key, const QString &object)
    {
        Tlink_pair made;
        made.masterField = masterField;
        made.slaveField = slaveField;
        made.updateRule = rule(key.onUpdate, object);
        made.deleteRule = rule(key.onDelete, object);
        // A pair that raises on either event gets the engine's own foreign-key message.
        if (made.updateRule == kRuleRaise || made.deleteRule == kRuleRaise)
            made.exceptionText = QString::fromLatin1(kRestrictText);
        return made;
    }

    // An action RuleForAction does not know gives no value, which compares unequal to kRuleRaise,
    // so it is not counted here.
    static bool ReadAsRaise(const QString &action)
    {
        return RuleForAction(action) == kRuleRaise;
    }

    // Unknown action texts fall back to no action with a note.
    int rule(const QString &action, const QString &object)
    {
        if (const std::optional<int> code = RuleForAction(action))
            return *code;
        m_notes.add(QStringLiteral("Foreign key actions with no rule left as no action"), object);
        return kRuleNoAction;
    }

    Tmodel &m_model;
    SchemaInfo &m_schema;
    Notes &m_notes;
    std::vector<BuiltTable> m_tables;
    std::map<QString, size_t> m_byName;
};

} // namespace
} // namespace fromdb

// Every failure returns before model.clear, so the model is unchanged unless the result says read.
ModelFromDatabaseResult ReadModelFromDatabase(const QString &databasePath, const QString &engineLibrary, Tmodel &model)
{
    ModelFromDatabaseResult result;
    if (databasePath.trimmed().isEmpty() || !QFileInfo(databasePath).isFile()) {
        result.error = QStringLiteral("No database file %1.").arg(databasePath);
        return result;
    }
    fromdb::Notes notes;
    fromdb::SchemaInfo schema;
    try {
        SqliteConnection connection;
        connection.setDatabase(databasePath);
        connection.setDriver(engineLibrary);
        connection.setMustExist(true);
        connection.open();
        // Reading the schema must never change the file.
        connection.execute(QStringLiteral("PRAGMA query_only = 1"));
        schema = fromdb::ReadSchema(connection, notes);
    } catch (const SqliteError &error) {
        result.error = error.message();
        return result;
    }
    // No readable tables is an error; a zero-byte file gets its own wording, and any notes, such
    // as virtual tables left out, follow on new lines.
    if (schema.tables.isEmpty()) {
        result.error = QFileInfo(databasePath).size() == 0
            ? QStringLiteral("The file is empty: it holds no tables to make a model of.")
            : QStringLiteral("The database holds no tables to make a model of.");
        if (!notes.lines().isEmpty())
            result.error += QStringLiteral("\n") + notes.lines().join(u'\n');
        return result;
    }
    model.clear();
    model.setDatabaseName(DeriveDatabaseName(databasePath));
    fromdb::ModelBuilder(model, schema, notes).build();
    result.read = true;
    // The notes hold what reading the schema and what building the model each left out.
    result.notes = notes.lines();
    return result;
}

} // namespace tessaly
