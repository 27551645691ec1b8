// Placing a window's outer rectangle on a screen rectangle, and the device pixel under a
// point.
#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QtMath>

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

// The device pixel under a point given in a widget's scaled coordinates (a mouse event's
// position), for a picture shown there 1:1 in device pixels at ratio device pixels per
// scaled one: the pixel whose square holds the point.
[[nodiscard]] inline QPoint devicePixelAt(const QPointF &position, qreal ratio)
{
    const QPointF p = position * ratio;
    return {qFloor(p.x()), qFloor(p.y())};
}

// Where a window of the given outer size stands when asked to stand at wanted within
// area: there where it fits, otherwise moved in just far enough that no edge leaves the
// area; one larger than the area stands at the area's left or top edge.
[[nodiscard]] constexpr QPoint keptWithin(const QRect &area, QPoint wanted, const QSize &outer)
{
    const auto kept = [](int at, int start, int length, int size) {
        const int last = start + length - size;
        return at > last ? (last > start ? last : start) : (at < start ? start : at);
    };
    return {kept(wanted.x(), area.x(), area.width(), outer.width()),
            kept(wanted.y(), area.y(), area.height(), outer.height())};
}
