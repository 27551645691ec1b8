// The program's pixels and Qt's images, sharing their rows.
#include "core/PixelsImage.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>

static_assert(int(PixelFormat::Mono) == QImage::Format_Mono && int(PixelFormat::Indexed8) == QImage::Format_Indexed8
                  && int(PixelFormat::RGB32) == QImage::Format_RGB32 && int(PixelFormat::ARGB32) == QImage::Format_ARGB32
                  && int(PixelFormat::RGB16) == QImage::Format_RGB16 && int(PixelFormat::RGB555) == QImage::Format_RGB555
                  && int(PixelFormat::RGB30) == QImage::Format_RGB30,
              "PixelFormat numbers its layouts as QImage does");

namespace {

void releasePixels(void *held) { delete static_cast<Pixels *>(held); }

bool heldAsItIs(QImage::Format format)
{
    switch (format) {
    case QImage::Format_Mono:
    case QImage::Format_Indexed8:
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_RGB16:
    case QImage::Format_RGB555:
    case QImage::Format_RGB30: return true;
    default: return false;
    }
}

// The image in format, converted by Qt a row at a time: a picture one row high is too
// small for Qt to share out to its thread pool, which waits for ever where that pool
// cannot start its threads.
Pixels converted(const QImage &image, PixelFormat format)
{
    Pixels pixels(image.width(), image.height(), format);
    if (pixels.isNull())
        throw std::bad_alloc();
    const bool palette = image.format() == QImage::Format_Mono || image.format() == QImage::Format_MonoLSB
                         || image.format() == QImage::Format_Indexed8;
    for (int y = 0; y < image.height(); ++y) {
        QImage row(image.constScanLine(y), image.width(), 1, image.bytesPerLine(), image.format());
        if (palette)
            row.setColorTable(image.colorTable());
        const QImage done = row.convertToFormat(QImage::Format(int(format)));
        std::memcpy(pixels.scanLine(y), done.constScanLine(0), size_t(std::min(done.bytesPerLine(), pixels.bytesPerLine())));
        if (y == 0 && palette && format == PixelFormat::Mono)
            pixels.setColorTable(done.colorTable());
    }
    return pixels;
}

} // namespace

QImage imageOf(const Pixels &pixels)
{
    if (pixels.isNull())
        return QImage();
    QImage image(pixels.constBits(), pixels.width(), pixels.height(), pixels.bytesPerLine(),
                 QImage::Format(int(pixels.format())), &releasePixels, new Pixels(pixels));
    if (pixels.format() == PixelFormat::Mono || pixels.format() == PixelFormat::Indexed8)
        image.setColorTable(pixels.colorTable());
    return image;
}

Pixels pixelsOf(const QImage &image)
{
    if (image.isNull())
        return Pixels();
    if (!heldAsItIs(image.format()))
        return converted(image, image.format() == QImage::Format_MonoLSB ? PixelFormat::Mono
                                : image.hasAlphaChannel()                  ? PixelFormat::ARGB32
                                                                           : PixelFormat::RGB32);
    auto held = std::make_shared<QImage>(image);
    const bool palette = image.format() == QImage::Format_Mono || image.format() == QImage::Format_Indexed8;
    // Written in place once nothing else shares them: Qt's own rows where nothing else
    // shares those either, else Qt's copy of them.
    const Pixels::WriteClaim claim = [held]() -> Pixels::WritableRows {
        return {held->bits(), held->bytesPerLine()};
    };
    return Pixels::readOnly(held->constBits(), held->width(), held->height(), held->bytesPerLine(),
                            PixelFormat(int(held->format())), palette ? held->colorTable() : ColorTable(), held, claim);
}

void paintOn(Pixels &pixels, const std::function<void(QImage &work)> &draw)
{
    if (pixels.isNull())
        return;
    const PixelFormat format = pixels.format();
    if (format == PixelFormat::Mono || format == PixelFormat::Indexed8) {
        QImage work = imageOf(pixels).convertToFormat(QImage::Format_RGB32);
        draw(work);
        pixels = pixelsOf(work.convertToFormat(QImage::Format(int(format)), pixels.colorTable()));
        return;
    }
    // The rows themselves, written in place.
    uchar *rows = pixels.bits();
    QImage work(rows, pixels.width(), pixels.height(), pixels.bytesPerLine(), QImage::Format(int(format)));
    draw(work);
    // Where draw put other pixels in work's place, they are taken over.
    if (work.constBits() != rows || work.format() != QImage::Format(int(format)) || work.size() != pixels.size())
        pixels = pixelsOf(work);
}
