#include "link_editor.h"

#include "link_editor_dialog.h"
#include "rel_def.h"

namespace tessaly {

bool EditLink(QWidget *owner, Tmodel &model, Trel_def &link)
{
    // Cancel leaves even the snapshot as it was, so a cancelled look at a
    // link read from a file changes nothing at all.
    const Trel_snapshot before = link.snapshot;
    link.takeSnapshot();
    Tfrefitem editor(owner, model, link);
    if (editor.exec() == QDialog::Accepted)
        return true;
    link.restoreSnapshot();
    link.snapshot = before;
    return false;
}

} // namespace tessaly
