// The pixels behind a picture slot's graphic.
#include "core/Graphic.h"

#include "core/PixelsImage.h"

// Copies out a held bitmap, sharing its rows, or decodes the JPEG anew on each call; without a
// bitmap the depth stays 24.
Bitmap bitmapOf(const Graphic &graphic)
{
    if (const Bitmap *bitmap = std::get_if<Bitmap>(&graphic))
        return *bitmap;
    Bitmap decoded;
    if (const auto *jpeg = std::get_if<JpegData>(&graphic))
        decoded.pixels = pixelsOf(QImage::fromData(jpeg->bytes, "JPEG").convertToFormat(QImage::Format_RGB32));
    return decoded;
}
