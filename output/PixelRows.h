// A bitmap's pixels row by row as the encoders write them, converted on the calling
// thread as Qt would convert them, without Qt's GUI library (whose own conversions also
// share a large picture out to Qt's thread pool and wait for ever where that pool cannot
// start its threads).
#pragma once

#include "core/Bitmap.h"

class PixelRows {
public:
    explicit PixelRows(const Pixels &pixels);

    int width() const { return m_pixels.width(); }
    int height() const { return m_pixels.height(); }
    bool isNull() const { return m_pixels.isNull(); }

    // Whether some pixel is not opaque: a picture the desktop handed with transparent
    // parts. Pictures whose format has no alpha, or whose every pixel is opaque, have none.
    bool hasAlpha() const { return m_hasAlpha; }

    // Row y as red, green and blue bytes, 3 a pixel; a transparent picture's pixels
    // flattened onto black.
    void rgb8(int y, uchar *out) const;
    // Row y as red, green, blue and alpha bytes, 4 a pixel, the colour not multiplied
    // by the alpha.
    void rgba8(int y, uchar *out) const;
    // Row y as the opaque words of PixelFormat::RGB32.
    void rgb32(int y, Rgb *out) const;

    // Bits a channel the pixels hold, where they hold more than 8: 10 for a 30-bit
    // screen's. 5-6-5 pixels count as 8: widened, they keep every bit.
    int channelBits() const { return m_pixels.format() == PixelFormat::RGB30 ? 10 : 8; }
    // Row y as red, green and blue samples of 10 bits, 3 a pixel (8-bit ones widened).
    void rgb10(int y, quint16 *out) const;

private:
    Pixels m_pixels;
    bool m_hasAlpha = false;
};

// The pixels as PixelFormat::RGB32 (shared, where they are already), converted on the
// calling thread; null pixels where there is no memory for them. 5-bit and 6-bit
// channels widen as Qt widens them, 10-bit ones go to the nearest 8-bit value, an alpha
// is dropped as Qt drops it.
[[nodiscard]] Pixels inRgb32(const Pixels &pixels);

// The bitmap with its pixels in its depth's own format, for the files that are laid out
// by depth (bitmap, JPEG): 5-6-5 pixels as 5-5-5, 10-bit channels to the nearest 8-bit
// value. Others are returned as they are.
[[nodiscard]] Bitmap inDepthFormat(const Bitmap &bitmap);
