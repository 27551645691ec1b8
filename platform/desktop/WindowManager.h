// Whether a window manager looks after the program's top-level windows.
#pragma once

#include <functional>
#include <memory>

class QObject;
class QWidget;

// True when something frames and places top-level windows: an X11 window manager that
// announces itself, or a Wayland compositor. Asked afresh at every call, since a window
// manager may start or end while the program runs.
[[nodiscard]] bool windowManagerPresent();

// Calls changed, once the window system's answer has been taken in, each time the window
// manager reports new frame extents for window. Watching ends when the returned object
// is deleted (or window goes).
[[nodiscard]] std::unique_ptr<QObject> watchFrameExtents(QWidget *window, std::function<void()> changed);
