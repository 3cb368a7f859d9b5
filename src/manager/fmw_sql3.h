#pragma once

#include "tool_main_window.h"

#include <QStringList>

class QMenu;

namespace tessaly {

// The main window of the database manager: one per call of the plug-in's
// window export, each with its own database connection.
class TfSQL3Window final : public ToolMainWindow {
    Q_OBJECT

public:
    TfSQL3Window(Handle host, int32_t toolCode);
    ~TfSQL3Window() override;

    // The import items the launcher found, as captions in its order.
    const QStringList &importItems() const { return m_importItems; }
    void buildImportEntries();
    void updateActions();
    void showConnectPanel();

protected:
    bool mayClose() override;
    int suiteKind() const override { return suite::kManagerWindow; }
    intptr_t suiteMessage(int operation, intptr_t argument) override;

private:
    QMenu *m_importMenu = nullptr;
    QStringList m_importItems;
};

} // namespace tessaly
