// What the command line's selection is shown with besides the frozen copy itself.
#pragma once

#include "platform/OutputPicture.h"

#include <QRect>
#include <vector>

// How the desktop's rectangles of its screens (Qt's geometry) stand to the screens' device
// pixels: scaled by each screen's device pixel ratio, on a logical layout; or the same, on
// a layout of the screens' own pixels (GNOME Shell's physical one), where a screen that
// draws at 2 has as much of the layout as it has pixels, and a window full-screen on it is
// half that size in its own scaled pixels.
enum class ScreenPixels { Scaled, Laid };

struct SelectionOptions {
    // The windows on the frozen copy as they were stacked when it was taken, the top-most
    // first, in the copy's own pixels: a click takes the one under the pointer.
    std::vector<QRect> windows;
    // Where the desktop's outputs each have a scale of their own: each output's own
    // picture of its part of the frozen copy, shown on that output in place of the copy's
    // part (which may be at another scale); the rectangle taken on one is mapped back onto
    // the copy. Empty elsewhere: the copy is the screen's pixels.
    std::vector<OutputPicture> outputs;
    // How the screens' device pixels, which the copy is in, are had from Qt's rectangles.
    ScreenPixels screenPixels = ScreenPixels::Scaled;
    // The band stays after the release, to be moved and resized until it is taken.
    bool adjust = false;
    // Every move repaints the whole copy: the benchmark's measure of what drawing only
    // the changed parts saves.
    bool redrawWhole = false;
};
