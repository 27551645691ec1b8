// Small pictures drawn by code at the device pixels of every usual screen scale.
#include "widgets/DrawnGlyph.h"

#include <QPainter>

#include <cmath>

namespace {
// Whole and fractional scales as desktops offer them.
constexpr qreal kRatios[] = {1, 1.25, 1.5, 1.75, 2, 2.5, 3, 4};
} // namespace

QPixmap drawnPixmap(QSize size, qreal ratio, const GlyphPainter &draw)
{
    QPixmap pixmap(int(std::ceil(size.width() * ratio)), int(std::ceil(size.height() * ratio)));
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    draw(painter);
    return pixmap;
}

void addDrawnGlyph(QIcon &icon, QSize size, const GlyphPainter &draw, QIcon::Mode mode)
{
    for (const qreal ratio : kRatios)
        icon.addPixmap(drawnPixmap(size, ratio, draw), mode);
}
