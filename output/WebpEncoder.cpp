// WebP encoding of a bitmap through libwebp.
#include "output/WebpEncoder.h"

#include <webp/encode.h>

#include <cstdlib>

namespace {

// libwebp's fastest lossless level: on a desktop it takes about a tenth of the time of
// its default (level 6) for a file about a fifth larger, still smaller than our PNG.
// The encoder runs on the calling thread (no thread_level): it starts no threads.
constexpr int kLosslessLevel = 0;

int writeInto(const uint8_t *data, size_t size, const WebPPicture *picture)
{
    auto *bytes = static_cast<QByteArray *>(picture->custom_ptr);
    bytes->append(reinterpret_cast<const char *>(data), qsizetype(size));
    return 1;
}

} // namespace

QByteArray encodeWebp(const Bitmap &bitmap, std::optional<int> quality)
{
    if (bitmap.isEmpty() || bitmap.width() > WEBP_MAX_DIMENSION || bitmap.height() > WEBP_MAX_DIMENSION)
        return {};
    const QImage rgb = bitmap.pixels.convertToFormat(QImage::Format_RGB888);
    if (rgb.isNull())
        return {};
    WebPConfig config;
    if (!WebPConfigInit(&config))
        return {};
    if (!(quality ? WebPConfigPreset(&config, WEBP_PRESET_DEFAULT, float(*quality))
                  : WebPConfigLosslessPreset(&config, kLosslessLevel)))
        return {};
    WebPPicture picture;
    if (!WebPPictureInit(&picture))
        return {};
    picture.use_argb = quality ? 0 : 1;
    picture.width = rgb.width();
    picture.height = rgb.height();
    QByteArray bytes;
    picture.writer = writeInto;
    picture.custom_ptr = &bytes;
    const bool ok = WebPPictureImportRGB(&picture, rgb.constBits(), int(rgb.bytesPerLine()))
                    && WebPEncode(&config, &picture);
    WebPPictureFree(&picture);
    return ok ? bytes : QByteArray();
}
