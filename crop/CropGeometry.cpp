// Rectangles of an area selection and the block copy of the cut.
#include "crop/CropGeometry.h"

#include <QPainter>
#include <algorithm>

TRect orderedRect(QPoint a, QPoint b)
{
    return {std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()),
            std::max(a.y(), b.y())};
}

QSize rectSize(const TRect &r) { return QSize(r.Right - r.Left, r.Bottom - r.Top); }

bool drawnBackwards(const TRect &band) { return band.Left > band.Right || band.Top > band.Bottom; }

QRect bandPixels(const TRect &band)
{
    const TRect o = orderedRect(QPoint(band.Left, band.Top), QPoint(band.Right, band.Bottom));
    return QRect(o.Left, o.Top, o.Right - o.Left, o.Bottom - o.Top);
}

void copyBlock(Bitmap &target, const Bitmap &source, const TRect &from)
{
    if (target.isEmpty() || source.isEmpty())
        return;
    const QRect block(from.Left, from.Top, target.width(), target.height());
    const QRect inside = block & source.pixels.rect();
    if (inside.isEmpty())
        return;
    const QPoint at = inside.topLeft() - block.topLeft();
    QImage &dst = target.pixels;
    if (dst.format() == source.pixels.format() && dst.colorTable() == source.pixels.colorTable()
        && dst.depth() >= 8) {
        // Same layout: rows are copied byte for byte.
        const int bytesPerPixel = dst.depth() / 8;
        for (int row = 0; row < inside.height(); ++row)
            std::copy_n(source.pixels.constScanLine(inside.top() + row) + inside.left() * bytesPerPixel,
                        inside.width() * bytesPerPixel,
                        dst.scanLine(at.y() + row) + at.x() * bytesPerPixel);
        return;
    }
    // Different layouts: through 32 bits, then back into the target's own format.
    paintOn(dst, [&](QImage &work) {
        QPainter p(&work);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(at, source.pixels, inside);
    });
}
