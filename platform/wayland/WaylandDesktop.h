// The Wayland desktop read through the compositor's own capture route: the whole
// desktop for the command line (outputs on the logical layout, any part of it at the
// scale grim takes it, windows through the compositor's IPC, the pointer drawn in by the
// compositor), and the primary output the window's screen shows (WaylandScreen.h). Part
// of the Wayland module; the rest of the program holds it as a CompositorDesktop.
#pragma once

#include "platform/wayland/CompositorDesktop.h"
#include "platform/wayland/CompositorCapture.h"
#include "platform/wayland/CompositorWindows.h"

#include <memory>

// The picture of area (logical pixels, on the layout) at the greatest scale of the
// outputs it touches, the pointer drawn in when withPointer. Throws Failure.
[[nodiscard]] Pixels captureLayout(CompositorCapture &capture, const QRect &area, bool withPointer);
// As captureLayout, and each output's own picture of its part of area (at its own scale,
// upright), composed from the same copies.
[[nodiscard]] Pixels captureLayoutAndOutputs(CompositorCapture &capture, const QRect &area, bool withPointer,
                                             std::vector<OutputPicture> &outputs);

// Rectangles are in the layout's logical pixels, moved so that the layout's top-left
// corner is at 0, 0; pictures are in device pixels (Desktop::grab).
class WaylandDesktop final : public CompositorDesktop {
public:
    WaylandDesktop(std::unique_ptr<CompositorCapture> capture, std::unique_ptr<CompositorWindows> windows);
    QRect wholeRect() override;
    std::vector<Monitor> monitors() override;
    Bitmap grab(const QRect &area) override;
    Bitmap grabWithPointer(const QRect &area) override;
    Bitmap grabFrozen(const QRect &area, bool withPointer, std::vector<OutputPicture> &outputs) override;
    QRect windowRect(quint32 window, WindowFrame frame) override;
    std::vector<QRect> windowsTopFirst(WindowFrame frame) override;
    quint32 activeWindow() override;
    void drawPointer(Pixels &picture, QPoint origin) override;
    std::optional<QString> pointerProblem() const override { return std::nullopt; }
    bool keepsWindowsToItself() const override { return !m_windows; }
    std::optional<Bitmap> pickInteractively() override { return std::nullopt; }
    QString protocolName() const override;
    QSize primarySize() override;
    Pixels grabPrimary() override;

private:
    QPoint layoutOrigin();
    Bitmap grabArea(const QRect &area, bool withPointer);

    std::unique_ptr<CompositorCapture> m_capture;
    std::unique_ptr<CompositorWindows> m_windows;
};
