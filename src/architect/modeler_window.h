#pragma once

#include "tool_main_window.h"

namespace tessaly {

// The architect's only top-level window: the modeler, holding the canvas.
class TfModelerWin final : public ToolMainWindow {
    Q_OBJECT

public:
    TfModelerWin(Handle host, int32_t toolCode);
    ~TfModelerWin() override;

    // The open modeler window, remembered from its first activation until it
    // is destroyed; 0 when there is none.
    static Handle remembered();
    static void forget();

protected:
    bool mayClose() override;
    int suiteKind() const override { return suite::kArchitectWindow; }
    void changeEvent(QEvent *event) override;
};

} // namespace tessaly
