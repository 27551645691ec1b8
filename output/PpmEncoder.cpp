// Binary PPM (P6) of a bitmap, for pipes into netpbm and other tools.
#include "output/PpmEncoder.h"

#include "output/PixelRows.h"

#include <algorithm>
#include <vector>

namespace {

// Rows are converted and written in bands of about this many bytes.
constexpr qint64 kBandBytes = 1024 * 1024;

} // namespace

bool writePpm(const Bitmap &bitmap, const ByteSink &sink)
{
    if (bitmap.isEmpty())
        return true;
    const int w = bitmap.width();
    const int h = bitmap.height();
    const QByteArray header = QByteArrayLiteral("P6\n") + QByteArray::number(w) + ' ' + QByteArray::number(h)
                              + QByteArrayLiteral("\n255\n");
    if (!sink(header.constData(), header.size()))
        return false;
    const qint64 row = qint64(w) * 3;
    const int bandRows = int(std::clamp<qint64>(kBandBytes / row, 1, h));
    const PixelRows pixels(bitmap.pixels);
    std::vector<uchar> band(size_t(row) * size_t(bandRows));
    for (int y = 0; y < h; y += bandRows) {
        const int rows = std::min(bandRows, h - y);
        for (int i = 0; i < rows; ++i)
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
