// WebP and PPM encoding in every pixel format, read back by dwebp and ImageMagick; the
// PNG, JPEG, WebP and PPM encoders convert their pixels themselves, without Qt's pool.
#include "output/JpegEncoder.h"
#include "output/PngEncoder.h"
#include "output/PpmEncoder.h"
#include "output/TestPictures.h"
#include "output/WebpEncoder.h"

#include <QRunnable>
#include <QThreadPool>
#include <gtest/gtest.h>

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
    bitmap.pixels = QImage(width, height, c.format);
    for (int y = 0; y < height; ++y) {
        const QImage row = rgb.copy(0, y, width, 1).convertToFormat(c.format);
        std::memcpy(bitmap.pixels.scanLine(y), row.constScanLine(0), size_t(row.bytesPerLine()));
    }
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
    const QImage expected = bitmap.pixels.convertToFormat(QImage::Format_RGB32);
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
