// Where one output's own picture lies on the selection's frozen copy.
#include "crop/FrozenPlacement.h"

#include <QtGlobal>

FrozenPlacement FrozenPlacement::of(const QRect &logical, int pictureWidth, const QRect &covered, qreal copyScale)
{
    FrozenPlacement placement;
    // The offset on the layout is in logical pixels and is scaled to the copy's. With covered
    // starting at (0, 0) and copyScale 1.5, an output at (1920, 0) has its origin at (2880, 0).
    placement.origin = QPointF(logical.topLeft() - covered.topLeft()) * copyScale;
    // An output 1280 logical pixels wide with a picture 2560 across gives 1.5 * 1280 / 2560 =
    // 0.75. An empty picture gets 1, which avoids dividing by zero.
    placement.factor = pictureWidth > 0 ? copyScale * logical.width() / pictureWidth : 1;
    return placement;
}

QRect FrozenPlacement::onCopy(const QRect &r) const
{
    // Edges are rounded, not widths, so rectangles that touch on the picture still touch on the
    // copy.
    const auto at = [this](qreal x, qreal from) { return qRound(from + x * factor); };
    const int left = at(r.x(), origin.x()), top = at(r.y(), origin.y());
    return QRect(left, top, at(r.x() + r.width(), origin.x()) - left, at(r.y() + r.height(), origin.y()) - top);
}

QRect FrozenPlacement::onPicture(const QRect &r) const
{
    // The inverse of onCopy(); it divides by factor, which must not be 0.
    const auto at = [this](qreal x, qreal from) { return qRound((x - from) / factor); };
    const int left = at(r.x(), origin.x()), top = at(r.y(), origin.y());
    return QRect(left, top, at(r.x() + r.width(), origin.x()) - left, at(r.y() + r.height(), origin.y()) - top);
}

QRect screenDevicePixels(const QRect &geometry, qreal ratio, ScreenPixels pixels)
{
    // Laid geometry is already in device pixels; only scaled geometry is multiplied by ratio.
    if (pixels == ScreenPixels::Laid)
        return geometry;
    return QRect(qRound(geometry.x() * ratio), qRound(geometry.y() * ratio), qRound(geometry.width() * ratio),
                 qRound(geometry.height() * ratio));
}

QSize fullScreenSize(const QRect &geometry, qreal ratio, ScreenPixels pixels)
{
    // Scaled geometry is already in the window's own pixels. Otherwise it is divided: 2560 at
    // ratio 2 gives 1280.
    if (pixels == ScreenPixels::Scaled || ratio <= 0)
        return geometry.size();
    return QSize(qRound(geometry.width() / ratio), qRound(geometry.height() / ratio));
}
