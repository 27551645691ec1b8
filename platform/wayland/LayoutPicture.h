// A picture of a part of a Wayland desktop's logical layout, composed from the outputs'
// own copies as grim composes it: at the greatest scale of the outputs it touches, each
// output's buffer placed and scaled onto its logical rectangle.
#pragma once

#include "core/Pixels.h"

#include <QRect>

#include <vector>

// One output's copy and where it lies.
struct PlacedCopy {
    QRect logical;          // on the layout
    int transform = 0;      // wl_output.transform
    bool yInverted = false; // rows bottom to top
    Pixels pixels;          // the buffer, RGB32
};

// The scale a picture of area is taken at: the greatest of the outputs (their device
// pixels per logical pixel) whose rectangles meet it; 1 when none does.
[[nodiscard]] double layoutPictureScale(const std::vector<QRect> &logical, const std::vector<double> &scales,
                                        const QRect &area);

// The size of a picture of area at scale, as grim sizes it (each side cut down to whole
// pixels).
[[nodiscard]] QSize layoutPictureSize(const QRect &area, double scale);

// The picture of area (in logical pixels) at scale, RGB32; what no output covers is
// black. An output that lies on the picture at its own scale, upright and on whole
// pixels, gives its buffer's pixels as they are.
[[nodiscard]] Pixels composeLayout(const std::vector<PlacedCopy> &copies, const QRect &area, double scale);
