// Placeholder bodies: the dialog lands with the import dialog.
#include "import_dialog.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QVBoxLayout>

namespace tessaly::import {

ImportDialog::ImportDialog(int item, ImportChannel channel, QWidget *parent)
    : QDialog(parent), m_item(item), m_channel(std::move(channel))
{
    auto *layout = new QVBoxLayout(this);
    m_fieldsLayout = new QGridLayout;
    layout->addLayout(m_fieldsLayout);
}

ImportDialog::~ImportDialog() = default;

void ImportDialog::start()
{
    setUpSource();
    updateState();
}

void ImportDialog::updateState() { applySourceState(m_connected); }
void ImportDialog::setEnabledLook(QWidget *widget, bool enabled) { widget->setEnabled(enabled); }
void ImportDialog::onConnect() {}
void ImportDialog::onDisconnect() {}
void ImportDialog::onTableSelected() {}
void ImportDialog::onStructureChoice() {}
void ImportDialog::onGo() {}
void ImportDialog::closeSource(bool) {}
void ImportDialog::closeEvent(QCloseEvent *event) { QDialog::closeEvent(event); }
void ImportDialog::done(int result) { QDialog::done(result); }
void ImportDialog::buildCommonControls() {}

} // namespace tessaly::import
