// WebP encoding of a bitmap through libwebp.
#include "output/WebpEncoder.h"

#include "output/PixelRows.h"

#include <webp/encode.h>

#include <vector>

namespace {

// libwebp's fastest lossless level: on a desktop it takes about a tenth of the time of
// its default (level 6) for a file about a fifth larger, still smaller than our PNG.
// The encoder runs on the calling thread (no thread_level): it starts no threads.
constexpr int kLosslessLevel = 0;

// Where libwebp's bytes go as it hands them out.
struct SinkWriter {
    const ByteSink *sink;
    bool failed = false;
};

int writeToSink(const uint8_t *data, size_t size, const WebPPicture *picture)
{
    auto *writer = static_cast<SinkWriter *>(picture->custom_ptr);
    if (!writer->failed && size > 0)
        writer->failed = !(*writer->sink)(reinterpret_cast<const char *>(data), qint64(size));
    return writer->failed ? 0 : 1;
}

} // namespace

bool writeWebp(const Bitmap &bitmap, std::optional<int> quality, const ByteSink &sink, bool *sinkFailed)
{
    if (sinkFailed)
        *sinkFailed = false;
    if (bitmap.isEmpty() || bitmap.width() > WEBP_MAX_DIMENSION || bitmap.height() > WEBP_MAX_DIMENSION)
        return false;
    WebPConfig config;
    if (!WebPConfigInit(&config))
        return false;
    if (!(quality ? WebPConfigPreset(&config, WEBP_PRESET_DEFAULT, float(*quality))
                  : WebPConfigLosslessPreset(&config, kLosslessLevel)))
        return false;
    WebPPicture picture;
    if (!WebPPictureInit(&picture))
        return false;
    picture.use_argb = quality ? 0 : 1;
    picture.width = bitmap.width();
    picture.height = bitmap.height();
    SinkWriter writer{&sink};
    picture.writer = writeToSink;
    picture.custom_ptr = &writer;
    // The picture takes a copy of its own; the converted rows go before the encoding.
    bool imported = false;
    {
        // A picture with transparent parts keeps them, each pixel's colour exactly
        // where lossless.
        const PixelRows rows(bitmap.pixels);
        const bool alpha = rows.hasAlpha();
        config.exact = alpha && !quality;
        const size_t stride = size_t(rows.width()) * (alpha ? 4 : 3);
        std::vector<uchar> samples(stride * size_t(rows.height()));
        for (int y = 0; y < rows.height(); ++y) {
            uchar *row = samples.data() + stride * size_t(y);
            if (alpha)
                rows.rgba8(y, row);
            else
                rows.rgb8(y, row);
        }
        imported = alpha ? WebPPictureImportRGBA(&picture, samples.data(), int(stride))
                         : WebPPictureImportRGB(&picture, samples.data(), int(stride));
    }
    const bool ok = imported && WebPEncode(&config, &picture);
    WebPPictureFree(&picture);
    if (sinkFailed)
        *sinkFailed = writer.failed;
    return ok && !writer.failed;
}

QByteArray encodeWebp(const Bitmap &bitmap, std::optional<int> quality)
{
    QByteArray bytes;
    const bool written = writeWebp(bitmap, quality, [&bytes](const char *data, qint64 size) {
        bytes.append(data, size);
        return true;
    });
    return written ? bytes : QByteArray();
}
