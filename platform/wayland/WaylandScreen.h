// The primary output of a Wayland compositor that copies its outputs, as the window's
// screen.
#pragma once

#include "platform/Platform.h"
#include "platform/wayland/CompositorDesktop.h"

#include <memory>

// The primary output (the first the compositor announces), at its own device pixels, read
// through the desktop the Wayland module made.
class WaylandScreen final : public Screen {
public:
    explicit WaylandScreen(std::unique_ptr<CompositorDesktop> desktop);
    QSize size() override;
    int depth() override { return 24; }
    void grab(Bitmap &target) override;
    void waitUntilGone(QWindow *window) override;

private:
    std::unique_ptr<CompositorDesktop> m_desktop;
};
