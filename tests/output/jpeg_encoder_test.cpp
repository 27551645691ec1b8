// JPEG encoding against libjpeg-turbo's own cjpeg, byte for byte.
#include "output/JpegEncoder.h"
#include "core/PixelsImage.h"
#include "output/TestPictures.h"
#include "support/CaseName.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>
#include <jpeglib.h>
#include <jerror.h>

struct JpegCase {
    const char *name;
    int depth;
    int quality;
    int width, height;
};

void PrintTo(const JpegCase &c, std::ostream *os) { *os << c.name; }

class JpegLevels : public testing::TestWithParam<JpegCase> {};

TEST_P(JpegLevels, SameBytesAsCjpegForTheSamePixels)
{
    const JpegCase &c = GetParam();
    Bitmap bitmap;
    bitmap.depth = c.depth;
    bitmap.pixels = pixelsOf(captureLikePicture(c.width, c.height, quint32(c.quality)));
    if (c.depth != 24)
        bitmap.pixels = pixelsOf(imageOf(bitmap.pixels).convertToFormat(imageFormat(formatForDepth(c.depth))));
    const JpegEncoding ours = encodeJpeg(bitmap, c.quality);
    ASSERT_EQ(ours.errorCode, std::nullopt);
    const QByteArray theirs = cjpegOf(imageOf(bitmap.pixels), c.quality);
    ASSERT_FALSE(theirs.isEmpty()) << "cjpeg did not run";
    EXPECT_EQ(ours.bytes.size(), theirs.size());
    EXPECT_TRUE(ours.bytes == theirs);
    // The pieces a reader relies on: JFIF 1.01, no density unit, 1 x 1.
    EXPECT_EQ(ours.bytes.left(20).toHex(), QByteArray("ffd8ffe000104a46494600010100000100010000"));
    EXPECT_TRUE(ours.bytes.endsWith(QByteArray::fromHex("ffd9")));
}

INSTANTIATE_TEST_SUITE_P(Table, JpegLevels, testing::Values(
    JpegCase{"q10", 24, 10, 160, 120},
    JpegCase{"q25", 24, 25, 160, 120},
    JpegCase{"q50", 24, 50, 160, 120},
    JpegCase{"q75", 24, 75, 160, 120},
    JpegCase{"q100", 24, 100, 160, 120},
    JpegCase{"oddSize", 24, 75, 67, 29},
    JpegCase{"thirtyTwo", 32, 75, 64, 48},
    JpegCase{"sixteen", 16, 50, 64, 48},
    JpegCase{"eight", 8, 25, 64, 48},
    JpegCase{"mono", 1, 100, 33, 17}),
    CaseName());

TEST(Jpeg, ColoursArriveInTheirTrueChannels)
{
    // A red, a green and a blue block: a swapped channel order would show at once.
    Bitmap bitmap = makeBitmap(48, 16, 24);
    for (int x = 0; x < 48; ++x)
        for (int y = 0; y < 16; ++y)
            bitmap.pixels.setPixel(x, y, x < 16 ? qRgb(255, 0, 0) : x < 32 ? qRgb(0, 255, 0) : qRgb(0, 0, 255));
    const JpegEncoding encoding = encodeJpeg(bitmap, 100);
    const QImage decoded = QImage::fromData(encoding.bytes, "JPEG");
    ASSERT_FALSE(decoded.isNull());
    const QRgb centres[] = {decoded.pixel(8, 8), decoded.pixel(24, 8), decoded.pixel(40, 8)};
    EXPECT_GT(qRed(centres[0]), 240);
    EXPECT_LT(qBlue(centres[0]), 15);
    EXPECT_GT(qGreen(centres[1]), 240);
    EXPECT_GT(qBlue(centres[2]), 240);
    EXPECT_LT(qRed(centres[2]), 15);
}

TEST(Jpeg, PictureWithoutPixelsGivesEmptyDataAndNoError)
{
    for (const QSize size : {QSize(0, 0), QSize(7, 0), QSize(0, 7)}) {
        const JpegEncoding encoding = encodeJpeg(makeBitmap(size.width(), size.height(), 24), 75);
        EXPECT_EQ(encoding.errorCode, std::nullopt);
        EXPECT_TRUE(encoding.bytes.isEmpty());
    }
}

TEST(Jpeg, LibraryFailureComesBackAsItsMessageCode)
{
    // Wider than any JPEG can be: libjpeg gives up when the compression starts.
    const Bitmap tooWide = makeBitmap(JPEG_MAX_DIMENSION + 1, 1, 8);
    const JpegEncoding encoding = encodeJpeg(tooWide, 75);
    ASSERT_EQ(encoding.errorCode, std::optional<int>(JERR_IMAGE_TOO_BIG));
    EXPECT_TRUE(encoding.bytes.isEmpty());
    EXPECT_EQ(jpegErrorText(*encoding.errorCode), QStringLiteral("JPEG error #%1").arg(int(JERR_IMAGE_TOO_BIG)));
    // The encoder is fit for use again afterwards.
    EXPECT_FALSE(encodeJpeg(makeBitmap(8, 8, 24), 75).bytes.isEmpty());
}

// The rows of a capture that come in band by band while the encoder thread runs: each
// band is written into the bitmap's memory only just before it is announced, so an
// encoder that read ahead would see the black the bitmap started with.
JpegEncoding encodedWhileArriving(const QImage &picture, int bandRows, int quality)
{
    Bitmap filling = makeBitmap(picture.width(), picture.height(), 24);
    paintOn(filling.pixels, [](QImage &work) { work.fill(Qt::black); });
    uchar *bits = filling.pixels.bits();
    JpegEncodingThread thread(quality);
    for (int y = 0; y < picture.height(); y += bandRows) {
        const int rows = std::min(bandRows, picture.height() - y);
        std::memcpy(bits + y * filling.pixels.bytesPerLine(), picture.constScanLine(y),
                    size_t(rows) * size_t(picture.bytesPerLine()));
        thread.rowsArrived(filling, y + rows);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    std::optional<JpegEncoding> encoding = thread.finish();
    return encoding ? *encoding : JpegEncoding{QByteArray("no encoding"), std::nullopt};
}

TEST(JpegWhileArriving, SameBytesAsTheWholePictureForAnyBands)
{
    struct Case { int width, height, bandRows, quality; };
    for (const Case c : {Case{160, 120, 16, 75}, Case{67, 29, 7, 50}, Case{640, 96, 1, 90}, Case{33, 17, 17, 100}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " in bands of " << c.bandRows);
        const QImage picture = captureLikePicture(c.width, c.height, quint32(c.bandRows));
        Bitmap whole;
        whole.pixels = pixelsOf(picture);
        const JpegEncoding expected = encodeJpeg(whole, c.quality);
        const JpegEncoding ours = encodedWhileArriving(picture, c.bandRows, c.quality);
        EXPECT_EQ(ours.errorCode, std::nullopt);
        EXPECT_TRUE(ours.bytes == expected.bytes);
    }
}

TEST(JpegWhileArriving, OnlyThirtyTwoBitPixelsAreEncodedOnTheWay)
{
    // A 16-bit capture is converted first, from the whole picture: that is encodeJpeg's.
    JpegEncodingThread thread(75);
    const Bitmap sixteen = makeBitmap(32, 32, 16);
    thread.rowsArrived(sixteen, 32);
    EXPECT_EQ(thread.finish(), std::nullopt);
}

TEST(JpegWhileArriving, LibraryFailureComesBackAsItsMessageCode)
{
    JpegEncodingThread thread(75);
    const Bitmap tooWide = makeBitmap(JPEG_MAX_DIMENSION + 1, 1, 24);
    thread.rowsArrived(tooWide, 1);
    const std::optional<JpegEncoding> encoding = thread.finish();
    ASSERT_TRUE(encoding.has_value());
    EXPECT_EQ(encoding->errorCode, std::optional<int>(JERR_IMAGE_TOO_BIG));
    EXPECT_TRUE(encoding->bytes.isEmpty());
}

TEST(JpegWhileArriving, RowsThatNeverComeEndTheThreadQuietly)
{
    // The capture fails half-way: its bitmap goes first, as it does when the read throws,
    // then the encoder, which must neither wait for ever nor read freed memory: it holds
    // the pixels until its thread has ended.
    std::vector<uchar> memory(size_t(256) * 256 * 4);
    bool freed = false;
    auto thread = std::make_unique<JpegEncodingThread>(75);
    {
        Bitmap filling;
        filling.pixels = Pixels(memory.data(), 256, 256, 256 * 4, PixelFormat::RGB32,
                                std::shared_ptr<void>(&freed, [](void *flag) { *static_cast<bool *>(flag) = true; }));
        thread->rowsArrived(filling, 100);
    }
    EXPECT_FALSE(freed);
    thread.reset();
    EXPECT_TRUE(freed);
}

// The rows of a capture handed over band by band from a buffer that is overwritten with
// black as soon as each band has been handed over: an encoder that kept the caller's
// rows instead of its own copy would encode the black.
JpegEncoding encodedBandByBand(const QImage &picture, int bandRows, int quality)
{
    JpegBandEncoder encoder(picture.width(), picture.height(), quality);
    const qsizetype stride = picture.bytesPerLine() + 12; // longer than the rows
    std::vector<uchar> band(size_t(stride) * size_t(bandRows));
    for (int y = 0; y < picture.height(); y += bandRows) {
        const int rows = std::min(bandRows, picture.height() - y);
        for (int i = 0; i < rows; ++i)
            std::memcpy(band.data() + i * stride, picture.constScanLine(y + i), size_t(picture.bytesPerLine()));
        encoder.write(band.data(), stride, rows);
        std::fill(band.begin(), band.end(), uchar(0));
    }
    return encoder.finish();
}

TEST(JpegBandByBand, SameBytesAsTheWholePictureForAnyBands)
{
    struct Case { int width, height, bandRows, quality; };
    for (const Case c : {Case{160, 120, 16, 75}, Case{67, 29, 7, 50}, Case{640, 96, 1, 90}, Case{33, 17, 17, 100},
                         Case{300, 200, 48, 75}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " in bands of " << c.bandRows);
        const QImage picture = captureLikePicture(c.width, c.height, quint32(c.bandRows));
        Bitmap whole;
        whole.pixels = pixelsOf(picture);
        const JpegEncoding expected = encodeJpeg(whole, c.quality);
        const JpegEncoding ours = encodedBandByBand(picture, c.bandRows, c.quality);
        EXPECT_EQ(ours.errorCode, std::nullopt);
        EXPECT_EQ(ours.bytes.size(), expected.bytes.size());
        EXPECT_TRUE(ours.bytes == expected.bytes);
    }
}

TEST(JpegBandByBand, LibraryFailuresComeBackFromFinish)
{
    // Too wide: libjpeg gives up before any row; the rows handed over are let go.
    {
        JpegBandEncoder encoder(JPEG_MAX_DIMENSION + 1, 2, 75);
        std::vector<uchar> row(size_t(JPEG_MAX_DIMENSION + 1) * 4);
        encoder.write(row.data(), qsizetype(row.size()), 1);
        const JpegEncoding encoding = encoder.finish();
        EXPECT_EQ(encoding.errorCode, std::optional<int>(JERR_IMAGE_TOO_BIG));
        EXPECT_TRUE(encoding.bytes.isEmpty());
    }
    // Fewer rows than the picture has: no file that a reader would take as whole.
    {
        JpegBandEncoder encoder(64, 48, 75);
        std::vector<uchar> rows(size_t(64) * 4 * 16);
        encoder.write(rows.data(), 64 * 4, 16);
        const JpegEncoding encoding = encoder.finish();
        EXPECT_EQ(encoding.errorCode, std::optional<int>(JERR_TOO_LITTLE_DATA));
        EXPECT_TRUE(encoding.bytes.isEmpty());
    }
}

TEST(JpegBandByBand, AnEncodingGivenUpHalfWayEndsQuietly)
{
    // The read fails after some bands: the encoder goes without finish(), and neither
    // waits for the rest nor leaves its thread running.
    std::vector<uchar> rows(size_t(256) * 4 * 32, uchar(0x80));
    for (int bands : {0, 1, 5}) {
        auto encoder = std::make_unique<JpegBandEncoder>(256, 256, 75);
        for (int i = 0; i < bands; ++i)
            encoder->write(rows.data(), 256 * 4, 32);
        encoder.reset();
    }
    // And one encoding after them is whole.
    JpegBandEncoder encoder(256, 32, 75);
    encoder.write(rows.data(), 256 * 4, 32);
    const JpegEncoding encoding = encoder.finish();
    EXPECT_EQ(encoding.errorCode, std::nullopt);
    EXPECT_TRUE(encoding.bytes.endsWith(QByteArray::fromHex("ffd9")));
}
