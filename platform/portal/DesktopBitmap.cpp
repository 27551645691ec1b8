// The desktop's picture as a bitmap, its alpha kept where some of it is not opaque.
#include "platform/portal/DesktopBitmap.h"

#include "core/PixelsImage.h"

namespace {

// Whether some pixel of the desktop's picture is not opaque, as GNOME's window pictures
// are at their rounded corners and KDE's in their shadow margin.
bool hasTransparency(const QImage &picture)
{
    if (!picture.hasAlphaChannel())
        return false;
    const QImage words = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < words.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(words.constScanLine(y));
        for (int x = 0; x < words.width(); ++x)
            if (qAlpha(line[x]) != 255)
                return true;
    }
    return false;
}

} // namespace

Bitmap desktopBitmap(QImage picture, int depth)
{
    Bitmap bitmap;
    bitmap.depth = depth;
    // A picture with transparent parts keeps its alpha up to the encoder: PNG and WebP
    // write it, the other formats drop it as they always did. Any other picture is in
    // the depth's format, as before.
    const QImage::Format format =
        hasTransparency(picture) ? QImage::Format_ARGB32 : QImage::Format(int(formatForDepth(depth)));
    bitmap.pixels = pixelsOf(std::move(picture).convertToFormat(format));
    return bitmap;
}
