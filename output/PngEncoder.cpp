// Lossless PNG encoding of a bitmap, for files, standard output and the clipboard.
#include "output/PngEncoder.h"

#include <QBuffer>
#include <QImageWriter>

QByteArray encodePng(const Bitmap &bitmap)
{
    if (bitmap.isEmpty())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(bitmap.pixels))
        return {};
    return bytes;
}
