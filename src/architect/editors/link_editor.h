#pragma once

class QWidget;

namespace tessaly {

class Tmodel;
class Trel_def;

// The link editor: master and slave table, the pairs of fields with their
// rules, name and comment. True for OK; after Cancel the link is as it was.
bool EditLink(QWidget *owner, Tmodel &model, Trel_def &link);

} // namespace tessaly
