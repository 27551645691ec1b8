// A bitmap's pixels row by row as the encoders write them, converted on the calling
// thread: Qt's own conversions share a large picture out to Qt's thread pool and wait
// for ever where that pool cannot start its threads.
#pragma once

#include <QImage>

class PixelRows {
public:
    explicit PixelRows(const QImage &pixels);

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
    // Row y as the opaque words of QImage::Format_RGB32.
    void rgb32(int y, QRgb *out) const;

private:
    QImage m_pixels;
    bool m_hasAlpha = false;
};

// The pixels as QImage::Format_RGB32 (shared, where they are already), converted on the
// calling thread; a null image where there is no memory for them.
[[nodiscard]] QImage inRgb32(const QImage &pixels);
