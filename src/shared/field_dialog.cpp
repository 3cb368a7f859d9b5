#include "field_dialog.h"

namespace tessaly {

bool EditField(QWidget *parent, bool requireChange, Tfield_item &item)
{
    Q_UNUSED(parent);
    Q_UNUSED(requireChange);
    Q_UNUSED(item);
    return false;
}

} // namespace tessaly
