// Rows in the X server's formats become the bitmap's own pixels.
#include "core/Bitmap.h"
#include "platform/x11/ServerPixels.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Reads back pixel x of row y as an index (palette formats) or a 16/32-bit value.
unsigned valueAt(const QImage &image, int x, int y)
{
    switch (image.format()) {
    case QImage::Format_RGB555:
        return reinterpret_cast<const quint16 *>(image.constScanLine(y))[x];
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
    const QVector<QRgb> palette = {qRgb(1, 2, 3), qRgb(4, 5, 6), qRgb(7, 8, 9), qRgb(10, 11, 12), qRgb(13, 14, 15)};
    copyServerRows(rows.data(), int(c.row.size()), c.format, bitmap.pixels, palette);
    for (int x = 0; x < c.width; ++x) {
        EXPECT_EQ(valueAt(bitmap.pixels, x, 0), c.pixels[size_t(x)]) << "pixel " << x;
        EXPECT_EQ(valueAt(bitmap.pixels, x, 1), 0u) << "pixel " << x << " of the second row";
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
    // 2-10-10-10 words: each 10-bit channel taken to 16 bits as X does, then to the
    // nearest 8-bit value. Mid-grey (514 = 128 * 1023 / 255), full red, then green 3 and
    // blue 1021 (16-bit 192 and 65406: 0.75 and 254.498).
    RowsCase{"ten_bit_channels", {30, 32, true, 0x3FF00000, 0x000FFC00, 0x000003FF}, 24, 3,
             {0x02, 0x0A, 0x28, 0x20, 0x00, 0x00, 0xF0, 0x3F, 0xFD, 0x0F, 0x00, 0x00},
             {0x808080u, 0xFF0000u, 0x0001FEu}},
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
