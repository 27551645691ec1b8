// WebP encoding of a bitmap through libwebp.
#include "output/WebpEncoder.h"

#include <webp/encode.h>

QByteArray encodeWebp(const Bitmap &bitmap, std::optional<int> quality)
{
    if (bitmap.isEmpty() || bitmap.width() > WEBP_MAX_DIMENSION || bitmap.height() > WEBP_MAX_DIMENSION)
        return {};
    const QImage rgb = bitmap.pixels.convertToFormat(QImage::Format_RGB888);
    if (rgb.isNull())
        return {};
    uint8_t *output = nullptr;
    const int stride = int(rgb.bytesPerLine());
    const size_t size = quality ? WebPEncodeRGB(rgb.constBits(), rgb.width(), rgb.height(), stride,
                                                float(*quality), &output)
                                : WebPEncodeLosslessRGB(rgb.constBits(), rgb.width(), rgb.height(), stride, &output);
    QByteArray bytes;
    if (size > 0 && output)
        bytes = QByteArray(reinterpret_cast<const char *>(output), qsizetype(size));
    WebPFree(output);
    return bytes;
}
