// Pixel rows as the X server sends them (ZPixmap), turned into a bitmap's own format.
#include "platform/ServerPixels.h"

#include <cstring>

// Walks the rows one at a time, source and target each by its own stride, and picks the conversion
// by the target's format; the server's format only tells apart packings of the same kind. The
// target must already have its size and format, and src must hold all its rows. Colour tables are
// set last, for palette formats only.
void copyServerRows(const uchar *src, int srcStride, const ServerPixelFormat &format, QImage &target,
                    const QVector<QRgb> &palette)
{
    const int w = target.width();
    const int h = target.height();
    for (int y = 0; y < h; ++y) {
        const uchar *s = src + size_t(y) * size_t(srcStride);
        // scanLine() detaches the image, so other copies sharing its pixels keep theirs.
        uchar *t = target.scanLine(y);
        switch (target.format()) {
        case QImage::Format_RGB32:
            std::memcpy(t, s, size_t(w) * 4);
            break;
        case QImage::Format_RGB555: {
            const auto *in = reinterpret_cast<const quint16 *>(s);
            auto *out = reinterpret_cast<quint16 *>(t);
            if (format.depth == 15) {
                std::memcpy(out, in, size_t(w) * 2);
            } else {
                for (int x = 0; x < w; ++x) { // 5-6-5 to 5-5-5: green loses its lowest bit
                    const quint16 p = in[x];
                    // Red and green move down one bit and blue stays: pure green 0x07E0 becomes
                    // 0x03E0, white 0xFFFF becomes 0x7FFF.
                    out[x] = quint16(((p >> 1) & 0x7C00) | ((p >> 1) & 0x03E0) | (p & 0x001F));
                }
            }
            break;
        }
        case QImage::Format_Indexed8:
            // In the packed case a byte 0x21 gives index 1, then index 2.
            if (format.bitsPerPixel == 8)
                std::memcpy(t, s, size_t(w));
            else // two pixels a byte, the first in the low nibble
                for (int x = 0; x < w; ++x)
                    t[x] = uchar((s[x / 2] >> ((x & 1) ? 4 : 0)) & 0x0F);
            break;
        case QImage::Format_Mono:
            // The loop only sets bits, so old ones must be cleared first; a width of 10 clears 2
            // bytes.
            std::memset(t, 0, size_t((w + 7) / 8));
            for (int x = 0; x < w; ++x) { // Mono is most significant bit first
                const int bit = format.lsbFirstBits ? (x % 8) : (7 - x % 8);
                if (s[x / 8] & (1 << bit))
                    t[x / 8] |= uchar(0x80 >> (x % 8));
            }
            break;
        default:
            break;
        }
    }
    if (target.format() == QImage::Format_Indexed8 || target.format() == QImage::Format_Mono) {
        QVector<QRgb> table = palette;
        // Mono gets exactly two entries, and Indexed8 at least one even when the palette is empty.
        table.resize(target.format() == QImage::Format_Mono ? 2 : qMax<qsizetype>(table.size(), 1));
        target.setColorTable(table);
    }
}
