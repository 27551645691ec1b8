// The marks the command line's selection draws over its frozen copy.
#include "crop/SelectionPainting.h"

#include "crop/SelectionBand.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPen>

#include <cmath>

namespace {

const QColor kBandColour(0x2e, 0x9b, 0xff);
// Opaque, so that the text reads alike over any picture.
const QColor kLabelBackground(0x20, 0x20, 0x20);
const QColor kLabelText(0xff, 0xff, 0xff);

int scaled(int value, qreal unit) { return std::max(1, int(std::lround(value * unit))); }

// The rectangles of the eight handles of band.
std::array<QRect, 8> handleRects(const QRect &band, int side)
{
    const int x0 = band.left(), x1 = band.left() + band.width() / 2, x2 = band.left() + band.width();
    const int y0 = band.top(), y1 = band.top() + band.height() / 2, y2 = band.top() + band.height();
    const auto at = [side](int x, int y) { return QRect(x - side / 2, y - side / 2, side, side); };
    return {at(x0, y0), at(x1, y0), at(x2, y0), at(x2, y1), at(x2, y2), at(x1, y2), at(x0, y2), at(x0, y1)};
}

} // namespace

SelectionLook::SelectionLook(qreal u)
    : unit(u), handle(scaled(8, u) | 1), reach(scaled(8, u)), outline(scaled(3, u)), magnifiedSide(19),
      cell(scaled(8, u)), gap(scaled(20, u))
{
    font.setPixelSize(scaled(13, u));
}

void SelectionLook::paintBand(QPainter &painter, const QRect &band, bool handles) const
{
    if (band.isEmpty())
        return;
    const int line = scaled(1, unit);
    painter.fillRect(QRect(band.left() - line, band.top() - line, band.width() + 2 * line, line), kBandColour);
    painter.fillRect(QRect(band.left() - line, band.top() + band.height(), band.width() + 2 * line, line), kBandColour);
    painter.fillRect(QRect(band.left() - line, band.top(), line, band.height()), kBandColour);
    painter.fillRect(QRect(band.left() + band.width(), band.top(), line, band.height()), kBandColour);
    if (!handles)
        return;
    for (const QRect &h : handleRects(band, handle)) {
        painter.fillRect(h, kBandColour);
        painter.fillRect(h.adjusted(line, line, -line, -line), Qt::white);
    }
}

QRegion SelectionLook::bandMarks(const QRect &band) const
{
    if (band.isEmpty())
        return {};
    const int m = handle / 2 + scaled(2, unit);
    const QRect outer = band.adjusted(-m, -m, m, m);
    const QRect inner = band.adjusted(m, m, -m, -m);
    return inner.isEmpty() ? QRegion(outer) : QRegion(outer).subtracted(QRegion(inner));
}

void SelectionLook::paintWindowOutline(QPainter &painter, const QRect &window) const
{
    const int t = std::min({outline, window.width() / 2, window.height() / 2});
    if (t <= 0)
        return;
    painter.fillRect(QRect(window.left(), window.top(), window.width(), t), kBandColour);
    painter.fillRect(QRect(window.left(), window.bottom() + 1 - t, window.width(), t), kBandColour);
    painter.fillRect(QRect(window.left(), window.top(), t, window.height()), kBandColour);
    painter.fillRect(QRect(window.right() + 1 - t, window.top(), t, window.height()), kBandColour);
}

QRegion SelectionLook::windowMarks(const QRect &window) const
{
    const QRect inner = window.adjusted(outline, outline, -outline, -outline);
    return inner.isEmpty() ? QRegion(window) : QRegion(window).subtracted(QRegion(inner));
}

QSize SelectionLook::labelSize(const QString &text) const
{
    const QFontMetrics metrics(font);
    return QSize(metrics.horizontalAdvance(text) + 2 * scaled(6, unit), metrics.height() + 2 * scaled(3, unit));
}

void SelectionLook::paintLabel(QPainter &painter, const QRect &place, const QString &text) const
{
    painter.fillRect(place, kLabelBackground);
    painter.setFont(font);
    painter.setPen(kLabelText);
    painter.drawText(place, Qt::AlignCenter, text);
}

QSize SelectionLook::magnifierSize() const
{
    const int grid = magnifiedSide * cell + 1;
    const QFontMetrics metrics(font);
    return QSize(grid + 2, grid + 2 + metrics.height() + 2 * scaled(3, unit));
}

void SelectionLook::paintMagnifier(QPainter &painter, const QRect &place, const QImage &frozen, QPoint at) const
{
    const int half = magnifiedSide / 2;
    const int grid = magnifiedSide * cell + 1;
    const QRect gridRect(place.left() + 1, place.top() + 1, grid, grid);
    // Outside the copy the square is black, as copy() leaves it.
    const QImage square = frozen.copy(QRect(at - QPoint(half, half), QSize(magnifiedSide, magnifiedSide)));
    painter.fillRect(place, kLabelBackground);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRect(gridRect.topLeft() + QPoint(1, 1), QSize(grid - 1, grid - 1)), square);
    for (int i = 0; i <= magnifiedSide; ++i) {
        painter.fillRect(QRect(gridRect.left() + i * cell, gridRect.top(), 1, grid), magnifierGridColour());
        painter.fillRect(QRect(gridRect.left(), gridRect.top() + i * cell, grid, 1), magnifierGridColour());
    }
    // The pointer's own pixel framed, in black and white so that it shows on any colour.
    const QRect centre(gridRect.left() + half * cell, gridRect.top() + half * cell, cell + 1, cell + 1);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawRect(centre.adjusted(0, 0, -1, -1));
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRect(centre.adjusted(1, 1, -2, -2));
    const bool onCopy = frozen.rect().contains(at);
    const QRgb colour = onCopy ? frozen.pixel(at) : 0;
    const QRect strip(place.left(), gridRect.bottom() + 1, place.width(), place.bottom() - gridRect.bottom());
    const int pad = scaled(3, unit);
    const int swatch = strip.height() - 2 * pad;
    painter.fillRect(QRect(strip.left() + 2 * pad, strip.top() + pad, swatch, swatch), QColor(colour));
    painter.setFont(font);
    painter.setPen(kLabelText);
    painter.drawText(strip.adjusted(3 * pad + swatch, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     onCopy ? colourName(colour) : QString());
}
