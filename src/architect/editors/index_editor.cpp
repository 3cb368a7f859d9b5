#include "index_editor.h"

namespace tessaly {

// Placeholder until the index editor lands.
bool EditIndex(QWidget *, const Ttable &, Tindex_def &)
{
    return false;
}

} // namespace tessaly
