// Bitmap files in every depth a picture can have, read back by ImageMagick.
#include "output/BitmapWriter.h"

#include "core/PixelsImage.h"
#include "output/TestPictures.h"
#include "support/CaseName.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/mman.h>

namespace {

// Writes bitmaps with the writer under test and checks the result twice: field by field against
// literal header values, and pixel by pixel against what ImageMagick decodes. The depth table
// drives most of this, with the small byte readers here picking header fields out of the file. The
// single tests after it pin exact bytes, pictures without pixels, agreement between the in-memory
// and written forms, and the 4 GiB limit. The last suite compares two encodings of one picture,
// held in different formats, so it needs no file.
quint32 get16(const QByteArray &b, int at)
{
    return quint32(uchar(b[at])) | quint32(uchar(b[at + 1])) << 8;
}

// Two little-endian halves, low half first: the bytes 70, 0, 0, 0 give 70. The caller must know
// that at + 3 lies inside the array.
quint32 get32(const QByteArray &b, int at)
{
    return get16(b, at) | get16(b, at + 2) << 16;
}

// What each decoded channel can be compared at: all 8 bits, or the stored 5 or 6.
QRgb significant(QRgb p, int redBits, int greenBits, int blueBits)
{
    // A decoder may widen 5 bits to 8 in more than one way, so the low bits cannot be compared. A
    // stored 17 can come back as 136 or 140, and both shift down by 3 to 17. With 8 bits the shift
    // is 0 and the comparison is exact.
    return qRgb(qRed(p) >> (8 - redBits), qGreen(p) >> (8 - greenBits), qBlue(p) >> (8 - blueBits));
}

} // namespace

// The expected numbers are written out in the table, not asked of the writer, so a wrong layout
// rule cannot confirm itself.
struct DepthCase {
    const char *name;
    int depth;
    QImage::Format format;
    int width, height;
    // Fields the file must carry.
    quint32 compression;
    // The 54 header bytes plus whatever precedes the pixels: 4 bytes for each table entry (16
    // entries make 64), or 12 bytes of channel masks for rgb565.
    quint32 pixelOffset;
    // Rows are rounded up to a multiple of 4 bytes: 37 pixels of 1 bit need 5 bytes and take 8.
    quint32 rowBytes;
    // Zero means that no colour table is stored, and the table check is then skipped.
    quint32 colorsUsed;
    int redBits, greenBits, blueBits;
};

// GoogleTest finds this by argument type, so it must stay in the same namespace as DepthCase.
void PrintTo(const DepthCase &c, std::ostream *os) { *os << c.name; }

class BitmapDepths : public testing::TestWithParam<DepthCase> {
protected:
    QTemporaryDir dir;
};

TEST_P(BitmapDepths, FileCarriesTheLayoutAndDecodesToThePicture)
{
    const DepthCase &c = GetParam();
    const Bitmap bitmap = randomBitmap(c.width, c.height, c.depth, 7 + c.depth, c.format);
    const QString path = dir.filePath(QStringLiteral("picture.bmp"));
    ASSERT_EQ(writeBitmapFile(bitmap, path), std::nullopt);

    const QByteArray file = readAll(path);
    // An assertion, not an expectation: the fixed offsets read below go up to byte 53.
    ASSERT_GE(file.size(), 54);
    EXPECT_EQ(file.left(2), QByteArray("BM"));
    EXPECT_EQ(get32(file, 2), quint32(file.size()));
    EXPECT_EQ(get32(file, 6), 0u);
    EXPECT_EQ(get32(file, 10), c.pixelOffset);
    EXPECT_EQ(get32(file, 14), 40u);
    EXPECT_EQ(get32(file, 18), quint32(c.width));
    // A positive height tells readers that the bottom row is stored first.
    EXPECT_EQ(get32(file, 22), quint32(c.height));
    EXPECT_EQ(get16(file, 26), 1u);
    EXPECT_EQ(get16(file, 28), quint32(c.depth));
    EXPECT_EQ(get32(file, 30), c.compression);
    EXPECT_EQ(get32(file, 34), c.rowBytes * c.height);
    EXPECT_EQ(get32(file, 38), 0u);
    EXPECT_EQ(get32(file, 42), 0u);
    EXPECT_EQ(get32(file, 46), c.colorsUsed);
    EXPECT_EQ(get32(file, 50), 0u);
    // Nothing may follow the last row.
    EXPECT_EQ(quint32(file.size()), c.pixelOffset + c.rowBytes * c.height);
    if (c.colorsUsed) {
        const QVector<QRgb> table = bitmap.pixels.colorTable();
        for (quint32 i = 0; i < c.colorsUsed; ++i) {
            // Entries beyond the picture's own table must be zero. The mask drops alpha, because
            // the fourth byte of an entry is stored as 0.
            const QRgb want = i < quint32(table.size()) ? table[i] & 0xFFFFFF : 0;
            ASSERT_EQ(get32(file, 54 + 4 * i), want) << "table entry " << i;
        }
    }
    // Row padding is zero: the last bytes of every stored row past the pixels.
    const quint32 used = (quint32(c.width) * c.depth + 7) / 8;
    // In the mono case 5 of 8 bytes are used, so bytes 5 to 7 of each row are checked. Spare bits
    // inside the last used byte are not.
    for (int row = 0; row < c.height; ++row)
        for (quint32 i = used; i < c.rowBytes; ++i)
            ASSERT_EQ(file[int(c.pixelOffset + row * c.rowBytes + i)], '\0') << "row " << row;

    // The prefix makes ImageMagick use its BMP reader.
    const QImage decoded = decodeWithImageMagick(QStringLiteral("bmp:") + path, c.width, c.height);
    ASSERT_FALSE(decoded.isNull()) << "ImageMagick did not read the file";
    const QImage expected = imageOf(bitmap.pixels).convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            ASSERT_EQ(significant(decoded.pixel(x, y), c.redBits, c.greenBits, c.blueBits),
                      significant(expected.pixel(x, y), c.redBits, c.greenBits, c.blueBits))
                << "pixel " << x << "," << y;
}

// Widths are chosen around the padding rule: mono8 and triples4 fill their rows exactly, while
// onepixel pads 3 bytes to 4.
INSTANTIATE_TEST_SUITE_P(Table, BitmapDepths, testing::Values(
    //        name        depth format                     w   h  comp offset           row  colours bits
    DepthCase{"mono",        1, QImage::Format_Mono,      37, 5,  0, 54 + 8,            8,     2, 8, 8, 8},
    DepthCase{"mono8",       1, QImage::Format_Mono,      16, 3,  0, 54 + 8,            4,     2, 8, 8, 8},
    DepthCase{"four",        4, QImage::Format_Indexed8,  13, 6,  0, 54 + 64,           8,    16, 8, 8, 8},
    DepthCase{"eight",       8, QImage::Format_Indexed8,  21, 7,  0, 54 + 1024,        24,   256, 8, 8, 8},
    DepthCase{"rgb555",     16, QImage::Format_RGB555,    11, 4,  0, 54,               24,     0, 5, 5, 5},
    DepthCase{"rgb565",     16, QImage::Format_RGB16,     11, 4,  3, 54 + 12,          24,     0, 5, 6, 5},
    DepthCase{"triples",    24, QImage::Format_RGB32,     15, 9,  0, 54,               48,     0, 8, 8, 8},
    DepthCase{"triples4",   24, QImage::Format_RGB32,      8, 2,  0, 54,               24,     0, 8, 8, 8},
    DepthCase{"quads",      32, QImage::Format_RGB32,      9, 5,  0, 54,               36,     0, 8, 8, 8},
    DepthCase{"onepixel",   24, QImage::Format_RGB32,      1, 1,  0, 54,                4,     0, 8, 8, 8}),
    CaseName());

// One small picture spelled out byte by byte, so that every field's place is pinned.
TEST(BitmapFile, TwoByTwoTriplesByteByByte)
{
    Bitmap bitmap = makeBitmap(2, 2, 24);
    bitmap.pixels.setPixel(0, 0, qRgb(0x11, 0x22, 0x33));
    bitmap.pixels.setPixel(1, 0, qRgb(0x44, 0x55, 0x66));
    bitmap.pixels.setPixel(0, 1, qRgb(0x77, 0x88, 0x99));
    bitmap.pixels.setPixel(1, 1, qRgb(0xAA, 0xBB, 0xCC));
    // Each row is 6 bytes of pixels and 2 of padding, so the data takes 16 bytes and the file 54 +
    // 16 = 70.
    const unsigned char expected[] = {
        'B', 'M', 70, 0, 0, 0,  0, 0, 0, 0,  54, 0, 0, 0,  // size 70, offset 54
        40, 0, 0, 0,  2, 0, 0, 0,  2, 0, 0, 0,            // header size, width, height
        1, 0,  24, 0,  0, 0, 0, 0,  16, 0, 0, 0,           // planes, bits, compression, data size
        0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0, // resolutions, colours
        0x99, 0x88, 0x77,  0xCC, 0xBB, 0xAA,  0, 0,         // bottom row first, blue-green-red
        0x33, 0x22, 0x11,  0x66, 0x55, 0x44,  0, 0};
    EXPECT_EQ(encodeBitmapFile(bitmap),
              QByteArray(reinterpret_cast<const char *>(expected), sizeof expected));
}

TEST(BitmapFile, ThirtyTwoBitsWriteTheUnusedByteAsZero)
{
    Bitmap bitmap = makeBitmap(1, 1, 32);
    // qRgb sets alpha to 255, so the fourth byte in memory is not zero and a plain copy of the
    // pixel would show.
    bitmap.pixels.setPixel(0, 0, qRgb(1, 2, 3));
    const QByteArray file = encodeBitmapFile(bitmap);
    EXPECT_EQ(file.mid(54), QByteArray::fromHex("03020100"));
}

TEST(BitmapFile, PictureWithoutPixelsGivesAnEmptyFileInPlaceOfTheOldOne)
{
    QTemporaryDir dir;
    // Either side being zero is enough to leave no pixels.
    for (const QSize size : {QSize(0, 0), QSize(5, 0), QSize(0, 5)}) {
        const QString path = dir.filePath(QStringLiteral("empty.bmp"));
        ASSERT_TRUE(writeAllTo(path, "old contents"));
        EXPECT_EQ(writeBitmapFile(makeBitmap(size.width(), size.height(), 24), path), std::nullopt);
        EXPECT_EQ(readAll(path), QByteArray(""));
    }
}

TEST(BitmapFile, WholeFileInMemoryMatchesTheWrittenFile)
{
    QTemporaryDir dir;
    // Tall enough to be written in several chunks.
    const Bitmap bitmap = randomBitmap(301, 700, 24, 3);
    const QString path = dir.filePath(QStringLiteral("big.bmp"));
    ASSERT_EQ(writeBitmapFile(bitmap, path), std::nullopt);
    EXPECT_EQ(readAll(path), encodeBitmapFile(bitmap));
}

// A bitmap file holds its sizes in 32 bits: a picture whose file would pass 4 GiB is
// refused with a clear text, and the file that was there stays. The picture's memory is
// reserved, never touched, so the test needs no 6 GB.
TEST(BitmapFile, PictureOverFourGigabytesIsRefused)
{
    const int width = 32768;
    // 24-bit rows of 98,304 bytes: 43,690 of them fit under 4 GiB with the headers, one more does not.
    for (const int height : {43690, 43691}) {
        // Widened before multiplying: the product is over 5.7 billion and would overflow an int.
        const size_t bytes = size_t(width) * 4 * size_t(height);
        void *memory = ::mmap(nullptr, bytes, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        ASSERT_NE(memory, MAP_FAILED);
        Bitmap huge;
        huge.depth = 24;
        // This QImage constructor neither copies nor owns the buffer, so the mapping has to
        // outlive every image that refers to it.
        huge.pixels = pixelsOf(QImage(static_cast<const uchar *>(memory), width, height, width * 4, QImage::Format_RGB32));
        const BitmapFileLayout layout = bitmapFileLayout(huge);
        EXPECT_EQ(layout.fileSize, 54 + qint64(98304) * height);
        EXPECT_EQ(fitsBitmapFile(layout), height == 43690) << height;
        // Only the refused height is written; the other would really put almost 4 GiB on disk.
        if (height == 43691) {
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("huge.bmp"));
            ASSERT_TRUE(writeAllTo(path, "the earlier picture"));
            EXPECT_EQ(writeBitmapFile(huge, path),
                      std::optional<QString>(QStringLiteral("The picture is too large for a bitmap file")));
            EXPECT_EQ(readAll(path), QByteArray("the earlier picture"));
            // Hidden files are listed too, so a leftover temporary file would show.
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("huge.bmp")});
        }
        // Lets go of the image before its memory is unmapped.
        huge.pixels = pixelsOf(QImage());
        ::munmap(memory, bytes);
    }
}

namespace {

struct HeldCase {
    const char *name;
    QImage::Format held;
    int depth;
};

class PixelsOfAnotherDepth : public testing::TestWithParam<HeldCase> {};

// Pixels held in a format other than their depth's are written as Qt converts them into
// that depth's format.
TEST_P(PixelsOfAnotherDepth, AreWrittenAsQtConvertsThem)
{
    const HeldCase &c = GetParam();
    // Converted to the held format first, so both bitmaps start from the same pixels and any loss
    // in this step is shared.
    const QImage picture = captureLikePicture(23, 9, 3).convertToFormat(c.held);
    Bitmap held;
    held.depth = c.depth;
    held.pixels = pixelsOf(picture);
    Bitmap converted;
    converted.depth = c.depth;
    // Qt does the conversion here; for the other bitmap the encoder has to reach the same bytes
    // itself.
    converted.pixels = pixelsOf(picture.convertToFormat(imageFormat(formatForDepth(c.depth))));
    EXPECT_EQ(encodeBitmapFile(held), encodeBitmapFile(converted));
}

// The names become part of the test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Table, PixelsOfAnotherDepth,
                         testing::Values(HeldCase{"rgb30At24", QImage::Format_RGB30, 24},
                                         HeldCase{"rgb30At32", QImage::Format_RGB30, 32},
                                         HeldCase{"rgb30At16", QImage::Format_RGB30, 16},
                                         HeldCase{"argbAt24", QImage::Format_ARGB32, 24},
                                         HeldCase{"argbAt16", QImage::Format_ARGB32, 16},
                                         HeldCase{"rgb32At16", QImage::Format_RGB32, 16},
                                         HeldCase{"rgb555At24", QImage::Format_RGB555, 24},
                                         HeldCase{"rgb565At32", QImage::Format_RGB16, 32},
                                         HeldCase{"paletteAt24", QImage::Format_Indexed8, 24}),
                         [](const testing::TestParamInfo<HeldCase> &test) { return std::string(test.param.name); });

} // namespace
