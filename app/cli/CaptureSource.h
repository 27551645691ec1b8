// What the command line captures from the desktop: a monitor or all of them, a
// rectangle of it, a window, or a rectangle the user drags on a frozen copy, with the
// pointer drawn in when asked.
#pragma once

#include "app/cli/CommandLine.h"
#include "core/Bitmap.h"
#include "platform/Desktop.h"

#include <QRect>
#include <functional>
#include <optional>
#include <vector>

// Shows frozen full-screen on the monitor at monitor (or each of outputs on its own
// output, Desktop::grabFrozen) and returns the rectangle the user drags on it, or the
// window of windows (top-most first) clicked, in frozen's pixels, or nothing when the
// user cancels. area is the same monitor in the desktop's own pixels (logical ones on a
// scaled Wayland layout), where monitor is in frozen's.
using AreaSelector = std::function<std::optional<QRect>(const Bitmap &frozen, const QRect &monitor,
                                                        const std::vector<QRect> &windows, const QRect &area,
                                                        const std::vector<OutputPicture> &outputs)>;

// A rectangle of frozen's pixels, frozen being a copy of area, in the desktop's own
// pixels: where the copy has more pixels than the desktop (a scaled layout), it is grown
// to the desktop's whole pixels it touches.
[[nodiscard]] QRect onTheDesktop(const QRect &chosen, QSize frozen, const QRect &area);

// The cut of area out of a frozen copy into depth (core/BitmapCut.h). Throws Failure.
using AreaCut = std::function<Bitmap(const Bitmap &frozen, const QRect &area, int depth)>;

// The capture the request asks for, taken now, the area dragged cut out by cut. Throws
// Failure; a cancelled selection throws SelectionCancelled. Where the picture is the grab itself (no pointer drawn in,
// no area dragged on it), arrived, when given, is told of its rows as they come in
// (Desktop::grabInBands); it is never told of a picture changed afterwards.
[[nodiscard]] Bitmap captureFromDesktop(Desktop &desktop, const CaptureRequest &request, const AreaSelector &select,
                                        const AreaCut &cut, const Desktop::RowsArrived &arrived = {});

// The rectangle of the desktop the request reads where its picture is the screen's
// pixels of a monitor or a part of one, taken as they are (no window, pointer or
// selection); nothing otherwise. Throws Failure as captureFromDesktop() does.
[[nodiscard]] std::optional<QRect> plainArea(Desktop &desktop, const CaptureRequest &request);

struct SelectionCancelled {};
