// Bitmaps: new ones in every depth, and the cut of a part of one.
#include "core/Bitmap.h"
#include "core/BitmapCut.h"
#include "core/PixelsImage.h"
#include "support/NumberedBitmap.h"

#include <gtest/gtest.h>

TEST(MakeBitmap, IsWhiteInEveryDepth)
{
    for (int depth : {1, 4, 8, 16, 24, 32}) {
        const Bitmap b = makeBitmap(5, 3, depth);
        ASSERT_EQ(b.depth, depth);
        ASSERT_EQ(b.pixels.format(), formatForDepth(depth));
        ASSERT_EQ(b.width(), 5);
        ASSERT_EQ(b.height(), 3);
        // pixel() gives the colour even for palette formats, looked up through the palette. The
        // mask drops the alpha byte so that only the colour is compared.
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(b.pixels.pixel(x, y) & 0xFFFFFF, 0xFFFFFFu) << "depth " << depth;
        // Palette depths must come with a full palette: 2, 16 or 256 colours for 1, 4 or 8 bits.
        if (depth <= 8) {
            EXPECT_EQ(b.pixels.colorCount(), 1 << depth);
        }
    }
}

// One side of zero is enough to make the bitmap empty, even with a height of 7.
TEST(MakeBitmap, ZeroSizeHasNoPixelsButKeepsDepth)
{
    const Bitmap b = makeBitmap(0, 7, 16);
    EXPECT_TRUE(b.isEmpty());
    EXPECT_EQ(b.depth, 16);
}

// The parameter is the depth in bits.
class Cut : public testing::TestWithParam<int> {};

TEST_P(Cut, CopiesExactlyTheSourceRectangleInEveryDepth)
{
    const int depth = GetParam();
    const Bitmap source = numbered(40, 30, depth);
    // Covers columns 5 to 16 and rows 9 to 15, wholly inside the 40 by 30 source, so no filling is
    // involved.
    const Bitmap target = cutOut(source, QRect(5, 9, 12, 7), depth);
    ASSERT_EQ(target.pixels.format(), formatForDepth(depth));
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 12; ++x)
            ASSERT_EQ(target.pixels.pixel(x, y), source.pixels.pixel(5 + x, 9 + y)) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Depths, Cut, testing::Values(8, 16, 24, 32));

// The area asks for columns 16 to 23 and rows 8 to 11, but the source ends at column 19 and row 9.
// Target (3, 1) is therefore the last copied pixel, while (4, 0) and (0, 2) are the first ones
// beyond the right and bottom edges.
TEST(Cut, WhiteWhereTheSourceEnds)
{
    const Bitmap source = numbered(20, 10, 24);
    const Bitmap target = cutOut(source, QRect(16, 8, 8, 4), 24);
    EXPECT_EQ(target.pixels.pixel(0, 0), source.pixels.pixel(16, 8));
    EXPECT_EQ(target.pixels.pixel(3, 1), source.pixels.pixel(19, 9));
    EXPECT_EQ(target.pixels.pixel(4, 0), qRgb(255, 255, 255));
    EXPECT_EQ(target.pixels.pixel(0, 2), qRgb(255, 255, 255));
}

TEST(Cut, EmptyAreaGivesAnEmptyBitmapOfTheDepth)
{
    const Bitmap target = cutOut(numbered(10, 10, 24), QRect(3, 3, 0, 0), 24);
    EXPECT_TRUE(target.isEmpty());
    EXPECT_EQ(target.depth, 24);
}

// A palette bitmap cut at its own depth keeps its palette and its indices, whatever
// colours the palette holds (an X server's own, say).
TEST(Cut, APaletteBitmapAtItsOwnDepthKeepsItsPalette)
{
    Bitmap source = numbered(20, 10, 8);
    QVector<QRgb> table = source.pixels.colorTable();
    // Alters the palette unevenly per channel; white, for instance, becomes (128, 255, 85).
    for (QRgb &entry : table)
        entry = qRgb(qRed(entry) / 2 + 1, qGreen(entry), qBlue(entry) / 3);
    source.pixels.setColorTable(table);
    const Bitmap target = cutOut(source, QRect(4, 2, 9, 6), 8);
    // Checked first, since a colour table only means something in an indexed format.
    ASSERT_EQ(target.pixels.format(), PixelFormat::Indexed8);
    EXPECT_EQ(target.pixels.colorTable(), table);
    EXPECT_EQ(imageOf(target.pixels), imageOf(source.pixels.copy(4, 2, 9, 6)));
}
