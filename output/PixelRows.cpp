// A bitmap's pixels row by row as the encoders write them, converted on the calling
// thread.
#include "output/PixelRows.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// 5 bits to 8 as Qt widens them: the top bits repeated below.
inline uchar widen5(unsigned v)
{
    // Repeating the top three bits makes both ends of the range exact: 31 gives 248 | 7 = 255 and
    // 0 stays 0, while 16 gives 128 | 4 = 132. A plain shift would stop at 248, so white would
    // come out grey.
    return uchar((v << 3) | (v >> 2));
}

// Writes three bytes per pixel, red first, taken by shifts from the 32-bit word, so the result
// does not depend on the machine's byte order. The word's top byte is ignored, whatever it holds.
void rgb32Row(const uchar *line, int width, uchar *out)
{
    const auto *p = reinterpret_cast<const Rgb *>(line);
    for (int x = 0; x < width; ++x, out += 3) {
        const Rgb v = p[x];
        out[0] = uchar(v >> 16);
        out[1] = uchar(v >> 8);
        out[2] = uchar(v);
    }
}

// 6 bits to 8 the same way.
inline uchar widen6(unsigned v)
{
    // Only two bits are missing here, so the top two are repeated: 63 gives 252 | 3 = 255, and 32
    // gives 128 | 2 = 130.
    return uchar((v << 2) | (v >> 4));
}

// 10 bits to the nearest 8-bit value: round(v * 255 / 1023).
inline uchar narrow10(unsigned v)
{
    // Adding 511, just under half the divisor, turns the truncating division into rounding: 512
    // gives 131071 / 1023 = 128, where truncation alone would give 127. The full value 1023 still
    // gives 255.
    return uchar((v * 255 + 511) / 1023);
}

void rgb16Row(const uchar *line, int width, uchar *out)
{
    const auto *p = reinterpret_cast<const quint16 *>(line);
    for (int x = 0; x < width; ++x, out += 3) {
        const unsigned v = p[x];
        // Red sits in bits 11 to 15, green in 5 to 10 and blue in 0 to 4, so 0xF800 becomes 255,
        // 0, 0.
        out[0] = widen5((v >> 11) & 31);
        out[1] = widen6((v >> 5) & 63);
        out[2] = widen5(v & 31);
    }
}

void rgb30Row(const uchar *line, int width, uchar *out)
{
    const auto *p = reinterpret_cast<const quint32 *>(line);
    for (int x = 0; x < width; ++x, out += 3) {
        const quint32 v = p[x];
        // The masks also drop the two bits above red, which hold no colour.
        out[0] = narrow10((v >> 20) & 1023);
        out[1] = narrow10((v >> 10) & 1023);
        out[2] = narrow10(v & 1023);
    }
}

void rgb555Row(const uchar *line, int width, uchar *out)
{
    const auto *p = reinterpret_cast<const quint16 *>(line);
    for (int x = 0; x < width; ++x, out += 3) {
        const unsigned v = p[x];
        // All three channels have five bits here, so red starts at bit 10 and the word's top bit
        // is never read.
        out[0] = widen5((v >> 10) & 31);
        out[1] = widen5((v >> 5) & 31);
        out[2] = widen5(v & 31);
    }
}

// Indexes through the colour table; an index beyond it reads as black, as Qt reads it.
void indexedRow(const Pixels &pixels, int y, uchar *out)
{
    const ColorTable &table = pixels.colorTable();
    const uchar *line = pixels.constScanLine(y);
    const int width = pixels.width();
    // Anything but Indexed8 is read as one bit per pixel, so a caller may pass only Indexed8 or
    // Mono, as rgb8() does.
    const bool mono = pixels.format() != PixelFormat::Indexed8;
    for (int x = 0; x < width; ++x, out += 3) {
        // The leftmost pixel is the highest bit of its byte: x = 10 reads byte 1 shifted right by
        // 5.
        const int index = !mono ? line[x] : (line[x / 8] >> (7 - x % 8)) & 1;
        const Rgb v = index < table.size() ? table[index] : opaqueRgb(0, 0, 0);
        out[0] = uchar(redOf(v));
        out[1] = uchar(greenOf(v));
        out[2] = uchar(blueOf(v));
    }
}

// ARGB32 rows as opaque words, as Qt converts them to RGB32: the alpha dropped.
void argb32RowInRgb32(const uchar *line, int width, Rgb *out)
{
    // The colour is kept as stored, not blended with a background: 0x80112233 becomes 0xFF112233.
    const auto *p = reinterpret_cast<const Rgb *>(line);
    for (int x = 0; x < width; ++x)
        out[x] = 0xff000000u | p[x];
}

// Whether any pixel of a picture whose format has an alpha channel is not opaque.
bool anyTransparent(const Pixels &pixels)
{
    // Formats without alpha must leave here, because the scan below reads each row as 32-bit
    // words.
    if (!pixels.hasAlphaChannel())
        return false;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto *p = reinterpret_cast<const Rgb *>(pixels.constScanLine(y));
        if (std::any_of(p, p + pixels.width(), [](Rgb v) { return alphaOf(v) != 255; }))
            return true;
    }
    return false;
}

} // namespace

// The transparency scan runs once per object and, for an opaque picture with an alpha channel,
// visits every pixel, so one object should serve all rows.
PixelRows::PixelRows(const Pixels &pixels) : m_pixels(pixels), m_hasAlpha(anyTransparent(pixels)) {}

// The caller provides 4 * width bytes in out, filled as red, green, blue, alpha.
void PixelRows::rgba8(int y, uchar *out) const
{
    const int width = m_pixels.width();
    if (m_pixels.format() != PixelFormat::ARGB32) {
        // Opaque formats: every alpha 255.
        std::vector<uchar> rgb(size_t(width) * 3);
        rgb8(y, rgb.data());
        for (int x = 0; x < width; ++x, out += 4) {
            std::memcpy(out, rgb.data() + size_t(x) * 3, 3);
            out[3] = 255;
        }
        return;
    }
    const auto *p = reinterpret_cast<const Rgb *>(m_pixels.constScanLine(y));
    for (int x = 0; x < width; ++x, out += 4) {
        const Rgb v = p[x];
        out[0] = uchar(redOf(v));
        out[1] = uchar(greenOf(v));
        out[2] = uchar(blueOf(v));
        out[3] = uchar(alphaOf(v));
    }
}

// The caller provides 3 * width bytes in out. The other row methods fall back on this one for
// formats they do not read directly.
void PixelRows::rgb8(int y, uchar *out) const
{
    const uchar *line = m_pixels.constScanLine(y);
    const int width = m_pixels.width();
    switch (m_pixels.format()) {
    case PixelFormat::RGB32:
        rgb32Row(line, width, out);
        return;
    case PixelFormat::RGB555:
        rgb555Row(line, width, out);
        return;
    case PixelFormat::RGB16:
        rgb16Row(line, width, out);
        return;
    case PixelFormat::RGB30:
        rgb30Row(line, width, out);
        return;
    case PixelFormat::Indexed8:
    case PixelFormat::Mono:
        indexedRow(m_pixels, y, out);
        return;
    case PixelFormat::ARGB32: {
        std::vector<Rgb> words(static_cast<size_t>(width));
        argb32RowInRgb32(line, width, words.data());
        rgb32Row(reinterpret_cast<const uchar *>(words.data()), width, out);
        return;
    }
    case PixelFormat::Invalid:
        return;
    }
}

void PixelRows::rgb32(int y, Rgb *out) const
{
    const int width = m_pixels.width();
    switch (m_pixels.format()) {
    case PixelFormat::RGB32: {
        // The top byte of an RGB32 word is not relied on to be 255, so it is set here.
        const auto *p = reinterpret_cast<const Rgb *>(m_pixels.constScanLine(y));
        for (int x = 0; x < width; ++x)
            out[x] = p[x] | 0xFF000000u;
        return;
    }
    case PixelFormat::RGB555:
    case PixelFormat::RGB16:
    case PixelFormat::RGB30:
    case PixelFormat::Indexed8:
    case PixelFormat::Mono: {
        // Going through rgb8() keeps the widening, rounding and colour table rules the same for
        // both outputs.
        std::vector<uchar> rgb(size_t(width) * 3);
        rgb8(y, rgb.data());
        for (int x = 0; x < width; ++x)
            out[x] = opaqueRgb(rgb[size_t(x) * 3], rgb[size_t(x) * 3 + 1], rgb[size_t(x) * 3 + 2]);
        return;
    }
    case PixelFormat::ARGB32:
        argb32RowInRgb32(m_pixels.constScanLine(y), width, out);
        return;
    case PixelFormat::Invalid:
        return;
    }
}

Pixels inRgb32(const Pixels &pixels)
{
    // Pixels already in this format are handed back without a conversion, their top bytes as they
    // are.
    if (pixels.format() == PixelFormat::RGB32)
        return pixels;
    Pixels rgb(pixels.width(), pixels.height(), PixelFormat::RGB32);
    // Callers must check for null: encodeJpeg() turns it into empty data without an error code.
    if (rgb.isNull())
        return rgb;
    const PixelRows rows(pixels);
    for (int y = 0; y < pixels.height(); ++y)
        rows.rgb32(y, reinterpret_cast<Rgb *>(rgb.scanLine(y)));
    return rgb;
}

void PixelRows::rgb10(int y, quint16 *out) const
{
    if (m_pixels.format() != PixelFormat::RGB30) {
        std::vector<uchar> rgb(size_t(m_pixels.width()) * 3);
        rgb8(y, rgb.data());
        // The top two bits are repeated below, so 255 gives 1020 | 3 = 1023 and 128 gives 512 | 2
        // = 514.
        for (size_t i = 0; i < rgb.size(); ++i)
            out[i] = quint16((rgb[i] << 2) | (rgb[i] >> 6));
        return;
    }
    const auto *p = reinterpret_cast<const quint32 *>(m_pixels.constScanLine(y));
    for (int x = 0; x < m_pixels.width(); ++x, out += 3) {
        out[0] = quint16((p[x] >> 20) & 1023);
        out[1] = quint16((p[x] >> 10) & 1023);
        out[2] = quint16(p[x] & 1023);
    }
}

Bitmap inDepthFormat(const Bitmap &bitmap)
{
    const PixelFormat format = bitmap.pixels.format();
    if (bitmap.isEmpty() || (format != PixelFormat::RGB16 && format != PixelFormat::RGB30))
        return bitmap;
    // Starting from a copy carries over whatever else the bitmap holds; only the pixels are
    // replaced.
    Bitmap held = bitmap;
    if (format == PixelFormat::RGB30) {
        held.pixels = inRgb32(bitmap.pixels);
        return held;
    }
    // 5-6-5 to 5-5-5: green's lowest bit goes.
    held.pixels = Pixels(bitmap.width(), bitmap.height(), PixelFormat::RGB555);
    // The caller then receives a bitmap whose pixels are null, not the original.
    if (held.pixels.isNull())
        return held;
    for (int y = 0; y < bitmap.height(); ++y) {
        const auto *in = reinterpret_cast<const quint16 *>(bitmap.pixels.constScanLine(y));
        // Shifting by one moves red and green down to their 5-5-5 places, and the 0x03E0 mask cuts
        // off green's lowest bit; blue stays put. So 0xFFFF becomes 0x7FFF, and 0x0020, the
        // faintest green, becomes 0.
        auto *out = reinterpret_cast<quint16 *>(held.pixels.scanLine(y));
        for (int x = 0; x < bitmap.width(); ++x)
            out[x] = quint16(((in[x] >> 1) & 0x7C00) | ((in[x] >> 1) & 0x03E0) | (in[x] & 0x001F));
    }
    return held;
}
