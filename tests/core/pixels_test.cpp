// The program's own pixels against Qt's images of the same rows: the colours read and
// written, fills, copies of parts, sharing and its end on writing, and the identity that
// stands for rows as they are; a pointer drawn over them as Qt draws it.
#include "core/Pixels.h"
#include "core/PixelsImage.h"
#include "core/PointerBlend.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <random>

namespace {

// Most tests here do the same thing to a Pixels and to a QImage with equal rows, then compare
// colours or raw bytes. The parameterised tests run once for each entry of kFormats and take their
// rows from randomPixels, whose fixed seeds make a failure repeatable. imageOf and pixelsOf carry
// rows between the two types; where a test writes to both sides, the QImage is a copy() made
// beforehand, so neither write reaches the other's rows. The plain tests pin sharing, ownership
// and identity, several of them by row address. The PointerBlend tests set drawPremultipliedOver
// against QPainter on equal backgrounds.
struct FormatCase {
    const char *name;
    PixelFormat format;
};

const FormatCase kFormats[] = {
    {"mono", PixelFormat::Mono},     {"indexed8", PixelFormat::Indexed8}, {"rgb32", PixelFormat::RGB32},
    {"argb32", PixelFormat::ARGB32}, {"rgb16", PixelFormat::RGB16},       {"rgb555", PixelFormat::RGB555},
    {"rgb30", PixelFormat::RGB30},
};

// In these formats a pixel holds an index into the colour table, so the tests must give them a
// table and write small indexes instead of colours.
bool palette(PixelFormat format) { return format == PixelFormat::Mono || format == PixelFormat::Indexed8; }

// Pixels of random bytes, the padding included, with a table of random colours.
Pixels randomPixels(int width, int height, PixelFormat format, unsigned seed)
{
    std::mt19937 random(seed);
    Pixels pixels(width, height, format);
    uchar *bits = pixels.bits();
    for (qsizetype i = 0; i < pixels.sizeInBytes(); ++i)
        bits[i] = uchar(random());
    if (palette(format)) {
        ColorTable table;
        // The table is full for the depth, 2 entries for one bit and 256 for eight, so whatever
        // random index the rows hold has a colour. The 0xff on top makes each colour opaque.
        for (int i = 0; i < (format == PixelFormat::Mono ? 2 : 256); ++i)
            table.append(0xff000000u | (random() & 0xffffff));
        pixels.setColorTable(table);
    }
    return pixels;
}

class PixelsOfFormat : public testing::TestWithParam<FormatCase> {};

TEST_P(PixelsOfFormat, ReadsEveryPixelAsQtReadsTheSameRows)
{
    const PixelFormat format = GetParam().format;
    // A width of 37 ends a one-bit row inside a byte, after four bytes and five bits, so bit order
    // and the end of the row are tested too.
    const Pixels pixels = randomPixels(37, 5, format, 1);
    const QImage image = imageOf(pixels);
    // The plain cast works only while the PixelFormat values equal those of QImage::Format; this
    // line holds them together.
    ASSERT_EQ(image.format(), QImage::Format(int(format)));
    EXPECT_EQ(image.constBits(), pixels.constBits()) << "the image is over the same rows";
    EXPECT_EQ(image.bytesPerLine(), pixels.bytesPerLine());
    EXPECT_EQ(pixels.depth(), image.depth());
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x)
            ASSERT_EQ(pixels.pixel(x, y), image.pixel(x, y)) << x << "," << y;
}

TEST_P(PixelsOfFormat, WritesColoursAsQtWritesThem)
{
    const PixelFormat format = GetParam().format;
    Pixels pixels = randomPixels(23, 3, format, 2);
    QImage image = imageOf(pixels).copy();
    std::mt19937 random(3);
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x) {
            // For palette formats the value is an index that has to lie in the table: 0 or 1 for
            // mono, 0 to 199 of the 256 entries for indexed8. Other formats get a random alpha
            // byte as well.
            const Rgb value = palette(format) ? Rgb(random() % (format == PixelFormat::Mono ? 2 : 200)) : Rgb(random());
            pixels.setPixel(x, y, value);
            image.setPixel(x, y, value);
        }
    // Rows are compared as bytes up to the last pixel: 23 one-bit pixels give (23 + 7) / 8 = 3
    // bytes. Whole padding bytes after that hold no pixels and are left out.
    for (int y = 0; y < pixels.height(); ++y)
        EXPECT_EQ(0, std::memcmp(pixels.constScanLine(y), image.constScanLine(y), size_t((pixels.width() * pixels.depth() + 7) / 8)))
            << "row " << y;
}

TEST_P(PixelsOfFormat, FillsAsQtFills)
{
    const PixelFormat format = GetParam().format;
    // fill takes a raw pixel value, not a colour, so shallow formats use its low bits: 0x1234 puts
    // 0x34 into eight-bit rows. 0x00ff00ff has an empty top byte, which tests how the 32-bit
    // formats treat alpha.
    for (const quint32 value : {0u, 1u, 0x1234u, 0x7fffu, 0x00ff00ffu, 0xffffffffu}) {
        // Fresh random rows for each value, so a pixel that fill misses shows up instead of
        // keeping the previous fill.
        Pixels pixels = randomPixels(19, 2, format, 4);
        QImage image = imageOf(pixels).copy();
        pixels.fill(value);
        image.fill(value);
        for (int y = 0; y < pixels.height(); ++y)
            EXPECT_EQ(0, std::memcmp(pixels.constScanLine(y), image.constScanLine(y),
                                     size_t((pixels.width() * pixels.depth() + 7) / 8)))
                << "value " << value << " row " << y;
    }
}

TEST_P(PixelsOfFormat, CopiesAPartAsQtCopiesIt)
{
    const PixelFormat format = GetParam().format;
    const Pixels pixels = randomPixels(40, 9, format, 5);
    const QImage image = imageOf(pixels);
    // Inside, at the edge, and reaching past the pixels on every side.
    for (const QRect area : {QRect(3, 2, 17, 5), QRect(0, 0, 40, 9), QRect(-5, -2, 20, 6), QRect(30, 5, 20, 9),
                             QRect(-3, -3, 50, 20)}) {
        const Pixels part = pixels.copy(area);
        const QImage expected = image.copy(area);
        // The part keeps the size asked for even where the area leaves the source. For QRect(-5,
        // -2, 20, 6) it is 20 by 6, and its pixel (5, 2) is the source's (0, 0). Checking the size
        // first keeps the loops inside both pictures.
        ASSERT_EQ(part.size(), expected.size());
        // Equal colours could also come from different indexes, so the table is compared by
        // itself.
        EXPECT_EQ(part.colorTable(), expected.colorTable());
        for (int y = 0; y < part.height(); ++y)
            for (int x = 0; x < part.width(); ++x)
                ASSERT_EQ(part.pixel(x, y), expected.pixel(x, y)) << x << "," << y << " of " << area.x() << "," << area.y();
    }
}

TEST_P(PixelsOfFormat, ComeBackFromQtOverTheSameRows)
{
    const PixelFormat format = GetParam().format;
    const Pixels pixels = randomPixels(11, 4, format, 6);
    // The copy makes Qt the owner of the rows, so the equal address below shows that pixelsOf took
    // them over without copying.
    const QImage image = imageOf(pixels).copy();
    const Pixels back = pixelsOf(image);
    ASSERT_EQ(back.format(), format);
    EXPECT_EQ(back.constBits(), image.constBits());
    EXPECT_EQ(back.colorTable(), image.colorTable());
    Pixels written = back;
    // Index 1 exists in both the mono and the indexed8 table; the other formats take a colour.
    written.setPixel(0, 0, palette(format) ? 1 : 0x123456);
    EXPECT_NE(written.constBits(), image.constBits()) << "rows Qt holds are never written in place";
    // back still shares Qt's rows, so reading it after the write proves that written moved to rows
    // of its own.
    for (int y = 0; y < back.height(); ++y)
        for (int x = 0; x < back.width(); ++x)
            ASSERT_EQ(back.pixel(x, y), image.pixel(x, y));
}

// The lambda turns the case's name into the test's suffix, as in FillsAsQtFills/rgb16. GoogleTest
// needs these names unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Formats, PixelsOfFormat, testing::ValuesIn(kFormats),
                         [](const testing::TestParamInfo<FormatCase> &param) { return std::string(param.param.name); });

TEST(Pixels, AnIndexBeyondTheTableReadsAsQtReadsIt)
{
    // Qt says 0 (and warns) for an index its table does not have.
    Pixels pixels(2, 1, PixelFormat::Indexed8);
    pixels.setColorTable({0xff102030u});
    pixels.bits()[0] = 0;
    // The raw byte puts index 7 into a row whose table has a single entry; the pixel before it
    // checks that a valid index still finds its colour.
    pixels.bits()[1] = 7;
    EXPECT_EQ(pixels.pixel(0, 0), 0xff102030u);
    EXPECT_EQ(pixels.pixel(1, 0), 0u);
}

TEST(Pixels, CopiesShareTheirRowsUntilOneIsWritten)
{
    Pixels first(8, 8, PixelFormat::RGB32);
    first.fill(0x112233);
    EXPECT_TRUE(first.isDetached());
    Pixels second = first;
    EXPECT_FALSE(first.isDetached());
    EXPECT_EQ(first.constBits(), second.constBits());
    second.setPixel(1, 1, 0x445566);
    EXPECT_NE(first.constBits(), second.constBits());
    // The writer left for new rows, so first is the only holder again although nothing was done to
    // it.
    EXPECT_TRUE(first.isDetached());
    EXPECT_TRUE(second.isDetached());
    // RGB32 reads back opaque: the values filled and set had no alpha byte.
    EXPECT_EQ(first.pixel(1, 1), 0xff112233u);
    EXPECT_EQ(second.pixel(1, 1), 0xff445566u);
}

TEST(Pixels, RowsHeldElsewhereAreWrittenInPlaceOnlyWhileUnshared)
{
    std::vector<quint32> memory(4 * 3, 0xff000000u);
    // Nobody reads the int; only its use count matters, as a sign of who still holds the memory.
    auto owner = std::make_shared<int>(0);
    // The 16 is the row length in bytes, four pixels of four bytes, so pixel (x, y) is memory[y *
    // 4 + x]: (2, 1) is word 6 and (3, 2) is word 11.
    Pixels pixels(reinterpret_cast<uchar *>(memory.data()), 4, 3, 16, PixelFormat::RGB32, owner);
    EXPECT_TRUE(pixels.isDetached());
    pixels.setPixel(2, 1, 0x0000ff);
    EXPECT_EQ(memory[6], 0xff0000ffu) << "written in place";
    const Pixels copy = pixels;
    pixels.setPixel(3, 2, 0x00ff00);
    EXPECT_EQ(memory[11], 0xff000000u) << "the copy keeps the memory it shares";
    EXPECT_EQ(copy.pixel(3, 2), 0xff000000u);
    EXPECT_EQ(pixels.pixel(3, 2), 0xff00ff00u);
    // The two are this test's own pointer and the one held through copy; pixels gave up its hold
    // when the write moved it to new rows.
    EXPECT_EQ(owner.use_count(), 2) << "the copy alone keeps the memory's owner";
}

TEST(Pixels, ReadOnlyRowsAreCopiedBeforeTheyAreWritten)
{
    const std::vector<quint32> memory(2 * 2, 0xff010203u);
    Pixels pixels = Pixels::readOnly(reinterpret_cast<const uchar *>(memory.data()), 2, 2, 8, PixelFormat::RGB32, {},
                                     nullptr);
    // Being unshared is not enough for writing in place here: the rows are read-only, so the write
    // below must still copy them first.
    EXPECT_TRUE(pixels.isDetached()) << "nothing else shares them";
    pixels.setPixel(0, 0, 0x0a0b0c);
    EXPECT_NE(pixels.constBits(), reinterpret_cast<const uchar *>(memory.data()));
    EXPECT_EQ(memory[0], 0xff010203u);
    EXPECT_EQ(pixels.pixel(0, 0), 0xff0a0b0cu);
    // An untouched pixel shows that the whole content came along, not just the one written.
    EXPECT_EQ(pixels.pixel(1, 1), 0xff010203u);
}

TEST(Pixels, PaintingThroughQtWritesTheRowsThemselves)
{
    Pixels pixels(6, 4, PixelFormat::RGB32);
    pixels.fill(0);
    // The address is taken before painting; if the painting worked on a copy, the comparison after
    // it would fail.
    const uchar *rows = pixels.constBits();
    paintOn(pixels, [](QImage &work) { work.setPixel(2, 3, 0xff00ff00u); });
    EXPECT_EQ(pixels.constBits(), rows);
    EXPECT_EQ(pixels.pixel(2, 3), 0xff00ff00u);
    // A palette bitmap goes through 32 bits and back into its own table.
    Pixels indexed(6, 4, PixelFormat::Indexed8);
    indexed.setColorTable({0xff000000u, 0xffff0000u, 0xff00ff00u});
    indexed.fill(0);
    // This green is not in the table. Entry 2, 0xff00ff00, differs from it by one step of green
    // and is the closest.
    paintOn(indexed, [](QImage &work) { work.setPixel(1, 1, 0xff00fe00u); });
    EXPECT_EQ(indexed.format(), PixelFormat::Indexed8);
    EXPECT_EQ(indexed.constScanLine(1)[1], 2) << "the nearest entry of the table";
}

TEST(Pixels, IdentityMatchesTheRowsAsTheyAreAndNothingElse)
{
    Pixels pixels(3, 3, PixelFormat::RGB32);
    pixels.fill(0);
    const Pixels::Identity identity = pixels.identity();
    EXPECT_TRUE(identity.matches(pixels));
    // The copy also makes the later setPixel move pixels to new rows, which leaves the rows the
    // identity stands for with copy.
    const Pixels copy = pixels;
    EXPECT_TRUE(identity.matches(copy));
    Pixels same(3, 3, PixelFormat::RGB32);
    same.fill(0);
    EXPECT_FALSE(identity.matches(same)) << "the same content in other rows";
    pixels.setPixel(0, 0, 1);
    EXPECT_FALSE(identity.matches(pixels)) << "written since";
    EXPECT_TRUE(identity.matches(copy)) << "the copy kept the rows as they were";
    Pixels table(2, 2, PixelFormat::Indexed8);
    // No row byte changes after this, yet the identity must stop matching, because a new table
    // changes the colours the same indexes show.
    const Pixels::Identity tableIdentity = table.identity();
    table.setColorTable({0xff000000u});
    EXPECT_FALSE(tableIdentity.matches(table)) << "a new colour table";
}

TEST(Pixels, NullWithoutPositiveSides)
{
    EXPECT_TRUE(Pixels(0, 5, PixelFormat::RGB32).isNull());
    EXPECT_TRUE(Pixels(5, -1, PixelFormat::RGB32).isNull());
    EXPECT_TRUE(Pixels(5, 5, PixelFormat::Invalid).isNull());
    // Null has to survive the crossing in both directions rather than turn into an empty but valid
    // picture.
    EXPECT_TRUE(imageOf(Pixels()).isNull());
    EXPECT_TRUE(pixelsOf(QImage()).isNull());
}

} // namespace

namespace {

// Premultiplied words (every channel at most the alpha), the fully transparent and the
// opaque ones among them.
std::vector<quint32> premultipliedImage(int width, int height, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<quint32> words(size_t(width) * size_t(height));
    for (quint32 &word : words) {
        // A quarter of the words on average is made fully transparent and a quarter opaque,
        // because random alphas alone would seldom hit these two ends of the blend.
        const quint32 kind = random() % 4;
        const quint32 a = kind == 0 ? 0 : kind == 1 ? 255 : random() % 256;
        // The remainder by a + 1 keeps a channel within 0 to a, which premultiplied colour
        // requires: an alpha of 128 allows 0 to 128.
        const auto channel = [&] { return a ? quint32(random() % (a + 1)) : 0u; };
        word = (a << 24) | (channel() << 16) | (channel() << 8) | channel();
    }
    return words;
}

TEST(PointerBlend, DrawsAsQtsPainterDrawsOnThirtyTwoBits)
{
    const std::vector<quint32> image = premultipliedImage(24, 24, 7);
    // The image only borrows the vector's memory, so the vector has to outlive it. Rows of 24
    // words have no padding, which fits this constructor.
    const QImage drawn(reinterpret_cast<const uchar *>(image.data()), 24, 24, QImage::Format_ARGB32_Premultiplied);
    // Inside, and reaching past every edge.
    for (const QPoint at : {QPoint(5, 7), QPoint(-9, -4), QPoint(30, 20), QPoint(-30, 0)}) {
        Pixels ours = randomPixels(40, 32, PixelFormat::RGB32, 8);
        QImage theirs = imageOf(ours).copy();
        // The result must be true even when nothing is visible: at (-30, 0) the 24 columns end
        // before x = -6, wholly left of the pixels.
        ASSERT_TRUE(drawPremultipliedOver(ours, image.data(), 24, 24, at));
        {
            // The inner block ends the painter before theirs is read.
            QPainter painter(&theirs);
            painter.drawImage(at, drawn);
        }
        for (int y = 0; y < ours.height(); ++y)
            for (int x = 0; x < ours.width(); ++x)
                ASSERT_EQ(ours.pixel(x, y), theirs.pixel(x, y)) << x << "," << y << " at " << at.x() << "," << at.y();
    }
}

TEST(PointerBlend, LeavesOtherFormatsToQt)
{
    const std::vector<quint32> image = premultipliedImage(4, 4, 9);
    for (const PixelFormat format : {PixelFormat::RGB16, PixelFormat::RGB555, PixelFormat::RGB30, PixelFormat::Indexed8,
                                     PixelFormat::Mono, PixelFormat::ARGB32}) {
        Pixels pixels = randomPixels(8, 8, format, 10);
        const Pixels before = pixels.copy();
        // False has to mean that nothing was drawn, so a caller can paint in another way without
        // blending twice. The image would lie wholly inside the 8 by 8 pixels, so a stray write
        // would show. ARGB32 is refused too, though it also has 32 bits.
        EXPECT_FALSE(drawPremultipliedOver(pixels, image.data(), 4, 4, QPoint(1, 1)));
        for (int y = 0; y < pixels.height(); ++y)
            EXPECT_EQ(std::memcmp(pixels.constScanLine(y), before.constScanLine(y),
                                  size_t((pixels.width() * pixels.depth() + 7) / 8)),
                      0)
                << "row " << y;
    }
}

} // namespace
