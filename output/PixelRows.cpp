// A bitmap's pixels row by row as the encoders write them, converted on the calling
// thread.
#include "output/PixelRows.h"

#include <QVector>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// 5 bits to 8 as Qt widens them: the top bits repeated below.
inline uchar widen5(unsigned v)
{
    return uchar((v << 3) | (v >> 2));
}

void rgb32Row(const uchar *line, int width, uchar *out)
{
    const auto *p = reinterpret_cast<const QRgb *>(line);
    for (int x = 0; x < width; ++x, out += 3) {
        const QRgb v = p[x];
        out[0] = uchar(v >> 16);
        out[1] = uchar(v >> 8);
        out[2] = uchar(v);
    }
}

// 6 bits to 8 the same way.
inline uchar widen6(unsigned v)
{
    return uchar((v << 2) | (v >> 4));
}

// 10 bits to the nearest 8-bit value: round(v * 255 / 1023).
inline uchar narrow10(unsigned v)
{
    return uchar((v * 255 + 511) / 1023);
}

void rgb16Row(const uchar *line, int width, uchar *out)
{
    const auto *p = reinterpret_cast<const quint16 *>(line);
    for (int x = 0; x < width; ++x, out += 3) {
        const unsigned v = p[x];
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
        out[0] = widen5((v >> 10) & 31);
        out[1] = widen5((v >> 5) & 31);
        out[2] = widen5(v & 31);
    }
}

// Indexes through the colour table; an index beyond it reads as black, as Qt reads it.
void indexedRow(const QImage &pixels, int y, uchar *out)
{
    const QVector<QRgb> table = pixels.colorTable();
    const uchar *line = pixels.constScanLine(y);
    const int width = pixels.width();
    const bool mono = pixels.format() != QImage::Format_Indexed8;
    const bool lsb = pixels.format() == QImage::Format_MonoLSB;
    for (int x = 0; x < width; ++x, out += 3) {
        const int index = !mono ? line[x] : lsb ? (line[x / 8] >> (x % 8)) & 1 : (line[x / 8] >> (7 - x % 8)) & 1;
        const QRgb v = index < table.size() ? table[index] : qRgb(0, 0, 0);
        out[0] = uchar(qRed(v));
        out[1] = uchar(qGreen(v));
        out[2] = uchar(qBlue(v));
    }
}

// Any other format, one row at a time: a picture one row high is too small for Qt to
// share out, so its conversion stays on this thread.
QImage otherRowInRgb32(const QImage &pixels, int y)
{
    QImage row(pixels.constScanLine(y), pixels.width(), 1, pixels.bytesPerLine(), pixels.format());
    if (pixels.format() == QImage::Format_Indexed8 || pixels.format() == QImage::Format_Mono
        || pixels.format() == QImage::Format_MonoLSB)
        row.setColorTable(pixels.colorTable());
    return row.convertToFormat(QImage::Format_RGB32);
}

// The same, keeping the alpha: straight ARGB32 words.
QImage otherRowInArgb32(const QImage &pixels, int y)
{
    QImage row(pixels.constScanLine(y), pixels.width(), 1, pixels.bytesPerLine(), pixels.format());
    if (pixels.format() == QImage::Format_Indexed8 || pixels.format() == QImage::Format_Mono
        || pixels.format() == QImage::Format_MonoLSB)
        row.setColorTable(pixels.colorTable());
    return row.convertToFormat(QImage::Format_ARGB32);
}

void otherRow(const QImage &pixels, int y, uchar *out)
{
    const QImage rgb = otherRowInRgb32(pixels, y);
    rgb32Row(rgb.constScanLine(0), rgb.width(), out);
}

// Whether any pixel of a picture whose format has an alpha channel is not opaque.
bool anyTransparent(const QImage &pixels)
{
    if (!pixels.hasAlphaChannel())
        return false;
    const bool words = pixels.format() == QImage::Format_ARGB32
                       || pixels.format() == QImage::Format_ARGB32_Premultiplied;
    for (int y = 0; y < pixels.height(); ++y) {
        if (!words) {
            const QImage row = otherRowInArgb32(pixels, y);
            const auto *p = reinterpret_cast<const QRgb *>(row.constScanLine(0));
            if (std::any_of(p, p + pixels.width(), [](QRgb v) { return qAlpha(v) != 255; }))
                return true;
            continue;
        }
        const auto *p = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        if (std::any_of(p, p + pixels.width(), [](QRgb v) { return qAlpha(v) != 255; }))
            return true;
    }
    return false;
}

} // namespace

PixelRows::PixelRows(const QImage &pixels) : m_pixels(pixels), m_hasAlpha(anyTransparent(pixels)) {}

void PixelRows::rgba8(int y, uchar *out) const
{
    const int width = m_pixels.width();
    QImage row;
    const QRgb *p = nullptr;
    if (m_pixels.format() == QImage::Format_ARGB32) {
        p = reinterpret_cast<const QRgb *>(m_pixels.constScanLine(y));
    } else {
        row = otherRowInArgb32(m_pixels, y);
        p = reinterpret_cast<const QRgb *>(row.constScanLine(0));
    }
    for (int x = 0; x < width; ++x, out += 4) {
        const QRgb v = p[x];
        out[0] = uchar(qRed(v));
        out[1] = uchar(qGreen(v));
        out[2] = uchar(qBlue(v));
        out[3] = uchar(qAlpha(v));
    }
}

void PixelRows::rgb8(int y, uchar *out) const
{
    const uchar *line = m_pixels.constScanLine(y);
    const int width = m_pixels.width();
    switch (m_pixels.format()) {
    case QImage::Format_RGB32:
        rgb32Row(line, width, out);
        return;
    case QImage::Format_RGB555:
        rgb555Row(line, width, out);
        return;
    case QImage::Format_RGB16:
        rgb16Row(line, width, out);
        return;
    case QImage::Format_RGB30:
        rgb30Row(line, width, out);
        return;
    case QImage::Format_Indexed8:
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
        indexedRow(m_pixels, y, out);
        return;
    default:
        otherRow(m_pixels, y, out);
        return;
    }
}

void PixelRows::rgb32(int y, QRgb *out) const
{
    const int width = m_pixels.width();
    switch (m_pixels.format()) {
    case QImage::Format_RGB32: {
        const auto *p = reinterpret_cast<const QRgb *>(m_pixels.constScanLine(y));
        for (int x = 0; x < width; ++x)
            out[x] = p[x] | 0xFF000000u;
        return;
    }
    case QImage::Format_RGB555:
    case QImage::Format_RGB16:
    case QImage::Format_RGB30:
    case QImage::Format_Indexed8:
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB: {
        std::vector<uchar> rgb(size_t(width) * 3);
        rgb8(y, rgb.data());
        for (int x = 0; x < width; ++x)
            out[x] = qRgb(rgb[size_t(x) * 3], rgb[size_t(x) * 3 + 1], rgb[size_t(x) * 3 + 2]);
        return;
    }
    default: {
        const QImage row = otherRowInRgb32(m_pixels, y);
        std::memcpy(out, row.constScanLine(0), size_t(width) * 4);
        return;
    }
    }
}

QImage inRgb32(const QImage &pixels)
{
    if (pixels.format() == QImage::Format_RGB32)
        return pixels;
    QImage rgb(pixels.size(), QImage::Format_RGB32);
    if (rgb.isNull())
        return rgb;
    const PixelRows rows(pixels);
    for (int y = 0; y < pixels.height(); ++y)
        rows.rgb32(y, reinterpret_cast<QRgb *>(rgb.scanLine(y)));
    return rgb;
}

void PixelRows::rgb10(int y, quint16 *out) const
{
    if (m_pixels.format() != QImage::Format_RGB30) {
        std::vector<uchar> rgb(size_t(m_pixels.width()) * 3);
        rgb8(y, rgb.data());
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
    const QImage::Format format = bitmap.pixels.format();
    if (bitmap.isEmpty() || (format != QImage::Format_RGB16 && format != QImage::Format_RGB30))
        return bitmap;
    Bitmap held = bitmap;
    if (format == QImage::Format_RGB30) {
        held.pixels = inRgb32(bitmap.pixels);
        return held;
    }
    // 5-6-5 to 5-5-5: green's lowest bit goes.
    held.pixels = QImage(bitmap.pixels.size(), QImage::Format_RGB555);
    if (held.pixels.isNull())
        return held;
    for (int y = 0; y < bitmap.height(); ++y) {
        const auto *in = reinterpret_cast<const quint16 *>(bitmap.pixels.constScanLine(y));
        auto *out = reinterpret_cast<quint16 *>(held.pixels.scanLine(y));
        for (int x = 0; x < bitmap.width(); ++x)
            out[x] = quint16(((in[x] >> 1) & 0x7C00) | ((in[x] >> 1) & 0x03E0) | (in[x] & 0x001F));
    }
    return held;
}
