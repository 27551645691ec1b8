// JPEG encoding against libjpeg-turbo's own cjpeg, byte for byte.
#include "output/JpegEncoder.h"
#include "output/TestPictures.h"
#include "support/CaseName.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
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
    bitmap.pixels = captureLikePicture(c.width, c.height, quint32(c.quality));
    if (c.depth != 24)
        bitmap.pixels = bitmap.pixels.convertToFormat(formatForDepth(c.depth));
    const JpegEncoding ours = encodeJpeg(bitmap, c.quality);
    ASSERT_EQ(ours.errorCode, std::nullopt);
    const QByteArray theirs = cjpegOf(bitmap.pixels, c.quality);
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
