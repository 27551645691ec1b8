// Binary PPM (P6) of a bitmap, for pipes into netpbm and other tools.
#include "output/PpmEncoder.h"

#include <cstring>

QByteArray encodePpm(const Bitmap &bitmap)
{
    if (bitmap.isEmpty())
        return {};
    const QImage rgb = bitmap.pixels.convertToFormat(QImage::Format_RGB888);
    if (rgb.isNull())
        return {};
    const QByteArray header = QByteArrayLiteral("P6\n") + QByteArray::number(rgb.width()) + ' '
                              + QByteArray::number(rgb.height()) + QByteArrayLiteral("\n255\n");
    const qsizetype row = qsizetype(rgb.width()) * 3;
    QByteArray bytes(header.size() + row * rgb.height(), Qt::Uninitialized);
    std::memcpy(bytes.data(), header.constData(), size_t(header.size()));
    char *out = bytes.data() + header.size();
    for (int y = 0; y < rgb.height(); ++y, out += row)
        std::memcpy(out, rgb.constScanLine(y), size_t(row));
    return bytes;
}
