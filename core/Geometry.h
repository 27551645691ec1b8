// Placing a window's outer rectangle on a screen rectangle.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Where a window of the given outer size stands when centred across area, with
// 1 / aboveShare of the leftover height above it (2: centred). Never above or left of
// the area's origin.
[[nodiscard]] constexpr QPoint centredIn(const QRect &area, const QSize &outer, int aboveShare = 2)
{
    const int spareW = area.width() - outer.width();
    const int spareH = area.height() - outer.height();
    return {area.x() + (spareW > 0 ? spareW / 2 : 0),
            area.y() + (spareH > 0 ? spareH / aboveShare : 0)};
}
