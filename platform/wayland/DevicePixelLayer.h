// A picture shown over a Qt window on Wayland one buffer pixel to one pixel of the output,
// where Qt cannot: Qt 6.4 draws every window at a whole buffer scale (2 on an output at
// 1.5), which the compositor then resamples. The layer is a subsurface of the window's
// own with a buffer of the output's device pixels, stretched through wp_viewporter over
// the window's logical size; it takes no input, so the window below it gets every event.
#pragma once

#include <QImage>
#include <QRegion>
#include <QSize>

#include <memory>

class QWindow;

class DevicePixelLayer {
public:
    // A layer over window (shown, on Wayland) of the given device pixels; nothing where
    // the program does not run on Wayland or the compositor has no subsurfaces or
    // viewports.
    [[nodiscard]] static std::unique_ptr<DevicePixelLayer> over(QWindow *window, QSize devicePixels);
    ~DevicePixelLayer();
    DevicePixelLayer(const DevicePixelLayer &) = delete;
    DevicePixelLayer &operator=(const DevicePixelLayer &) = delete;

    // What the layer shows, RGB32 in device pixels: drawn on, then handed on by show().
    [[nodiscard]] QImage &picture();
    // Hands the parts of picture() drawn on since the last call to the compositor. The
    // layer appears with the window's next frame.
    void show(const QRegion &changed);

    struct State;

private:
    explicit DevicePixelLayer(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
};
