#pragma once

class QWidget;

namespace tessaly {

class Tcomment;
class Tmodel;
class Trel_def;
class Ttable;

// The dialogs the modeler opens on model objects. Each answers true for OK;
// after Cancel the object is as it was. Tests install scripted editors.
class ModelEditors {
public:
    virtual ~ModelEditors() = default;

    // page: 0 fields, 1 indexes, 2 links, 3 initial data.
    virtual bool editTable(QWidget *owner, Tmodel &model, Ttable &table, int page) = 0;
    virtual bool editLink(QWidget *owner, Tmodel &model, Trel_def &link) = 0;
    virtual bool editComment(QWidget *owner, Tcomment &comment) = 0;
};

// The editors in force: the installed ones, else the built-in ones.
ModelEditors &Editors();
// The caller keeps ownership; nullptr restores the built-in editors.
void InstallModelEditors(ModelEditors *editors);

} // namespace tessaly
