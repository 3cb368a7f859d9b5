/*
 * Runs the index dialog modally, copying the index into it and copying back only when OK is
 * accepted.
 */
#include "index_editor.h"

#include "index_editor_dialog.h"

namespace tessaly {

bool EditIndex(QWidget *owner, const Ttable &table, Tindex_def &index)
{
    TfIndexDef dialog(owner);
    dialog.load(table, index);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.store(index);
    return true;
}

} // namespace tessaly
