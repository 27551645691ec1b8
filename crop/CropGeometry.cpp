// Rectangles of an area selection.
#include "crop/CropGeometry.h"

#include <algorithm>

TRect orderedRect(QPoint a, QPoint b)
{
    // Each axis is ordered on its own, so the result may take Left from one point and Top from the
    // other.
    return {std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()),
            std::max(a.y(), b.y())};
}

QSize rectSize(const TRect &r) { return QSize(r.Right - r.Left, r.Bottom - r.Top); }

bool drawnBackwards(const TRect &band) { return band.Left > band.Right || band.Top > band.Bottom; }

QRect bandPixels(const TRect &band)
{
    // A drag from (10, 8) to (4, 12) gives x 4, y 8, width 6 and height 4.
    const TRect o = orderedRect(QPoint(band.Left, band.Top), QPoint(band.Right, band.Bottom));
    return QRect(o.Left, o.Top, o.Right - o.Left, o.Bottom - o.Top);
}
