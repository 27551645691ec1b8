// Where one output's own picture lies on the selection's frozen copy of the layout, where
// the outputs have scales of their own: a rectangle dragged on the picture (in the
// output's device pixels) is taken from the copy at the copy's scale.
#pragma once

#include "platform/SelectionOptions.h"

#include <QPointF>
#include <QRect>
#include <QSize>

struct FrozenPlacement {
    QPointF origin;  // the picture's top-left corner, in the copy's pixels
    qreal factor = 1; // the copy's pixels per pixel of the picture

    // The picture of logical (pictureWidth device pixels across) on a copy of covered, at
    // copyScale pixels a logical pixel; both rectangles on the layout.
    [[nodiscard]] static FrozenPlacement of(const QRect &logical, int pictureWidth, const QRect &covered,
                                            qreal copyScale);
    // A rectangle of the picture's pixels in the copy's, and back, each edge rounded.
    [[nodiscard]] QRect onCopy(const QRect &r) const;
    [[nodiscard]] QRect onPicture(const QRect &r) const;
};

// A screen's rectangle (Qt's geometry, drawn at ratio) in device pixels, as the frozen
// copy of its monitor is given.
[[nodiscard]] QRect screenDevicePixels(const QRect &geometry, qreal ratio, ScreenPixels pixels);
// The size of a window full-screen on that screen, in the window's own (scaled) pixels.
[[nodiscard]] QSize fullScreenSize(const QRect &geometry, qreal ratio, ScreenPixels pixels);
