// WebP and PPM encoding in every pixel format, read back by dwebp and ImageMagick; PNG
// and WebP keep a picture's transparency; the PNG, JPEG, WebP and PPM encoders convert
// their pixels themselves, without Qt's pool.
#include "output/JpegEncoder.h"
#include "core/PixelsImage.h"
#include "output/PngEncoder.h"
#include "output/PpmEncoder.h"
#include "output/TestPictures.h"
#include "output/WebpEncoder.h"

#include <QRunnable>
#include <QTemporaryDir>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>

namespace {

bool sameRgb(const QImage &a, const QImage &b)
{
    if (a.isNull() || a.size() != b.size())
        return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if ((a.pixel(x, y) & 0xFFFFFFu) != (b.pixel(x, y) & 0xFFFFFFu))
                return false;
    return true;
}

QImage decodedFile(const QByteArray &bytes, const char *suffix)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("read.") + QLatin1String(suffix));
    if (!writeAllTo(path, bytes))
        return {};
    return QLatin1String(suffix) == QLatin1String("webp") ? decodeWithDwebp(path) : decodeWithImageMagick(path);
}

struct FormatCase {
    const char *name;
    int depth;
    QImage::Format format;
};

void PrintTo(const FormatCase &c, std::ostream *os) { *os << c.name; }

// A picture in the case's format; palette ones with a table shorter than their indexes.
// Converted a row at a time, which Qt does on the calling thread: the tests run where
// Qt's pool cannot start its threads.
Bitmap pictureIn(const FormatCase &c, int width, int height)
{
    if (c.depth <= 8)
        return randomBitmap(width, height, c.depth, 5, c.format);
    const QImage rgb = captureLikePicture(width, height, 5);
    Bitmap bitmap;
    bitmap.depth = c.depth;
    QImage image(width, height, c.format);
    for (int y = 0; y < height; ++y) {
        const QImage row = rgb.copy(0, y, width, 1).convertToFormat(c.format);
        std::memcpy(image.scanLine(y), row.constScanLine(0), size_t(row.bytesPerLine()));
    }
    bitmap.pixels = pixelsOf(image);
    return bitmap;
}

const FormatCase kFormats[] = {
    {"rgb32", 24, QImage::Format_RGB32},
    {"rgb555", 16, QImage::Format_RGB555},
    {"palette8", 8, QImage::Format_Indexed8},
    {"palette4", 4, QImage::Format_Indexed8},
    {"mono", 1, QImage::Format_Mono},
    {"monoLsb", 1, QImage::Format_MonoLSB},
    {"opaqueArgb", 24, QImage::Format_ARGB32},
    {"opaquePremultiplied", 24, QImage::Format_ARGB32_Premultiplied},
    {"rgb888", 24, QImage::Format_RGB888},
};

class EveryFormat : public testing::TestWithParam<FormatCase> {};

// What Qt itself reads from the pixels, on a picture too small for it to share out.
TEST_P(EveryFormat, PpmAndLosslessWebpHoldThePixelsAsQtReadsThem)
{
    const Bitmap bitmap = pictureIn(GetParam(), 97, 41);
    const QImage expected = imageOf(bitmap.pixels).convertToFormat(QImage::Format_RGB32);
    const QByteArray ppm = encodePpm(bitmap);
    EXPECT_TRUE(ppm.startsWith("P6\n97 41\n255\n"));
    EXPECT_EQ(ppm.size(), 13 + 97 * 41 * 3);
    EXPECT_TRUE(sameRgb(decodedFile(ppm, "ppm"), expected));
    const QByteArray webp = encodeWebp(bitmap, std::nullopt);
    EXPECT_TRUE(webp.startsWith("RIFF") && webp.mid(8, 8) == "WEBPVP8L");
    EXPECT_TRUE(sameRgb(decodedFile(webp, "webp"), expected));
}

INSTANTIATE_TEST_SUITE_P(Table, EveryFormat, testing::ValuesIn(kFormats),
                         [](const testing::TestParamInfo<FormatCase> &test) { return std::string(test.param.name); });

// A window as a desktop hands it with its transparency: rounded corners that are fully
// transparent, a soft shadow along the edges, and an opaque inside.
QImage windowWithShadow(int width, int height, QImage::Format format)
{
    QImage image(width, height, QImage::Format_ARGB32);
    const QImage inside = photoLikePicture(width, height, 9);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int edge = std::min({x, y, width - 1 - x, height - 1 - y});
            const int corner = std::min(x, width - 1 - x) + std::min(y, height - 1 - y);
            const int alpha = corner < 6 ? 0 : edge < 8 ? 20 + edge * 25 : 255;
            image.setPixel(x, y, (inside.pixel(x, y) & 0xFFFFFFu) | QRgb(alpha) << 24);
        }
    return image.convertToFormat(format);
}

// Straight colour and alpha; the colour of a fully transparent pixel is nobody's to see.
bool sameRgba(const QImage &read, const QImage &expected)
{
    if (read.isNull() || read.size() != expected.size())
        return false;
    const QImage straight = expected.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < read.height(); ++y)
        for (int x = 0; x < read.width(); ++x) {
            const QRgb a = read.pixel(x, y), b = straight.pixel(x, y);
            if (qAlpha(a) != qAlpha(b) || (qAlpha(b) != 0 && (a & 0xFFFFFFu) != (b & 0xFFFFFFu)))
                return false;
        }
    return true;
}

class Transparency : public testing::TestWithParam<QImage::Format> {};

// The desktop's alpha stays in PNG (colour type 6) and lossless WebP, read back exactly by
// ImageMagick and dwebp; lossy WebP keeps an alpha plane; PPM and JPEG flatten the picture
// onto black as Qt does.
TEST_P(Transparency, PngAndWebpKeepTheAlphaAndTheOthersFlattenIt)
{
    Bitmap bitmap;
    bitmap.pixels = pixelsOf(windowWithShadow(203, 131, GetParam()));
    QTemporaryDir dir;
    const QString pngPath = dir.filePath(QStringLiteral("shot.png"));
    const QString webpPath = dir.filePath(QStringLiteral("shot.webp"));
    // Encoded before any tool is started (see png_encoder_test).
    std::vector<QByteArray> pngs;
    for (int strips : {1, 5}) {
        PngSettings settings;
        settings.strips = strips;
        pngs.push_back(encodePng(bitmap, settings));
    }
    for (const QByteArray &png : pngs) {
        ASSERT_TRUE(writeAllTo(pngPath, png));
        EXPECT_EQ(pngcheckComplaint(png), QString());
        EXPECT_EQ(png.mid(24, 2), QByteArray::fromHex("0806")); // 8 bits, RGBA
        EXPECT_TRUE(sameRgba(decodeRgbaWithImageMagick(pngPath, 203, 131), imageOf(bitmap.pixels)));
    }
    const QByteArray webp = encodeWebp(bitmap, std::nullopt);
    ASSERT_TRUE(writeAllTo(webpPath, webp));
    EXPECT_TRUE(sameRgba(decodeRgbaWithDwebp(webpPath, 203, 131), imageOf(bitmap.pixels)));
    const QByteArray lossy = encodeWebp(bitmap, 80);
    EXPECT_TRUE(lossy.contains("ALPH"));
    ASSERT_TRUE(writeAllTo(webpPath, lossy));
    const QImage lossyRead = decodeRgbaWithDwebp(webpPath, 203, 131);
    ASSERT_FALSE(lossyRead.isNull());
    EXPECT_EQ(qAlpha(lossyRead.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(lossyRead.pixel(100, 60)), 255);

    const QImage flattened = imageOf(bitmap.pixels).convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(sameRgb(decodedFile(encodePpm(bitmap), "ppm"), flattened));
    EXPECT_EQ(encodeJpeg(bitmap, 90).bytes, cjpegOf(flattened, 90));
}

INSTANTIATE_TEST_SUITE_P(Formats, Transparency,
                         testing::Values(QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied,
                                         QImage::Format_RGBA8888));

// Where every pixel is opaque, a picture held with an alpha channel gives the very bytes
// of the same picture without one.
TEST(Transparency, AnOpaquePictureWithAnAlphaChannelGivesTheSameBytesAsWithout)
{
    Bitmap plain;
    plain.pixels = pixelsOf(photoLikePicture(301, 157, 4));
    for (const QImage::Format format : {QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied,
                                        QImage::Format_RGBA8888}) {
        SCOPED_TRACE(int(format));
        Bitmap alpha;
        alpha.pixels = pixelsOf(imageOf(plain.pixels).convertToFormat(format));
        EXPECT_EQ(encodePng(alpha), encodePng(plain));
        EXPECT_EQ(encodeWebp(alpha, std::nullopt), encodeWebp(plain, std::nullopt));
        EXPECT_EQ(encodeWebp(alpha, 80), encodeWebp(plain, 80));
        EXPECT_EQ(encodePpm(alpha), encodePpm(plain));
    }
}

// Holds the only thread of Qt's global pool until released, or for at most half a minute:
// work that Qt queues there meanwhile cannot run.
class HeldPool {
public:
    HeldPool()
    {
        QThreadPool *pool = QThreadPool::globalInstance();
        m_threads = pool->maxThreadCount();
        pool->setMaxThreadCount(1);
        pool->start([this] {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_holding = true;
            m_changed.notify_all();
            m_changed.wait_for(lock, std::chrono::seconds(30), [this] { return m_releasing; });
            m_holding = false;
        });
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_holding; });
    }
    ~HeldPool()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_releasing = true;
        }
        m_changed.notify_all();
        QThreadPool::globalInstance()->waitForDone();
        QThreadPool::globalInstance()->setMaxThreadCount(m_threads);
    }
    bool stillHolding()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_holding;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_holding = false;
    bool m_releasing = false;
    int m_threads = 0;
};

class WithoutQtsPool : public testing::TestWithParam<FormatCase> {};

// A picture large enough that Qt would share its conversion out to its pool: with that
// pool unable to run anything, every encoder still ends, and while it is still held.
TEST_P(WithoutQtsPool, EveryEncoderEndsWhileThePoolCannotRun)
{
    const Bitmap bitmap = pictureIn(GetParam(), 1200, 700);
    const std::pair<const char *, std::function<QByteArray()>> encoders[] = {
        {"png", [&] { return encodePng(bitmap); }},
        {"ppm", [&] { return encodePpm(bitmap); }},
        {"lossless webp", [&] { return encodeWebp(bitmap, std::nullopt); }},
        {"lossy webp", [&] { return encodeWebp(bitmap, 80); }},
        {"jpeg", [&] { return encodeJpeg(bitmap, 75).bytes; }},
    };
    for (const auto &[name, encode] : encoders) {
        SCOPED_TRACE(name);
        HeldPool held;
        EXPECT_FALSE(encode().isEmpty());
        EXPECT_TRUE(held.stillHolding());
    }
}

INSTANTIATE_TEST_SUITE_P(Table, WithoutQtsPool, testing::ValuesIn(kFormats),
                         [](const testing::TestParamInfo<FormatCase> &test) { return std::string(test.param.name); });

// Run by the tests under thread and memory limits: a thread that cannot start leaves the
// work to the caller, and nothing waits for it. With the address space limited, the PNG's
// strips may find no memory on their threads (each thread's heap reserves its own), which
// fails the PNG cleanly; the others take their memory on this thread and succeed.
TEST(Encoders, EndInEveryFormatWhateverThreadsCanStart)
{
    const bool memoryLimited = qEnvironmentVariableIsSet("GLIMMORA_TEST_MEMORY_LIMITED");
    for (const FormatCase &c : kFormats) {
        SCOPED_TRACE(c.name);
        const Bitmap bitmap = pictureIn(c, 1500, 900);
        const QByteArray png = encodePng(bitmap);
        if (!memoryLimited || !png.isEmpty()) {
            EXPECT_TRUE(png.startsWith("\x89PNG") && png.endsWith(QByteArray::fromHex("ae426082")));
        }
        EXPECT_FALSE(encodePpm(bitmap).isEmpty());
        EXPECT_FALSE(encodeWebp(bitmap, std::nullopt).isEmpty());
        EXPECT_FALSE(encodeWebp(bitmap, 80).isEmpty());
        EXPECT_FALSE(encodeJpeg(bitmap, 75).bytes.isEmpty());
    }
}

} // namespace
