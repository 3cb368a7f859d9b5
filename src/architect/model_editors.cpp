#include "model_editors.h"

#include "model.h"
#include "platform/prompt_service.h"

namespace tessaly {
namespace {

// Until the full table, link and comment dialogs exist: the table's name and a
// note's text are asked in a one-line prompt, and a link is confirmed as it is.
class BuiltInEditors final : public ModelEditors {
public:
    bool editTable(QWidget *, Tmodel &model, Ttable &table, int) override
    {
        for (;;) {
            const auto answer = Prompts().inputText(QStringLiteral("Table properties"),
                                                    QStringLiteral("Table name:"), table.name);
            if (!answer)
                return false;
            const QString name = answer->trimmed();
            if (name.isEmpty())
                continue;
            if (model.nameTaken(name, table.id)) {
                Prompts().info(QStringLiteral("Table \"%1\" already exists!").arg(name),
                               QStringLiteral("Enter another name."), QStringLiteral("Info"));
                continue;
            }
            apply(model, table, name);
            return true;
        }
    }

    bool editLink(QWidget *, Tmodel &, Trel_def &) override { return true; }

    bool editComment(QWidget *, Tcomment &comment) override
    {
        QString shown = comment.text;
        shown.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        const auto answer =
            Prompts().inputText(QStringLiteral("Comment properties"), QStringLiteral("Comment text:"), shown);
        if (!answer)
            return false;
        comment.text = *answer;
        return true;
    }

private:
    // A table needs one column to be created: a new one gets a key column.
    static void apply(Tmodel &model, Ttable &table, const QString &name)
    {
        table.name = name;
        if (table.comment.trimmed().isEmpty())
            table.comment = name.toLower();
        if (!table.fields.empty())
            return;
        Tfield_item key;
        key.Name = QStringLiteral("ID");
        key.FieldType = QString::fromLatin1(kNewFieldType);
        key.NotNull = true;
        key.PrimaryKey = true;
        table.fields.push_back({model.newId(), key});
    }
};

ModelEditors *g_installed = nullptr;

} // namespace

ModelEditors &Editors()
{
    static BuiltInEditors builtIn;
    return g_installed ? *g_installed : builtIn;
}

void InstallModelEditors(ModelEditors *editors)
{
    g_installed = editors;
}

} // namespace tessaly
