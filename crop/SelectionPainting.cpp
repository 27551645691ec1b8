// The marks the command line's selection draws over its frozen copy.
#include "crop/SelectionPainting.h"

#include "crop/MagnifierGrid.h"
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

// Rounds to the nearest whole pixel, halves away from zero, and never below 1, so a thin line
// can't vanish on a small unit: scaled(3, 1.5) rounds 4.5 to 5, and scaled(1, 0.4) gives 1 rather
// than 0.
int scaled(int value, qreal unit) { return std::max(1, int(std::lround(value * unit))); }

// The rectangles of the eight handles of band.
std::array<QRect, 8> handleRects(const QRect &band, int side)
{
    // The far sides are left + width and top + height, one past the band's last pixel, because
    // QRect::right() and bottom() would give the last pixel itself.
    const int x0 = band.left(), x1 = band.left() + band.width() / 2, x2 = band.left() + band.width();
    const int y0 = band.top(), y1 = band.top() + band.height() / 2, y2 = band.top() + band.height();
    // With an odd side the square is centred exactly on its point: a side of 9 covers x - 4 to x +
    // 4.
    const auto at = [side](int x, int y) { return QRect(x - side / 2, y - side / 2, side, side); };
    return {at(x0, y0), at(x1, y0), at(x2, y0), at(x2, y1), at(x2, y2), at(x1, y2), at(x0, y2), at(x0, y1)};
}

} // namespace

namespace {

QFont labelFont(qreal unit)
{
    QFont font;
    // Set in pixels rather than points, so the text grows with unit alone and not with the font
    // DPI.
    font.setPixelSize(scaled(13, unit));
    return font;
}

} // namespace

// The initialisers run in the order the members are declared, so font must stay declared before
// metrics, which measures it. The | 1 makes the handle's side odd: at unit 1, 8 becomes 9.
SelectionLook::SelectionLook(qreal u)
    : unit(u), font(labelFont(u)), metrics(font), handle(scaled(8, u) | 1), reach(scaled(8, u)), outline(scaled(3, u)),
      magnifiedSide(19), cell(magnifierCell(u)), gap(scaled(20, u))
{
    // One more pixel than the cells need, for the grid line that closes the last cell. The size
    // then adds a one-pixel border on each side and a text strip below; magnifier() relies on this
    // same layout.
    const int grid = magnifiedSide * cell + 1;
    m_magnifierSize = QSize(grid + 2, grid + 2 + metrics.height() + 2 * scaled(3, unit));
}

void SelectionLook::paintBand(QPainter &painter, const QRect &band, bool handles) const
{
    if (band.isEmpty())
        return;
    const int line = scaled(1, unit);
    // The frame lies wholly outside the band, so it hides none of the pixels to be taken. The top
    // and bottom bars run line further at both ends to fill the corners, which the side bars leave
    // out.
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
    // Must reach at least as far as paintBand() draws, or moving the band would leave traces. At
    // unit 1 a handle reaches 4 pixels from its centre and m is 6. The ring allows for handles
    // even when they are hidden.
    const int m = handle / 2 + scaled(2, unit);
    const QRect outer = band.adjusted(-m, -m, m, m);
    const QRect inner = band.adjusted(m, m, -m, -m);
    // A band too small to have an untouched middle gives the whole outer rectangle: at m = 6, one
    // 12 pixels wide leaves an inner width of 0.
    return inner.isEmpty() ? QRegion(outer) : QRegion(outer).subtracted(QRegion(inner));
}

void SelectionLook::paintWindowOutline(QPainter &painter, const QRect &window) const
{
    // Thinned for small windows so that opposite bars don't cross: a window 4 pixels wide gets
    // bars of at most 2, and one a single pixel wide gets no outline.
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
    // Uses the full outline even where paintWindowOutline() draws thinner bars, so the region
    // still covers them.
    const QRect inner = window.adjusted(outline, outline, -outline, -outline);
    return inner.isEmpty() ? QRegion(window) : QRegion(window).subtracted(QRegion(inner));
}

QSize SelectionLook::labelSize(const QString &text) const
{
    // SelectionWindow places the label by this size and draws the image from label() unscaled, so
    // both must come from here.
    return QSize(metrics.horizontalAdvance(text) + 2 * scaled(6, unit), metrics.height() + 2 * scaled(3, unit));
}

QImage SelectionLook::label(const QString &text) const
{
    QImage image(labelSize(text), QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels, so the fill must come before the text.
    image.fill(kLabelBackground);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(kLabelText);
    painter.drawText(image.rect(), Qt::AlignCenter, text);
    return image;
}

QImage SelectionLook::magnifier(const QImage &frozen, QPoint at) const
{
    QImage image(magnifierSize(), QImage::Format_RGB32);
    image.fill(kLabelBackground);
    const int half = magnifiedSide / 2;
    const int grid = magnifiedSide * cell + 1;
    setMagnifiedGrid(image, QPoint(1, 1), frozen, at, magnifiedSide, cell);
    QPainter painter(&image);
    // The pointer may be off the copy, where there is no pixel to read: the colour then falls back
    // to black and no name is written.
    const bool onCopy = frozen.rect().contains(at);
    const QRgb colour = onCopy ? frozen.pixel(at) : 0;
    // The pointer's own pixel framed so that it shows on any colour: two lines in the
    // colour that stands out most from the pixel (over the grid line and just outside
    // it), then one in the other inside the cell.
    const bool lightPixel = qGray(colour) >= 128;
    const QColor outer = lightPixel ? Qt::black : Qt::white;
    const QColor inner = lightPixel ? Qt::white : Qt::black;
    // The middle cell together with the grid lines on both sides of it. With a cell of 8, half is
    // 9, so it starts at 73 and spans 73 to 81.
    const QRect centre(1 + half * cell, 1 + half * cell, cell + 1, cell + 1);
    painter.setPen(QPen(outer, 1));
    // drawRect() with a one-pixel pen covers one pixel more than the rectangle's width, hence the
    // uneven adjustments. With a cell of 8 the three frames run from 72 to 82, 73 to 81 and 74 to
    // 80.
    painter.drawRect(centre.adjusted(-1, -1, 0, 0));
    painter.drawRect(centre.adjusted(0, 0, -1, -1));
    painter.setPen(QPen(inner, 1));
    painter.drawRect(centre.adjusted(1, 1, -2, -2));
    const QRect strip(0, grid + 1, image.width(), image.height() - grid - 1);
    const int pad = scaled(3, unit);
    // What remains of the strip's height after a pad above and below; the text starts one pad to
    // the right of this square.
    const int swatch = strip.height() - 2 * pad;
    painter.fillRect(QRect(strip.left() + 2 * pad, strip.top() + pad, swatch, swatch), QColor(colour));
    painter.setFont(font);
    painter.setPen(kLabelText);
    painter.drawText(strip.adjusted(3 * pad + swatch, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     onCopy ? colourName(colour) : QString());
    return image;
}

QImage dimmed(const QImage &frozen)
{
    // About 56 % of each channel: a half and a sixteenth, without a carry between them.
    QImage dark(frozen.size(), QImage::Format_RGB32);
    const int width = frozen.width();
    for (int y = 0; y < frozen.height(); ++y) {
        // Reads each pixel as one 32-bit value, so frozen must be in a 32-bit format.
        // constScanLine() avoids the deep copy that a non-const access to a shared image would
        // make.
        const auto *from = reinterpret_cast<const QRgb *>(frozen.constScanLine(y));
        auto *to = reinterpret_cast<QRgb *>(dark.scanLine(y));
        // The masks drop the bits that a shift pushes from one channel into the next. A full
        // channel, 255, becomes 127 + 15 = 142, so white turns into 0x8e8e8e.
        for (int x = 0; x < width; ++x)
            to[x] = 0xff000000u | (((from[x] >> 1) & 0x7f7f7fu) + ((from[x] >> 4) & 0x0f0f0fu));
    }
    return dark;
}
