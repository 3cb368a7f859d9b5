#include "link_editor.h"

namespace tessaly {

// Placeholder until the link editor lands: the link is confirmed as it is.
bool EditLink(QWidget *, Tmodel &, Trel_def &)
{
    return true;
}

} // namespace tessaly
