// What the command line's selection is shown with besides the frozen copy itself.
#pragma once

#include "platform/OutputPicture.h"

#include <QRect>
#include <vector>

struct SelectionOptions {
    // The windows on the frozen copy as they were stacked when it was taken, the top-most
    // first, in the copy's own pixels: a click takes the one under the pointer.
    std::vector<QRect> windows;
    // Where the desktop's outputs each have a scale of their own: each output's own
    // picture of its part of the frozen copy, shown on that output in place of the copy's
    // part (which may be at another scale); the rectangle taken on one is mapped back onto
    // the copy. Empty elsewhere: the copy is the screen's pixels.
    std::vector<OutputPicture> outputs;
    // The band stays after the release, to be moved and resized until it is taken.
    bool adjust = false;
    // Every move repaints the whole copy: the benchmark's measure of what drawing only
    // the changed parts saves.
    bool redrawWhole = false;
};
