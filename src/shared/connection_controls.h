#pragma once

class QComboBox;
class QToolButton;
class QWidget;

namespace tessaly {

// Controls that every form naming a database file and its engine shares.

// The editable collation choice, empty at start, offering the usual names.
QComboBox *MakeCollationBox(QWidget *parent, const char *objectName);
// The "..." button beside a file box.
QToolButton *MakeBrowseButton(QWidget *parent, const char *objectName);

} // namespace tessaly
