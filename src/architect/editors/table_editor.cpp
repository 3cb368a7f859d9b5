#include "table_editor.h"

#include "model.h"
#include "platform/prompt_service.h"

namespace tessaly {

// Placeholder until the table editor lands: the name is asked in a prompt and
// a table without fields gets a key column, so that its script runs.
bool EditTable(QWidget *, Tmodel &model, Ttable &table, int)
{
    for (;;) {
        const auto answer =
            Prompts().inputText(QStringLiteral("Table properties"), QStringLiteral("Table name:"), table.name);
        if (!answer)
            return false;
        const QString name = answer->trimmed();
        if (name.isEmpty())
            continue;
        if (model.nameTaken(name, table.id)) {
            Prompts().info(QStringLiteral("Table \"%1\" already exists!").arg(name), QStringLiteral("Enter another name."),
                           QStringLiteral("Info"));
            continue;
        }
        table.name = name;
        if (table.comment.trimmed().isEmpty())
            table.comment = name.toLower();
        if (table.fields.empty()) {
            Tfield_item key;
            key.Name = QStringLiteral("ID");
            key.FieldType = QString::fromLatin1(kNewFieldType);
            key.NotNull = true;
            key.PrimaryKey = true;
            table.fields.push_back({model.newId(), key});
        }
        return true;
    }
}

} // namespace tessaly
