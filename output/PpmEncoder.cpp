// Binary PPM (P6) of a bitmap, for pipes into netpbm and other tools.
#include "output/PpmEncoder.h"

#include "output/PixelRows.h"

#include <algorithm>
#include <vector>

namespace {

// Rows are converted and written in bands of about this many bytes.
constexpr qint64 kBandBytes = 1024 * 1024;

// A row of 10-bit samples, two bytes each, most significant first.
void wideRow(const PixelRows &pixels, int y, uchar *out)
{
    std::vector<quint16> samples(size_t(pixels.width()) * 3);
    pixels.rgb10(y, samples.data());
    for (const quint16 v : samples) {
        *out++ = uchar(v >> 8);
        *out++ = uchar(v);
    }
}

} // namespace

bool writePpm(const Bitmap &bitmap, const ByteSink &sink)
{
    if (bitmap.isEmpty())
        return true;
    const int w = bitmap.width();
    const int h = bitmap.height();
    const PixelRows pixels(bitmap.pixels);
    // A screen of 10 bits a channel keeps them: maxval 1023, two bytes a sample.
    const bool wide = pixels.channelBits() > 8;
    const QByteArray header = QByteArrayLiteral("P6\n") + QByteArray::number(w) + ' ' + QByteArray::number(h)
                              + (wide ? QByteArrayLiteral("\n1023\n") : QByteArrayLiteral("\n255\n"));
    if (!sink(header.constData(), header.size()))
        return false;
    const qint64 row = qint64(w) * (wide ? 6 : 3);
    const int bandRows = int(std::clamp<qint64>(kBandBytes / row, 1, h));
    std::vector<uchar> band(size_t(row) * size_t(bandRows));
    for (int y = 0; y < h; y += bandRows) {
        const int rows = std::min(bandRows, h - y);
        for (int i = 0; i < rows; ++i)
            if (wide)
                wideRow(pixels, y + i, band.data() + size_t(row) * size_t(i));
            else
                pixels.rgb8(y + i, band.data() + size_t(row) * size_t(i));
        if (!sink(reinterpret_cast<const char *>(band.data()), row * rows))
            return false;
    }
    return true;
}

QByteArray encodePpm(const Bitmap &bitmap)
{
    QByteArray bytes;
    const bool written = writePpm(bitmap, [&bytes](const char *data, qint64 size) {
        bytes.append(data, size);
        return true;
    });
    return written ? bytes : QByteArray();
}
