/*
 * Builds two widgets shared by connection forms, each with the given parent and object name: an
 * editable collation box filled from a fixed list of names, and a browse tool button.
 */
#include "connection_controls.h"

#include <QComboBox>
#include <QToolButton>

namespace tessaly {
namespace {

const char *const kCollations[] = {"ASCII",   "OCTETS",  "ISO8859_1", "ISO8859_2", "ISO8859_3", "WIN1250", "WIN1251",
                                   "WIN1252", "WIN1253", "WIN1254",   "DOS437",    "DOS850",    "DOS852",  "DOS857",
                                   "DOS860",  "DOS861",  "DOS863",    "DOS865",    "DOS737",    "DOS775",  "DOS858",
                                   "DOS862",  "DOS864",  "DOS866",    "DOS869"};

} // namespace

QComboBox *MakeCollationBox(QWidget *parent, const char *objectName)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(objectName));
    box->setEditable(true);
    for (const char *name : kCollations)
        box->addItem(QString::fromLatin1(name));
    // No item is selected and the edit text is emptied, so the box starts blank; the user may pick
    // a listed name or type another.
    box->setCurrentIndex(-1);
    box->setEditText(QString());
    return box;
}

QToolButton *MakeBrowseButton(QWidget *parent, const char *objectName)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setText(QStringLiteral("..."));
    return button;
}

} // namespace tessaly
