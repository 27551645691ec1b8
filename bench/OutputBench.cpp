// Timings of the image output: JPEG encoding and bitmap writing of a capture of the
// primary screen's size, each against the bare library or system call doing the same work.
#include "bench/OutputBench.h"
#include "core/PixelsImage.h"
#include "bench/Report.h"

#include "bench/DesktopPicture.h"
#include "core/Bitmap.h"
#include "output/BitmapWriter.h"
#include "output/FileWriter.h"
#include "output/JpegEncoder.h"
#include "output/PngEncoder.h"
#include "output/WebpEncoder.h"

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <jpeglib.h>
#include <unistd.h>
#include <vector>

// Measures the image encoders and file writers inside this process, each next to a simpler way to
// do the same work or to another format. benchOutput makes one synthetic capture of the screen's
// size with captureLikeBitmap and hands it to the JPEG and bitmap benchmarks, while those of PNG
// and WebP paint their own pictures. Results of a warming call are thrown away before most
// measurements, and medians are printed as figures and ratios. The files go to one temporary
// directory that lives until benchOutput returns.
Bitmap captureLikeBitmap(QSize size)
{
    Bitmap bitmap = makeBitmap(size.width(), size.height(), 24);
    // A fixed seed, and pixels visited in a fixed order, give the same picture at every run.
    QRandomGenerator random(42);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(bitmap.pixels.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            QRgb p = qRgb(192, 192, 192);
            // The first matching case wins. Every 270 rows a bar of 22 rows runs from blue 96 up
            // to 254 over 640 columns (159 * 639 / 640 is 158 in whole numbers); then come dark
            // lines, text-like specks in cells of 9 by 15, two thirds of them black, and a noisy
            // patch that appears just on screens wider than 1200 and higher than 501.
            if (y % 270 < 22)
                p = qRgb(0, 0, 96 + 159 * (x % 640) / 640);
            else if (x % 480 < 2 || y % 270 == 22)
                p = qRgb(64, 64, 64);
            else if ((x / 9 + y / 15) % 7 == 0 && (x % 9) < 6)
                p = random.bounded(3) ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
            else if (x > 1200 && y > 500 && y < 900)
                p = qRgb((x * 7 + y) & 255, (x + y * 3) & 255, random.bounded(256));
            line[x] = p;
        }
    }
    return bitmap;
}

namespace {

// Odd, so that index size() / 2 of a sorted list, here 4, is the true middle.
constexpr int kRounds = 9;

// libjpeg with the same settings, fed rows already in its own order.
size_t bareJpeg(const std::vector<JSAMPLE> &rgb, QSize picture, int quality)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    // The standard error handler ends the whole process on a fatal error, which is why nothing
    // below checks for one.
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer and a size of 0 the library allocates the memory itself and enlarges it
    // as needed. It sets buffer and size for good when the compression finishes, so size is read
    // after that.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(picture.width());
    cinfo.image_height = JDIMENSION(picture.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // Needs in_color_space to be set already, and must come before the quality, since it puts in
    // default tables that would replace those chosen.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // next_scanline moves on with each row written, so the loop needs no counter. At a width
        // of 1920, row 2 starts at sample 2 * 1920 * 3 = 11520. The cast is there because the
        // interface takes rows that aren't const.
        JSAMPROW row = const_cast<JSAMPLE *>(rgb.data()) + size_t(cinfo.next_scanline) * size_t(picture.width()) * 3;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // The buffer came from the library's malloc and isn't freed by destroying the compressor.
    std::free(buffer);
    return size;
}

// The same bytes written plainly and made durable, as the bitmap writer does.
bool bareWrite(const QString &path, const QByteArray &bytes)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    // One call has to take all the bytes: a short count is a failure, and then the sync is
    // skipped.
    const bool ok = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size() && ::fdatasync(fd) == 0;
    ::close(fd);
    return ok;
}

// The capture's pixels as libjpeg takes them: rows of red, green and blue samples.
std::vector<JSAMPLE> rgbSamples(const Bitmap &capture)
{
    const QSize size = capture.pixels.size();
    // Rows follow one another without padding, as bareJpeg and the PPM file expect. The factors
    // are widened before they are multiplied, so that a large picture can't overflow int.
    std::vector<JSAMPLE> rgb(size_t(size.width()) * size_t(size.height()) * 3);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const QRgb p = capture.pixels.pixel(x, y);
            // Pixel (1, 2) at a width of 1920 has its red sample at (2 * 1920 + 1) * 3 = 11523.
            JSAMPLE *s = &rgb[(size_t(y) * size_t(size.width()) + size_t(x)) * 3];
            s[0] = JSAMPLE(qRed(p));
            s[1] = JSAMPLE(qGreen(p));
            s[2] = JSAMPLE(qBlue(p));
        }
    return rgb;
}

void benchJpegEncoder(QTextStream &out, const QString &at, const Bitmap &capture, const std::vector<JSAMPLE> &rgb)
{
    const QSize size = capture.pixels.size();
    // Warm both paths once, then alternate so that neither gets a warmer cache.
    (void)encodeJpeg(capture, 75);
    (void)bareJpeg(rgb, size, 75);
    qint64 ourSize = 0;
    // One call of medianMs for each side, so the rounds of ours are over before those of libjpeg
    // begin, and the ratio is that of the two medians. The conversion to samples happened earlier
    // and isn't charged to libjpeg.
    const double ours = medianMs(kRounds, [&] { ourSize = encodeJpeg(capture, 75).bytes.size(); });
    const double bare = medianMs(kRounds, [&] { (void)bareJpeg(rgb, size, 75); });
    out << "ratio jpeg75-" << at << " " << QString::number(ours / bare, 'f', 3) << '\n';
    out << "figure jpeg75-" << at << "-ours " << QString::number(ours, 'f', 2) << " ms\n";
    out << "figure jpeg75-" << at << "-bare-libjpeg " << QString::number(bare, 'f', 2) << " ms\n";
    out << "figure jpeg75-" << at << "-size " << ourSize << " bytes\n";
}

// libjpeg's own program as a process of its own each round, reading the samples from a PPM file.
void benchCjpeg(QTextStream &out, const QString &at, const std::vector<JSAMPLE> &rgb, QSize size,
                const QTemporaryDir &dir)
{
    const QString ppm = dir.filePath(QStringLiteral("capture.ppm"));
    {
        // The block closes the file, so that its buffered end is on disk before cjpeg reads it.
        QFile file(ppm);
        if (file.open(QIODevice::WriteOnly)) {
            // The header of a binary PPM: width, height and the largest sample value, followed
            // directly by the raw samples, 6220800 bytes for 1920 by 1080.
            file.write(QStringLiteral("P6\n%1 %2\n255\n").arg(size.width()).arg(size.height()).toLatin1());
            file.write(reinterpret_cast<const char *>(rgb.data()), qint64(rgb.size()));
        }
    }
    const QString cjpegOut = dir.filePath(QStringLiteral("cjpeg.jpg"));
    bool cjpegRan = true;
    const double cjpeg = medianMs(kRounds, [&] {
        // After a failure the remaining rounds start no process. Their times mean nothing then, so
        // the figure is left out below.
        cjpegRan = cjpegRan
                   && QProcess::execute(QStringLiteral("cjpeg"),
                                        {QStringLiteral("-quality"), QStringLiteral("75"), QStringLiteral("-baseline"),
                                         QStringLiteral("-outfile"), cjpegOut, ppm}) == 0;
    });
    if (cjpegRan)
        out << "figure jpeg75-" << at << "-cjpeg-process " << QString::number(cjpeg, 'f', 2) << " ms\n";
}

// Ours, the encoding and the atomic write, against the floor: the same encoding in
// memory and a plain write of its bytes made durable. Rounds of each taken in turn.
void benchBitmapWrite(QTextStream &out, const QString &at, const Bitmap &capture, const QTemporaryDir &dir)
{
    const QString ourBmp = dir.filePath(QStringLiteral("ours.bmp"));
    const QString bareBmp = dir.filePath(QStringLiteral("bare.bmp"));
    // Encoded ahead of the timing, for the measurements further down that are about writing alone.
    const QByteArray sameBytes = encodeBitmapFile(capture);
    const auto ours = [&] { (void)writeBitmapFile(capture, ourBmp); };
    const auto floor = [&] { (void)bareWrite(bareBmp, encodeBitmapFile(capture)); };
    ours();
    floor();
    std::vector<double> oursMs, floorMs;
    for (int round = 0; round < kRounds; ++round) {
        // A median of one round is simply its time; asking for one at a time lets the two sides
        // take turns.
        oursMs.push_back(medianMs(1, ours));
        floorMs.push_back(medianMs(1, floor));
    }
    std::sort(oursMs.begin(), oursMs.end());
    std::sort(floorMs.begin(), floorMs.end());
    const double ourWrite = oursMs[oursMs.size() / 2];
    const double floorWrite = floorMs[floorMs.size() / 2];
    // The parts of the work by themselves, to show where a difference comes from: the plain write
    // of prepared bytes, the encoding without a file, and our own file writing of the same
    // prepared bytes.
    const double bareWriteMs = medianMs(kRounds, [&] { (void)bareWrite(bareBmp, sameBytes); });
    const double inMemory = medianMs(kRounds, [&] { (void)encodeBitmapFile(capture); });
    const double wholeOnly = medianMs(kRounds, [&] { (void)writeWholeFile(ourBmp, sameBytes); });
    out << "ratio bitmap-write-" << at << " " << QString::number(ourWrite / floorWrite, 'f', 3) << '\n';
    out << "figure bitmap-write-" << at << "-encode-and-bare-write " << QString::number(floorWrite, 'f', 2) << " ms\n";
    out << "figure bitmap-write-" << at << "-ours " << QString::number(ourWrite, 'f', 2) << " ms\n";
    out << "figure bitmap-write-" << at << "-bare-write " << QString::number(bareWriteMs, 'f', 2) << " ms\n";
    out << "figure bitmap-write-" << at << "-prepared-bytes " << QString::number(wholeOnly, 'f', 2) << " ms\n";
    out << "figure bitmap-encode-" << at << "-in-memory " << QString::number(inMemory, 'f', 2) << " ms\n";
    out << "figure bitmap-write-" << at << "-size " << sameBytes.size() << " bytes\n";
}

// Lossless WebP of a desktop against our PNG of the same picture, alternating rounds.
void benchLosslessWebp(QTextStream &out, const QString &at, QSize size)
{
    Bitmap desktop;
    desktop.pixels = pixelsOf(desktopPicture(size));
    (void)encodeWebp(desktop, std::nullopt);
    (void)encodePng(desktop);
    std::vector<double> ratios, webpMs, pngMs;
    qint64 webpSize = 0, pngSize = 0;
    for (int round = 0; round < 5; ++round) {
        webpMs.push_back(medianMs(1, [&] { webpSize = encodeWebp(desktop, std::nullopt).size(); }));
        pngMs.push_back(medianMs(1, [&] { pngSize = encodePng(desktop).size(); }));
        // Taken round by round, so the printed ratio is the median of five ratios and need not
        // equal the quotient of the two printed times.
        ratios.push_back(webpMs.back() / pngMs.back());
    }
    // Works on a copy, so the lists keep their order. Of five values it returns index 2.
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    line(out, "ratio", "webp-lossless-vs-png-" + at, median(ratios));
    line(out, "figure", "webp-lossless-" + at, median(webpMs), "ms");
    line(out, "figure", "webp-lossless-png-" + at, median(pngMs), "ms");
    line(out, "figure", "webp-lossless-size-" + at, double(webpSize), "bytes");
    line(out, "figure", "webp-lossless-png-size-" + at, double(pngSize), "bytes");
}

// Our PNG encoder alone on each picture, in time and bytes, and against the same encoder
// leaving every row unfiltered, alternating rounds.
void benchPngEncoder(QTextStream &out, const QString &at, QSize size)
{
    const std::pair<QImage (*)(QSize), const char *> pictures[] = {
        {desktopPicture, ""}, {wallpaperPicture, "-wallpaper"}, {noisePicture, "-noise"}};
    PngSettings unfiltered;
    // The one setting changed from the defaults, so the difference in time and size comes from the
    // filtering.
    unfiltered.filtered = false;
    for (const auto &[picture, suffix] : pictures) {
        Bitmap bitmap;
        bitmap.pixels = pixelsOf(picture(size));
        qint64 bytes = 0, plainBytes = 0;
        std::vector<double> ms, plainMs;
        for (int round = 0; round < kRounds; ++round) {
            // The size is set anew in each round from the same picture; the last one is printed.
            ms.push_back(medianMs(1, [&] { bytes = encodePng(bitmap).size(); }));
            plainMs.push_back(medianMs(1, [&] { plainBytes = encodePng(bitmap, unfiltered).size(); }));
        }
        std::sort(ms.begin(), ms.end());
        std::sort(plainMs.begin(), plainMs.end());
        const QString name = at + QLatin1String(suffix);
        line(out, "figure", "png-encode-" + name, ms[ms.size() / 2], "ms");
        line(out, "figure", "png-encode-unfiltered-" + name, plainMs[plainMs.size() / 2], "ms");
        // Here the ratio is the quotient of two medians, which is why both lists could be sorted
        // in place.
        line(out, "ratio", "png-encode-vs-unfiltered-" + name, ms[ms.size() / 2] / plainMs[plainMs.size() / 2]);
        line(out, "figure", "png-encode-size-" + name, double(bytes), "bytes");
        // Below 1 when filtering made the file smaller: 800 against 1000 bytes gives 0.8.
        line(out, "ratio", "png-encode-size-vs-unfiltered-" + name, double(bytes) / double(plainBytes));
    }
}

} // namespace

void benchOutput(QTextStream &out)
{
    // Measured at the screen's size, which every name carries.
    const QSize size = QGuiApplication::primaryScreen()->size();
    const QString at = sizeName();
    const Bitmap capture = captureLikeBitmap(size);
    // Made from the same capture, so that our encoder, libjpeg and cjpeg get the same pixels.
    const std::vector<JSAMPLE> rgb = rgbSamples(capture);
    benchJpegEncoder(out, at, capture, rgb);
    QTemporaryDir dir;
    benchCjpeg(out, at, rgb, size, dir);
    benchBitmapWrite(out, at, capture, dir);
    benchLosslessWebp(out, at, size);
    benchPngEncoder(out, at, size);
}
