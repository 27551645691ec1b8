// Rows in the X server's formats become the bitmap's own pixels.
#include "core/Bitmap.h"
#include "core/PixelsImage.h"
#include "platform/x11/ServerPixels.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>
#include <cmath>
#include <vector>

namespace {

// Reads back pixel x of row y as an index (palette formats) or a 16/32-bit value.
unsigned valueAt(const QImage &image, int x, int y)
{
    switch (image.format()) {
    case QImage::Format_RGB555:
    case QImage::Format_RGB16:
        return reinterpret_cast<const quint16 *>(image.constScanLine(y))[x];
    case QImage::Format_RGB30:
    case QImage::Format_RGB32:
        return reinterpret_cast<const quint32 *>(image.constScanLine(y))[x];
    default:
        return unsigned(image.pixelIndex(x, y));
    }
}

struct RowsCase {
    const char *name;
    ServerPixelFormat format;
    int bitmapDepth;
    int width;
    std::vector<uchar> row; // one row as sent, padded on the right
    std::vector<unsigned> pixels;
    // The target's format where it is not the depth's own: one that keeps every bit.
    QImage::Format target = QImage::Format_Invalid;
};

class ServerRows : public testing::TestWithParam<RowsCase> {};

} // namespace

TEST_P(ServerRows, BecomeTheBitmapsPixels)
{
    const RowsCase &c = GetParam();
    // Two rows, the second differing from the first, so the stride is honoured.
    std::vector<uchar> rows = c.row;
    rows.insert(rows.end(), c.row.size(), 0);
    Bitmap bitmap = makeBitmap(c.width, 2, c.bitmapDepth);
    if (c.target != QImage::Format_Invalid) {
        bitmap.pixels = pixelsOf(QImage(c.width, 2, c.target));
        fillWhite(bitmap);
    }
    const QVector<QRgb> palette = {qRgb(1, 2, 3), qRgb(4, 5, 6), qRgb(7, 8, 9), qRgb(10, 11, 12), qRgb(13, 14, 15)};
    copyServerRows(rows.data(), int(c.row.size()), c.format, bitmap.pixels, palette);
    // Black, with the unused top bits of 2-10-10-10 words set.
    const unsigned black = c.target == QImage::Format_RGB30 ? 0xC0000000u : 0u;
    for (int x = 0; x < c.width; ++x) {
        EXPECT_EQ(valueAt(imageOf(bitmap.pixels), x, 0), c.pixels[size_t(x)]) << "pixel " << x;
        EXPECT_EQ(valueAt(imageOf(bitmap.pixels), x, 1), black) << "pixel " << x << " of the second row";
    }
    if (c.bitmapDepth <= 8) {
        EXPECT_EQ(bitmap.pixels.color(1), qRgb(4, 5, 6));
        EXPECT_EQ(bitmap.pixels.colorCount(), c.bitmapDepth == 1 ? 2 : 5);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ServerRows, testing::Values(
    RowsCase{"words", {24, 32, true}, 24, 2, {0x11, 0x22, 0x33, 0x00, 0x44, 0x55, 0x66, 0x00},
             {0x00332211u, 0x00665544u}},
    // 5-6-5: red, green, blue, white, and green's lowest bit, which 5-5-5 cannot keep.
    RowsCase{"565_to_555", {16, 16, true, 0xF800, 0x07E0, 0x001F}, 16, 5,
             {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0xFF, 0xFF, 0x20, 0x00, 0, 0},
             {0x7C00, 0x03E0, 0x001F, 0x7FFF, 0x0000}},
    RowsCase{"555_kept", {15, 16, true, 0x7C00, 0x03E0, 0x001F}, 16, 2, {0x00, 0x7C, 0x1F, 0x00}, {0x7C00, 0x001F}},
    // 2-10-10-10 words: each 10-bit channel to the nearest 8-bit value, round(v * 255 /
    // 1023). Mid-grey (514 = 128 * 1023 / 255), full red, then green 3 and blue 1021
    // (0.748 and 254.502; through X's 16-bit intensities, truncated, blue was 254).
    RowsCase{"ten_bit_channels", {30, 32, true, 0x3FF00000, 0x000FFC00, 0x000003FF}, 24, 3,
             {0x02, 0x0A, 0x28, 0x20, 0x00, 0x00, 0xF0, 0x3F, 0xFD, 0x0F, 0x00, 0x00},
             {0x808080u, 0xFF0000u, 0x0001FFu}},
    // Where every bit is kept: the 10-bit channels as they are (the unused top bits set),
    // 5-6-5 with green's lowest bit.
    RowsCase{"ten_bit_channels_kept", {30, 32, true, 0x3FF00000, 0x000FFC00, 0x000003FF}, 24, 3,
             {0x02, 0x0A, 0x28, 0x20, 0x00, 0x00, 0xF0, 0x3F, 0xFD, 0x0F, 0x00, 0x00},
             {0xE0280A02u, 0xFFF00000u, 0xC0000FFDu}, QImage::Format_RGB30},
    RowsCase{"bgr_ten_bit_channels_kept", {30, 32, true, 0x000003FF, 0x000FFC00, 0x3FF00000}, 24, 2,
             {0xFF, 0x03, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F}, {0xFFF00000u, 0xC00003FFu}, QImage::Format_RGB30},
    RowsCase{"565_kept", {16, 16, true, 0xF800, 0x07E0, 0x001F}, 16, 5,
             {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0xFF, 0xFF, 0x20, 0x00, 0, 0},
             {0xF800, 0x07E0, 0x001F, 0xFFFF, 0x0020}, QImage::Format_RGB16},
    RowsCase{"ten_bit_channels_to_555", {30, 32, true, 0x3FF00000, 0x000FFC00, 0x000003FF}, 16, 2,
             {0x02, 0x0A, 0x28, 0x20, 0x00, 0x00, 0xF0, 0x3F}, {0x4210, 0x7C00}},
    // Blue in the high byte, red in the low one.
    RowsCase{"bgr_words", {24, 32, true, 0x0000FF, 0x00FF00, 0xFF0000}, 24, 2,
             {0x11, 0x22, 0x33, 0x00, 0x44, 0x55, 0x66, 0x00}, {0x112233u, 0x445566u}},
    RowsCase{"packed_triples", {24, 24, true}, 24, 2, {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0, 0},
             {0x332211u, 0x665544u}},
    RowsCase{"bgr565_to_555", {16, 16, true, 0x001F, 0x07E0, 0xF800}, 16, 2,
             {0x1F, 0x00, 0x00, 0xF8}, {0x7C00, 0x001F}},
    RowsCase{"indexes_8", {8, 8, true}, 8, 3, {4, 0, 2, 0}, {4, 0, 2}},
    RowsCase{"nibbles_4", {4, 4, true}, 4, 4, {0x21, 0x43, 0, 0}, {1, 2, 3, 4}},
    RowsCase{"bits_lsb_first", {1, 1, true}, 1, 10, {0x05, 0x02, 0, 0}, {1, 0, 1, 0, 0, 0, 0, 0, 0, 1}},
    RowsCase{"bits_msb_first", {1, 1, false}, 1, 10, {0xA0, 0x40, 0, 0}, {1, 0, 1, 0, 0, 0, 0, 0, 0, 1}}),
    CaseName());

// Every 10-bit value of a channel goes to the nearest 8-bit one.
TEST(ServerRows, EveryTenBitValueGoesToTheNearestEightBitOne)
{
    std::vector<quint32> row(1024);
    for (quint32 v = 0; v < 1024; ++v)
        row[v] = v << 20 | (1023 - v) << 10 | v;
    Bitmap bitmap = makeBitmap(1024, 1, 24);
    copyServerRows(reinterpret_cast<const uchar *>(row.data()), 4096, {30, 32, true, 0x3FF00000, 0x000FFC00, 0x000003FF},
                   bitmap.pixels, {});
    for (int v = 0; v < 1024; ++v) {
        const QRgb p = bitmap.pixels.pixel(v, 0);
        const auto nearest = [](int ten) { return int(std::lround(ten * 255.0 / 1023.0)); };
        ASSERT_EQ(qRed(p), nearest(v)) << v;
        ASSERT_EQ(qGreen(p), nearest(1023 - v)) << v;
        ASSERT_EQ(qBlue(p), nearest(v)) << v;
    }
}
