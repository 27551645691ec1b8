// Where the windows of a Wayland desktop stand, asked of the compositor over its own IPC:
// sway's ($SWAYSOCK, get_tree) and Hyprland's ($HYPRLAND_INSTANCE_SIGNATURE).
#pragma once

#include <QJsonObject>
#include <QProcessEnvironment>
#include <QRect>

#include <memory>
#include <vector>

class CompositorWindows {
public:
    virtual ~CompositorWindows() = default;
    // The window's rectangle on the layout, in logical pixels, with its border and title
    // bar, or without them (the program's own surface). Throws Failure when there is no
    // such window or the compositor does not answer.
    virtual QRect windowRect(quint32 window, bool withFrame) = 0;
    // The focused window. Throws Failure when none has the focus.
    virtual quint32 activeWindow() = 0;
    // The windows shown now, the top-most first, each as windowRect() gives it. Empty
    // where the compositor does not say how they are stacked.
    virtual std::vector<QRect> windowsTopFirst(bool withFrame) = 0;
    // Gives the keyboard to a window of the process pid, unless one of its windows has it
    // already; true once one has it. False where the compositor has no such window yet,
    // or cannot be asked to focus one.
    virtual bool focusWindowOf(qint64 /*pid*/) { return false; }
};

// The views sway's tree (its get_tree answer) shows on its outputs, the top-most first,
// each as windowRect() gives it: fullscreen ones, then the floating ones (the last of a
// workspace's list on top), then the tiled ones, which do not overlap.
[[nodiscard]] std::vector<QRect> swayViewsTopFirst(const QJsonObject &tree, bool withFrame);

// The IPC of the compositor the environment names, or nothing.
[[nodiscard]] std::unique_ptr<CompositorWindows> compositorWindows(const QProcessEnvironment &environment);
