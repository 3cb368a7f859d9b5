#include "create_db_dialog.h"

namespace tessaly {

// Placeholder until the dialog lands.
CreateDbResult CreateDatabase(QWidget *, const QString &, QsciScintilla *)
{
    return {};
}

} // namespace tessaly
