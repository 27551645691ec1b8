// Pictures in every depth for the output tests, and ways to read files back with the
// independent decoders (ImageMagick, libjpeg-turbo's own tools).
#pragma once

#include "core/Bitmap.h"
#include "core/PixelsImage.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <vector>

// Something like a screen: flat panels, gradients, thin lines and noisy patches.
inline QImage captureLikePicture(int width, int height, quint32 seed = 1)
{
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            QRgb p;
            if (y < height / 8)
                p = qRgb(0, 0, 128 + 127 * x / qMax(1, width));
            else if (x % 97 < 2 || y % 41 == 0)
                p = qRgb(64, 64, 64);
            else if ((x / 13 + y / 11) % 5 == 0)
                p = random.generate() | 0xFF000000;
            else
                p = qRgb(192, 192, 192);
            line[x] = p;
        }
    }
    return image;
}

// Something like a photograph: smooth changes across the picture in each direction,
// with a grain of a few levels, and in the lowest quarter a mosaic of small tiles, so
// that every PNG filter wins somewhere.
inline QImage photoLikePicture(int width, int height, quint32 seed = 1)
{
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    QRandomGenerator tiles(seed + 1);
    std::vector<QRgb> tileRow(size_t(width / 5 + 1));
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        if (y >= height * 3 / 4) {
            if (y % 5 == 0)
                for (QRgb &tile : tileRow)
                    tile = tiles.generate();
            for (int x = 0; x < width; ++x) {
                const QRgb t = tileRow[size_t(x / 5)];
                const int grain = random.bounded(3) - 1;
                line[x] = qRgb(qBound(0, qRed(t) + grain, 255), qBound(0, qGreen(t) + grain, 255),
                               qBound(0, qBlue(t) + grain, 255));
            }
            continue;
        }
        for (int x = 0; x < width; ++x) {
            const int grain = random.bounded(5) - 2;
            const int r = 40 + 150 * x / qMax(1, width) + grain;
            const int g = 60 + 120 * y / qMax(1, height) + grain;
            const int b = 30 + (x + y) * 150 / qMax(1, width + height) + random.bounded(3);
            line[x] = qRgb(qBound(0, r, 255), qBound(0, g, 255), qBound(0, b, 255));
        }
    }
    return image;
}

// A bitmap of the given depth with random pixels (and a random colour table).
inline Bitmap randomBitmap(int width, int height, int depth, quint32 seed,
                           QImage::Format format = QImage::Format_Invalid)
{
    QRandomGenerator random(seed);
    Bitmap bitmap;
    bitmap.depth = depth;
    if (format == QImage::Format_Invalid)
        format = imageFormat(formatForDepth(depth));
    QImage image(width, height, format);
    if (depth <= 8) {
        const int entries = depth == 8 ? 200 : 1 << depth; // 8 bits: part of the table unused
        QVector<QRgb> table;
        for (int i = 0; i < entries; ++i)
            table << (random.generate() | 0xFF000000);
        image.setColorTable(table);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y, random.bounded(entries));
    } else {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y, random.generate() | 0xFF000000);
    }
    bitmap.pixels = pixelsOf(image);
    return bitmap;
}

// Runs a program; returns its standard output, or a null array when it failed.
inline QByteArray runTool(const QString &program, const QStringList &args)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return {};
    QByteArray out = process.readAllStandardOutput();
    if (out.isNull())
        out = QByteArray("");
    return out;
}

// The pixels ImageMagick reads from source (a file, with a format prefix if wanted),
// width x height of them, in RGB32; a null image when it reads anything else. Read in
// 16-bit samples and taken to the nearest 8-bit value here: ImageMagick's own step to 8
// bits truncates, which files of more than 8 bits a sample would not survive.
inline QImage decodeWithImageMagick(const QString &source, int width, int height)
{
    const QByteArray rgb = runTool(QStringLiteral("convert"), {source, QStringLiteral("-depth"), QStringLiteral("16"),
                                                               QStringLiteral("-endian"), QStringLiteral("MSB"),
                                                               QStringLiteral("rgb:-")});
    if (width <= 0 || height <= 0 || rgb.size() != qsizetype(width) * height * 6)
        return {};
    QImage image(width, height, QImage::Format_RGB32);
    const auto *p = reinterpret_cast<const uchar *>(rgb.constData());
    const auto nearest = [&p] {
        const unsigned v = unsigned(p[0]) << 8 | p[1];
        p += 2;
        return int((v * 255 + 32767) / 65535);
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int r = nearest(), g = nearest(), b = nearest();
            image.setPixel(x, y, qRgb(r, g, b));
        }
    return image;
}

// The pixels of an image file of any format as ImageMagick reads them, at the size it
// reports.
inline QImage decodeWithImageMagick(const QString &path)
{
    const QList<QByteArray> size =
        runTool(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%w %h"), path}).split(' ');
    if (size.size() != 2)
        return {};
    return decodeWithImageMagick(path, size[0].toInt(), size[1].toInt());
}

// The pixels with their alpha as ImageMagick reads them from source, width x height of
// them, in straight ARGB32; a null image when it reads anything else.
inline QImage decodeRgbaWithImageMagick(const QString &source, int width, int height)
{
    const QByteArray rgba = runTool(QStringLiteral("convert"),
                                    {source, QStringLiteral("-depth"), QStringLiteral("8"), QStringLiteral("rgba:-")});
    if (width <= 0 || height <= 0 || rgba.size() != qsizetype(width) * height * 4)
        return {};
    QImage image(width, height, QImage::Format_ARGB32);
    const auto *p = reinterpret_cast<const uchar *>(rgba.constData());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x, p += 4)
            image.setPixel(x, y, qRgba(p[0], p[1], p[2], p[3]));
    return image;
}

// The pixels with their alpha that libwebp's dwebp reads from a WebP file.
inline QImage decodeRgbaWithDwebp(const QString &path, int width, int height)
{
    QTemporaryDir dir;
    const QString pam = dir.filePath(QStringLiteral("decoded.pam"));
    if (runTool(QStringLiteral("dwebp"), {QStringLiteral("-quiet"), path, QStringLiteral("-pam"), QStringLiteral("-o"), pam})
            .isNull())
        return {};
    return decodeRgbaWithImageMagick(pam, width, height);
}

// The pixels libwebp's dwebp reads from a WebP file.
inline QImage decodeWithDwebp(const QString &path)
{
    QTemporaryDir dir;
    const QString ppm = dir.filePath(QStringLiteral("decoded.ppm"));
    if (runTool(QStringLiteral("dwebp"), {QStringLiteral("-quiet"), path, QStringLiteral("-ppm"), QStringLiteral("-o"), ppm})
            .isNull())
        return {};
    return decodeWithImageMagick(ppm);
}

// The pixels as a binary PPM, the input libjpeg-turbo's cjpeg reads.
inline QByteArray toPpm(const QImage &picture)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    QByteArray ppm = QStringLiteral("P6\n%1 %2\n255\n").arg(rgb.width()).arg(rgb.height()).toLatin1();
    for (int y = 0; y < rgb.height(); ++y)
        ppm.append(reinterpret_cast<const char *>(rgb.constScanLine(y)), rgb.width() * 3);
    return ppm;
}

inline QByteArray readAll(const QString &path);
inline bool writeAllTo(const QString &path, const QByteArray &bytes);

// pngcheck's verdict on the bytes: empty when it finds the file sound.
inline QString pngcheckComplaint(const QByteArray &png)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("check.png"));
    if (!writeAllTo(path, png))
        return QStringLiteral("could not write the file to check");
    QProcess process;
    process.start(QStringLiteral("pngcheck"), {QStringLiteral("-q"), path});
    if (!process.waitForFinished(60000))
        return QStringLiteral("pngcheck did not run");
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QString::fromLocal8Bit(process.readAllStandardOutput() + process.readAllStandardError());
    return {};
}

// What libjpeg-turbo's cjpeg writes for the same pixels with the settings the program
// uses; empty when it fails.
inline QByteArray cjpegOf(const QImage &picture, int quality)
{
    QTemporaryDir dir;
    const QString ppm = dir.filePath(QStringLiteral("in.ppm"));
    const QString jpg = dir.filePath(QStringLiteral("out.jpg"));
    if (!writeAllTo(ppm, toPpm(picture)))
        return {};
    if (runTool(QStringLiteral("cjpeg"), {QStringLiteral("-quality"), QString::number(quality),
                                          QStringLiteral("-baseline"), QStringLiteral("-outfile"), jpg, ppm})
            .isNull())
        return {};
    return readAll(jpg);
}

inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    if (bytes.isNull())
        bytes = QByteArray("");
    return bytes;
}

inline bool writeAllTo(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
