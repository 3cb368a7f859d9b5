#include "comment_editor.h"

#include "comment.h"
#include "platform/prompt_service.h"

namespace tessaly {

// Placeholder until the comment dialog lands: the text is asked in a prompt.
bool EditComment(QWidget *, Tcomment &comment)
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

} // namespace tessaly
