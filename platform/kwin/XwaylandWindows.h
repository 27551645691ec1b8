// XWayland's X windows as KWin knows them: KWin takes an X window by the id of a window
// it manages (the client's own, the one with WM_STATE), never by the id of a window
// inside one or of the windows it puts around one (its frame and the window within that).
#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>

// The window the window manager manages that window on the X server display (DISPLAY
// when empty) belongs to: the window itself, the one it lies inside, or the one inside
// the frame it is; nothing when the server cannot be reached or holds no such window.
[[nodiscard]] std::optional<quint32> managedXWindowOf(quint32 window, const QByteArray &display = {});
