// Pixel rows as the X server sends them (ZPixmap), turned into a bitmap's own format.
#include "platform/x11/ServerPixels.h"

#include <cstring>
#include <vector>

namespace {

// One channel of a colour pixel: where it sits, and a table from its values to the
// target's width of channel (10, 8 or 5 bits), each rounded to the nearest:
// round(v * 255 / 1023) for a 10-bit channel read as 8 bits.
struct Channel {
    int shift = 0;
    quint32 max = 0;
    std::vector<quint32> scaled;

    Channel(quint32 mask, int targetBits)
    {
        if (!mask)
            return;
        while (!(mask & 1u)) {
            mask >>= 1;
            ++shift;
        }
        max = mask;
        const quint32 top = (1u << targetBits) - 1;
        // Channels wider than 16 bits are not met in practice; their low bits are dropped.
        int drop = 0;
        while ((max >> drop) > 0xFFFF)
            ++drop;
        scaled.resize(size_t(max >> drop) + 1);
        const quint64 most = max >> drop;
        for (quint32 v = 0; v < scaled.size(); ++v)
            scaled[v] = quint32((quint64(v) * top * 2 + most) / (most * 2));
        shift += drop;
        max >>= drop;
    }
    quint32 operator()(quint32 pixel) const
    {
        return scaled.empty() ? 0 : scaled[(pixel >> shift) & max];
    }
};

quint32 pixelAt(const uchar *row, int x, int bitsPerPixel)
{
    switch (bitsPerPixel) {
    case 16: return reinterpret_cast<const quint16 *>(row)[x];
    case 24: {
        const uchar *p = row + 3 * x;
        return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16;
    }
    default: return reinterpret_cast<const quint32 *>(row)[x];
    }
}

bool hasMasks(const ServerPixelFormat &f, quint32 red, quint32 green, quint32 blue)
{
    return f.redMask == red && f.greenMask == green && f.blueMask == blue;
}

// The widths of red, green and blue in a target format that holds colour.
struct ChannelBits {
    int red, green, blue;
};

ChannelBits channelBitsOf(PixelFormat format)
{
    switch (format) {
    case PixelFormat::RGB555: return {5, 5, 5};
    case PixelFormat::RGB16: return {5, 6, 5};
    case PixelFormat::RGB30: return {10, 10, 10};
    default: return {8, 8, 8};
    }
}

// Colour pixels of any layout, channel by channel.
void copyByMasks(const uchar *src, int srcStride, const ServerPixelFormat &format, Pixels &target)
{
    const PixelFormat kind = target.format();
    const ChannelBits bits = channelBitsOf(kind);
    const Channel red(format.redMask, bits.red), green(format.greenMask, bits.green), blue(format.blueMask, bits.blue);
    for (int y = 0; y < target.height(); ++y) {
        const uchar *s = src + size_t(y) * size_t(srcStride);
        uchar *t = target.scanLine(y);
        for (int x = 0; x < target.width(); ++x) {
            const quint32 p = pixelAt(s, x, format.bitsPerPixel);
            if (kind == PixelFormat::RGB32)
                // The unused top byte stays 0, as in the words the server sends.
                reinterpret_cast<quint32 *>(t)[x] = red(p) << 16 | green(p) << 8 | blue(p);
            else if (kind == PixelFormat::RGB30)
                reinterpret_cast<quint32 *>(t)[x] = 0xC0000000u | red(p) << 20 | green(p) << 10 | blue(p);
            else if (kind == PixelFormat::RGB16)
                reinterpret_cast<quint16 *>(t)[x] = quint16(red(p) << 11 | green(p) << 5 | blue(p));
            else
                reinterpret_cast<quint16 *>(t)[x] = quint16(red(p) << 10 | green(p) << 5 | blue(p));
        }
    }
}

// One row of 16-bit pixels into RGB555; 5-6-5 green loses its lowest bit.
void copyRgb555Row(const uchar *src, uchar *target, int width, bool is555)
{
    const auto *in = reinterpret_cast<const quint16 *>(src);
    auto *out = reinterpret_cast<quint16 *>(target);
    if (is555) {
        std::memcpy(out, in, size_t(width) * 2);
        return;
    }
    for (int x = 0; x < width; ++x) {
        const quint16 p = in[x];
        out[x] = quint16(((p >> 1) & 0x7C00) | ((p >> 1) & 0x03E0) | (p & 0x001F));
    }
}

// One row of 8- or 4-bit indexes into Indexed8; with 4 bits, two pixels a byte, the
// first in the low nibble.
void copyIndexRow(const uchar *src, uchar *target, int width, int bitsPerPixel)
{
    if (bitsPerPixel == 8) {
        std::memcpy(target, src, size_t(width));
        return;
    }
    for (int x = 0; x < width; ++x)
        target[x] = uchar((src[x / 2] >> ((x & 1) ? 4 : 0)) & 0x0F);
}

// One row of bits into Mono, which is most significant bit first.
void copyMonoRow(const uchar *src, uchar *target, int width, bool lsbFirstBits)
{
    std::memset(target, 0, size_t((width + 7) / 8));
    for (int x = 0; x < width; ++x) {
        const int bit = lsbFirstBits ? (x % 8) : (7 - x % 8);
        if (src[x / 8] & (1 << bit))
            target[x / 8] |= uchar(0x80 >> (x % 8));
    }
}

} // namespace

bool isRgb32Words(const ServerPixelFormat &format)
{
    return format.bitsPerPixel == 32 && hasMasks(format, 0xFF0000, 0x00FF00, 0x0000FF);
}

PixelFormat keepingEveryBit(const ServerPixelFormat &format, PixelFormat depthFormat)
{
    if (format.bitsPerPixel == 16 && hasMasks(format, 0xF800, 0x07E0, 0x001F))
        return PixelFormat::RGB16;
    const auto width = [](quint32 mask) {
        int bits = 0;
        for (; mask; mask >>= 1)
            bits += int(mask & 1u);
        return bits;
    };
    if (width(format.redMask) > 8 || width(format.greenMask) > 8 || width(format.blueMask) > 8)
        return PixelFormat::RGB30;
    return depthFormat;
}

void copyServerRows(const uchar *src, int srcStride, const ServerPixelFormat &format, Pixels &target,
                    const ColorTable &palette)
{
    const int w = target.width();
    const PixelFormat kind = target.format();
    const bool colour = kind == PixelFormat::RGB32 || kind == PixelFormat::RGB555
                        || kind == PixelFormat::RGB16 || kind == PixelFormat::RGB30;
    const bool is565 = format.bitsPerPixel == 16 && hasMasks(format, 0xF800, 0x07E0, 0x001F);
    const bool is555 = format.bitsPerPixel == 16 && hasMasks(format, 0x7C00, 0x03E0, 0x001F);
    const bool direct = kind == PixelFormat::RGB32   ? isRgb32Words(format)
                        : kind == PixelFormat::RGB16 ? is565
                        : kind == PixelFormat::RGB30 ? false
                                                       : is565 || is555;
    if (colour && !direct) {
        copyByMasks(src, srcStride, format, target);
        return;
    }
    for (int y = 0; y < target.height(); ++y) {
        const uchar *s = src + size_t(y) * size_t(srcStride);
        uchar *t = target.scanLine(y);
        if (kind == PixelFormat::RGB32)
            std::memcpy(t, s, size_t(w) * 4);
        else if (kind == PixelFormat::RGB16)
            std::memcpy(t, s, size_t(w) * 2);
        else if (kind == PixelFormat::RGB555)
            copyRgb555Row(s, t, w, is555);
        else if (kind == PixelFormat::Indexed8)
            copyIndexRow(s, t, w, format.bitsPerPixel);
        else if (kind == PixelFormat::Mono)
            copyMonoRow(s, t, w, format.lsbFirstBits);
    }
    if (kind == PixelFormat::Indexed8 || kind == PixelFormat::Mono) {
        ColorTable table = palette;
        table.resize(kind == PixelFormat::Mono ? 2 : qMax<qsizetype>(table.size(), 1));
        target.setColorTable(table);
    }
}
