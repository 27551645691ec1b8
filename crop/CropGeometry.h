// Rectangles of an area selection: ordering the corners, the crop's size, the drag
// direction and the pixels a band covers (the cut itself is cutOut(), core/Bitmap.h).
#pragma once

#include "crop/AreaSelection.h"

#include <QPoint>
#include <QRect>
#include <QSize>

// The rectangle between two corners, ordered so that Left <= Right and Top <= Bottom.
[[nodiscard]] TRect orderedRect(QPoint a, QPoint b);

// Width Right - Left and height Bottom - Top: Right and Bottom are exclusive.
[[nodiscard]] QSize rectSize(const TRect &r);

// True when the band was dragged to the left or upwards of its press point. A band that
// has not moved (equal coordinates) counts as drawn the right way.
[[nodiscard]] bool drawnBackwards(const TRect &band);

// The pixels a band covers, whichever way it was dragged: corners ordered, Right and
// Bottom exclusive. Each band gives its own rectangle, so drawing it twice pairs up.
[[nodiscard]] QRect bandPixels(const TRect &band);

