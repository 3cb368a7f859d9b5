/*
 * Opens the comment dialog over the note it edits: the note's scene position is mapped through the
 * canvas to screen coordinates for the dialog's top-left corner. The comment is then loaded into
 * the dialog and written back only when the dialog is accepted.
 */
#include "comment_editor.h"

#include "comment_editor_dialog.h"
#include "model_canvas.h"

#include <QGraphicsObject>
#include <QPoint>

#include <optional>

namespace tessaly {
namespace {

// The note's place on the screen, when the owner's canvas shows it.
std::optional<QPoint> NoteScreenPos(QWidget *owner, const Tcomment &comment)
{
    const auto *canvas = owner ? owner->findChild<ModelCanvas *>(QStringLiteral("ScrollBox")) : nullptr;
    const QGraphicsObject *note = canvas ? canvas->noteOf(&comment) : nullptr;
    if (!note)
        return std::nullopt;
    return canvas->viewport()->mapToGlobal(canvas->mapFromScene(note->scenePos()));
}

} // namespace

bool EditComment(QWidget *owner, Tcomment &comment)
{
    TfComment dialog(owner);
    if (const std::optional<QPoint> at = NoteScreenPos(owner, comment))
        dialog.move(*at);
    dialog.load(comment);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.store(comment);
    return true;
}

} // namespace tessaly
