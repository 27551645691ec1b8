// The cut of a part of a bitmap, byte for byte where the layouts agree.
#include "core/BitmapCut.h"

#include "core/PixelsImage.h"

#include <QPainter>

#include <algorithm>

Bitmap cutOut(const Bitmap &source, const QRect &area, int depth)
{
    Bitmap target = makeUnfilledBitmap(area.width(), area.height(), depth);
    if (target.isEmpty())
        return target;
    Pixels &dst = target.pixels;
    // A palette bitmap cut at its own depth keeps its own palette.
    if (depth == source.depth && dst.format() == source.pixels.format() && dst.format() == PixelFormat::Indexed8)
        dst.setColorTable(source.pixels.colorTable());
    const QRect inside = area & source.pixels.rect();
    if (inside != area)
        fillWhite(target);
    if (inside.isEmpty())
        return target;
    const QPoint at = inside.topLeft() - area.topLeft();
    if (dst.format() == source.pixels.format() && dst.colorTable() == source.pixels.colorTable() && dst.depth() >= 8) {
        // Rows are copied byte for byte.
        const int bytesPerPixel = dst.depth() / 8;
        for (int row = 0; row < inside.height(); ++row)
            std::copy_n(source.pixels.constScanLine(inside.top() + row) + inside.left() * bytesPerPixel,
                        inside.width() * bytesPerPixel, dst.scanLine(at.y() + row) + at.x() * bytesPerPixel);
        return target;
    }
    // Different layouts: through 32 bits, then back into the target's own format.
    const QImage from = imageOf(source.pixels);
    paintOn(dst, [&](QImage &work) {
        QPainter p(&work);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(at, from, inside);
    });
    return target;
}
