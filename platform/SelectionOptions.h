// What the command line's selection is shown with besides the frozen copy itself.
#pragma once

#include <QRect>
#include <vector>

struct SelectionOptions {
    // The windows on the frozen copy as they were stacked when it was taken, the top-most
    // first, in the copy's own pixels: a click takes the one under the pointer.
    std::vector<QRect> windows;
    // The band stays after the release, to be moved and resized until it is taken.
    bool adjust = false;
    // Every move repaints the whole copy: the benchmark's measure of what drawing only
    // the changed parts saves.
    bool redrawWhole = false;
};
