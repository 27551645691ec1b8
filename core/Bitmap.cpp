// Construction of bitmaps in each supported depth, and the cut of a part of one.
#include "core/Bitmap.h"

#include <QPainter>

#include <algorithm>

QImage::Format formatForDepth(int depth)
{
    switch (depth) {
    case 1: return QImage::Format_Mono;
    case 4:
    case 8: return QImage::Format_Indexed8;
    case 16: return QImage::Format_RGB555;
    default: return QImage::Format_RGB32;
    }
}

namespace {
// The palette a palette bitmap starts with: the 16 standard colours, then a colour
// cube and a grey ramp for 8 bits.
QVector<QRgb> standardPalette(int depth)
{
    if (depth == 1)
        return {qRgb(0, 0, 0), qRgb(255, 255, 255)};
    static const QRgb vga16[16] = {
        qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
        qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
        qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
        qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
    QVector<QRgb> table(vga16, vga16 + 16);
    if (depth == 4)
        return table;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                table.append(qRgb(r * 51, g * 51, b * 51));
    while (table.size() < 256) {
        const int v = int(table.size() - 232) * 10 + 8;
        table.append(qRgb(v, v, v));
    }
    return table;
}
} // namespace

Bitmap makeUnfilledBitmap(int width, int height, int depth)
{
    Bitmap b;
    b.depth = depth;
    if (width <= 0 || height <= 0)
        return b;
    b.pixels = QImage(width, height, formatForDepth(depth));
    if (depth <= 8)
        b.pixels.setColorTable(standardPalette(depth));
    return b;
}

void fillWhite(Bitmap &bitmap)
{
    if (bitmap.pixels.isNull())
        return;
    if (bitmap.pixels.format() == QImage::Format_Mono || bitmap.pixels.format() == QImage::Format_Indexed8)
        bitmap.pixels.fill(int(bitmap.pixels.colorTable().indexOf(qRgb(255, 255, 255))));
    else
        bitmap.pixels.fill(Qt::white);
}

Bitmap makeBitmap(int width, int height, int depth)
{
    Bitmap b = makeUnfilledBitmap(width, height, depth);
    fillWhite(b);
    return b;
}

void paintOn(QImage &pixels, const std::function<void(QImage &work)> &draw)
{
    const QImage::Format format = pixels.format();
    if (format != QImage::Format_Mono && format != QImage::Format_MonoLSB
        && format != QImage::Format_Indexed8) {
        draw(pixels);
        return;
    }
    QImage work = pixels.convertToFormat(QImage::Format_RGB32);
    draw(work);
    pixels = work.convertToFormat(format, pixels.colorTable());
}

Bitmap cutOut(const Bitmap &source, const QRect &area, int depth)
{
    Bitmap target = makeUnfilledBitmap(area.width(), area.height(), depth);
    if (target.isEmpty())
        return target;
    QImage &dst = target.pixels;
    // A palette bitmap cut at its own depth keeps its own palette.
    if (depth == source.depth && dst.format() == source.pixels.format() && dst.format() == QImage::Format_Indexed8)
        dst.setColorTable(source.pixels.colorTable());
    const QRect inside = area & source.pixels.rect();
    if (inside != area)
        fillWhite(target);
    if (inside.isEmpty())
        return target;
    const QPoint at = inside.topLeft() - area.topLeft();
    if (dst.format() == source.pixels.format() && dst.colorTable() == source.pixels.colorTable()
        && dst.depth() >= 8) {
        // Rows are copied byte for byte.
        const int bytesPerPixel = dst.depth() / 8;
        for (int row = 0; row < inside.height(); ++row)
            std::copy_n(source.pixels.constScanLine(inside.top() + row) + inside.left() * bytesPerPixel,
                        inside.width() * bytesPerPixel, dst.scanLine(at.y() + row) + at.x() * bytesPerPixel);
        return target;
    }
    // Different layouts: through 32 bits, then back into the target's own format.
    paintOn(dst, [&](QImage &work) {
        QPainter p(&work);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(at, source.pixels, inside);
    });
    return target;
}
