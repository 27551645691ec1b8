// PNG encoding, read back by pngcheck and ImageMagick, one strip or many.
#include "output/PngEncoder.h"
#include "core/PixelsImage.h"
#include "output/TestPictures.h"

#include "core/ThreadPool.h"
#include "output/FileWriter.h"
#include "output/PngFilter.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// The pixels ImageMagick reads from the PNG bytes.
QImage decoded(const QByteArray &png, QSize size)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("read.png"));
    if (!writeAllTo(path, png))
        return {};
    return decodeWithImageMagick(QStringLiteral("png:") + path, size.width(), size.height());
}

// The encoder streaming into the file writer: the PNG file at path, whole or not at all.
std::optional<QString> writePngThroughFile(const Bitmap &bitmap, const QString &path, const PngSettings &settings)
{
    AtomicFile file(path);
    if (auto failure = file.open())
        return failure;
    if (auto failure = writePng(bitmap, [&file](const char *data, qint64 size) { return file.write(data, size); },
                                settings))
        return failure;
    return file.commit();
}

bool sameRgb(const QImage &a, const QImage &b)
{
    if (a.isNull() || a.size() != b.size())
        return false;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    for (int row = 0; row < x.height(); ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col)
            if ((p[col] & 0xFFFFFFu) != (q[col] & 0xFFFFFFu))
                return false;
    }
    return true;
}

// IHDR's bit depth and colour type.
std::pair<int, int> pngLayout(const QByteArray &png)
{
    if (png.size() < 33 || png.mid(12, 4) != "IHDR")
        return {-1, -1};
    return {uchar(png[24]), uchar(png[25])};
}

// The filter type of every row, from the image data inflated; empty when it cannot be
// read.
std::vector<int> rowFilters(const QByteArray &png, qint64 rowBytes)
{
    QByteArray stream;
    for (qsizetype at = 8; at + 12 <= png.size();) {
        const qsizetype length = qsizetype(quint32(uchar(png[at])) << 24 | quint32(uchar(png[at + 1])) << 16
                                           | quint32(uchar(png[at + 2])) << 8 | quint32(uchar(png[at + 3])));
        if (png.mid(at + 4, 4) == "IDAT")
            stream += png.mid(at + 8, length);
        at += length + 12;
    }
    QByteArray raw(1 << 26, '\0');
    uLongf size = uLongf(raw.size());
    if (uncompress(reinterpret_cast<Bytef *>(raw.data()), &size, reinterpret_cast<const Bytef *>(stream.constData()),
                   uLong(stream.size()))
        != Z_OK)
        return {};
    std::vector<int> filters;
    for (uLongf at = 0; at < size; at += uLongf(rowBytes + 1))
        filters.push_back(uchar(raw[qsizetype(at)]));
    return filters;
}

struct PngCase {
    const char *name;
    int depth;             // the bitmap's own depth
    QImage::Format format; // how its pixels are held
    int width, height;
    int bits, colourType;  // what the file must say
};

void PrintTo(const PngCase &c, std::ostream *os) { *os << c.name; }

Bitmap bitmapFor(const PngCase &c, quint32 seed)
{
    if (c.depth <= 8)
        return randomBitmap(c.width, c.height, c.depth, seed, c.format);
    Bitmap bitmap;
    bitmap.depth = c.depth;
    if (std::string(c.name).rfind("photo", 0) == 0) {
        bitmap.pixels = pixelsOf(photoLikePicture(c.width, c.height, seed).convertToFormat(c.format));
        return bitmap;
    }
    // Screen-like pixels, so that the strips have something to compress.
    bitmap.pixels = pixelsOf(captureLikePicture(c.width, c.height, seed).convertToFormat(c.format));
    return bitmap;
}

class PngPictures : public testing::TestWithParam<PngCase> {};

// 16- and 15-bit screens give 5-5-5 bitmaps; 24- and 30-bit ones (the latter scaled to
// 8 bits a channel) give 32-bit words; 8-bit palette screens give palette bitmaps.
TEST_P(PngPictures, EveryPixelReadsBackExactlyFromOneStripOrMany)
{
    const PngCase &c = GetParam();
    const Bitmap bitmap = bitmapFor(c, 3);
    const QImage expected = imageOf(bitmap.pixels).convertToFormat(QImage::Format_RGB32);
    // Every encoding first, then the tools that read the files: a process started
    // while encoding threads come and go confuses ThreadSanitizer, which checks these
    // tests too.
    const int stripCounts[] = {1, 2, 7, 0, 100000};
    std::vector<QByteArray> files;
    for (int strips : stripCounts) {
        PngSettings settings;
        settings.strips = strips;
        files.push_back(encodePng(bitmap, settings));
    }
    const QByteArray &first = files.front();
    for (size_t i = 0; i < files.size(); ++i) {
        const int strips = stripCounts[i];
        const QByteArray &png = files[i];
        SCOPED_TRACE(strips);
        ASSERT_FALSE(png.isEmpty());
        EXPECT_EQ(pngcheckComplaint(png), QString());
        EXPECT_EQ(pngLayout(png), std::make_pair(c.bits, c.colourType));
        EXPECT_TRUE(sameRgb(decoded(png, bitmap.pixels.size()), expected));
        // A few strips cost next to nothing in size.
        if (strips <= 7) {
            EXPECT_LE(png.size(), first.size() + first.size() / 50 + 7 * 64);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, PngPictures, testing::Values(
    PngCase{"rgb32", 24, QImage::Format_RGB32, 640, 480, 8, 2},
    PngCase{"rgb32OnePixel", 24, QImage::Format_RGB32, 1, 1, 8, 2},
    PngCase{"rgb32OddWidth", 32, QImage::Format_RGB32, 333, 77, 8, 2},
    PngCase{"rgb32LongRows", 24, QImage::Format_RGB32, 16000, 9, 8, 2},
    PngCase{"rgb555", 16, QImage::Format_RGB555, 641, 201, 8, 2},
    PngCase{"rgb555OnePixel", 16, QImage::Format_RGB555, 1, 1, 8, 2},
    PngCase{"rgb555LongRows", 16, QImage::Format_RGB555, 16000, 5, 8, 2},
    PngCase{"palette8", 8, QImage::Format_Indexed8, 257, 99, 8, 3},
    PngCase{"palette8OnePixel", 8, QImage::Format_Indexed8, 1, 1, 8, 3},
    PngCase{"palette8LongRows", 8, QImage::Format_Indexed8, 16000, 7, 8, 3},
    PngCase{"palette4", 4, QImage::Format_Indexed8, 63, 31, 8, 3},
    PngCase{"mono", 1, QImage::Format_Mono, 67, 29, 1, 3},
    PngCase{"monoOnePixel", 1, QImage::Format_Mono, 1, 1, 1, 3},
    PngCase{"monoLongRows", 1, QImage::Format_Mono, 16000, 4, 1, 3},
    PngCase{"monoLsb", 1, QImage::Format_MonoLSB, 35, 9, 1, 3},
    PngCase{"argbIsWrittenWithoutAlpha", 24, QImage::Format_ARGB32, 40, 30, 8, 2},
    PngCase{"photo", 24, QImage::Format_RGB32, 640, 480, 8, 2},
    PngCase{"photoOnePixel", 24, QImage::Format_RGB32, 1, 1, 8, 2},
    PngCase{"photoOneColumn", 24, QImage::Format_RGB32, 1, 300, 8, 2},
    PngCase{"photoLongRows", 24, QImage::Format_RGB32, 16000, 9, 8, 2},
    PngCase{"photo555", 16, QImage::Format_RGB555, 641, 201, 8, 2}),
    [](const testing::TestParamInfo<PngCase> &test) { return std::string(test.param.name); });

// A photograph's rows go out with the filters that suit them, each of the four somewhere,
// and the file is much smaller than unfiltered; a drawn screen's rows go out unfiltered,
// at the size they had before.
TEST(Png, PhotographsAreFilteredRowByRowAndDrawnScreensAreNot)
{
    PngSettings unfiltered;
    unfiltered.filtered = false;
    Bitmap photo;
    photo.pixels = pixelsOf(photoLikePicture(800, 600));
    const QByteArray png = encodePng(photo);
    const std::vector<int> filters = rowFilters(png, 800 * 3);
    ASSERT_EQ(filters.size(), 600u);
    for (int type = 1; type <= 4; ++type)
        EXPECT_NE(std::find(filters.begin(), filters.end(), type), filters.end()) << "filter " << type;
    EXPECT_LT(png.size(), encodePng(photo, unfiltered).size() * 9 / 10);

    Bitmap drawn;
    drawn.pixels = pixelsOf(captureLikePicture(800, 600));
    const QByteArray drawnPng = encodePng(drawn);
    EXPECT_EQ(rowFilters(drawnPng, 800 * 3), std::vector<int>(600, 0));
    EXPECT_EQ(drawnPng, encodePng(drawn, unfiltered));
}

// The type of the first deflate block of the image data (0 stored, 1 fixed, 2 dynamic
// codes) and, for a stored one, how many bytes it holds; -1 when there is none.
std::pair<int, int> firstBlock(const QByteArray &png)
{
    const qsizetype idat = png.indexOf("IDAT");
    // Past the chunk type and the stream's two header bytes: BFINAL, then BTYPE; a
    // stored block's length follows at the next byte.
    if (idat < 0 || idat + 8 >= png.size())
        return {-1, -1};
    const int type = (uchar(png[idat + 6]) >> 1) & 3;
    return {type, type == 0 ? int(uchar(png[idat + 7])) | int(uchar(png[idat + 8])) << 8 : -1};
}

// Bands of noise and of a drawn screen in turn, each a few batches of rows high.
QImage noiseInBands(int width, int height)
{
    const QImage noise = imageOf(randomBitmap(width, height, 24, 11).pixels);
    QImage picture = captureLikePicture(width, height);
    for (int y = 0; y < height; ++y)
        if (y / 50 % 2 == 0)
            std::memcpy(picture.scanLine(y), noise.constScanLine(y), size_t(picture.bytesPerLine()));
    return picture;
}

// The picture beside itself, twice as wide.
QImage twiceSideBySide(const QImage &half)
{
    QImage picture(half.width() * 2, half.height(), half.format());
    for (int y = 0; y < half.height(); ++y) {
        const size_t bytes = size_t(half.width()) * 4;
        std::memcpy(picture.scanLine(y), half.constScanLine(y), bytes);
        std::memcpy(picture.scanLine(y) + bytes, half.constScanLine(y), bytes);
    }
    return picture;
}

// Noise gives deflate nothing to shorten: its rows are stored as they are, which leaves a
// file no larger than the rows themselves and a little; what deflate does shorten (the
// same noise enlarged or twice side by side, a photograph, a drawn screen) is still
// deflated, also between bands of noise. Every file reads back exactly, in one strip or many.
TEST(Png, NoiseIsStoredAndWhatDeflateShortensIsDeflated)
{
    enum class Kind { Stored, Deflated, Both };
    struct Case {
        const char *name;
        QImage pixels;
        Kind kind;
    };
    const QImage noise = imageOf(randomBitmap(1024, 256, 24, 7).pixels);
    const Case cases[] = {
        {"noise", noise, Kind::Stored},
        {"noise enlarged", noise.copy(0, 0, 256, 64).scaled(1024, 256), Kind::Deflated},
        {"noise twice side by side", twiceSideBySide(noise.copy(0, 0, 512, 256)), Kind::Deflated},
        {"photograph", photoLikePicture(1024, 256), Kind::Deflated},
        {"drawn screen", captureLikePicture(1024, 256), Kind::Deflated},
        {"noise in bands", noiseInBands(1024, 256), Kind::Both},
    };
    const qint64 rows = qint64(1024 * 3 + 1) * 256;
    for (const Case &c : cases) {
        for (const int strips : {1, 5}) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << strips << " strips");
            Bitmap bitmap;
            bitmap.pixels = pixelsOf(c.pixels);
            PngSettings settings;
            settings.strips = strips;
            const QByteArray png = encodePng(bitmap, settings);
            ASSERT_FALSE(png.isEmpty());
            EXPECT_EQ(pngcheckComplaint(png), QString());
            EXPECT_TRUE(sameRgb(decoded(png, c.pixels.size()), c.pixels));
            // Deflate, had it looked for matches, would also have stored the noise, in
            // blocks of its 16 K symbols; stored as it is, the blocks are up to 64 KB.
            if (c.kind != Kind::Deflated) {
                EXPECT_EQ(firstBlock(png).first, 0);
                EXPECT_GT(firstBlock(png).second, 32 * 1024);
            }
            if (c.kind == Kind::Stored) {
                EXPECT_LE(png.size(), rows + rows / 1000 + 100 * strips);
            }
            if (c.kind == Kind::Deflated) {
                EXPECT_NE(firstBlock(png).first, 0);
                EXPECT_LT(png.size(), rows * 9 / 10);
            }
            // The drawn half is deflated.
            if (c.kind == Kind::Both) {
                EXPECT_LT(png.size(), rows * 3 / 4);
            }
        }
    }
}

// Each filter's bytes as PNG defines them, written plainly, for any row.
std::vector<uchar> filteredPlainly(int filter, const std::vector<uchar> &row, const std::vector<uchar> &prior, int bpp)
{
    std::vector<uchar> out(row.size());
    for (size_t i = 0; i < row.size(); ++i) {
        const int x = row[i], b = prior[i];
        const int a = i >= size_t(bpp) ? row[i - size_t(bpp)] : 0;
        const int c = i >= size_t(bpp) ? prior[i - size_t(bpp)] : 0;
        const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
        const int paeth = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
        const int predicted[] = {0, a, b, (a + b) / 2, paeth};
        out[i] = uchar(x - predicted[filter]);
    }
    return out;
}

// The filters, worked on many bytes at once, give PNG's bytes for every pixel size and
// row length, on random bytes and on the extremes where Paeth's choice is a tie.
TEST(Png, EveryFilterGivesPngsOwnBytes)
{
    std::mt19937 random(5);
    for (const int bpp : {1, 3, 4, 6}) {
        for (const size_t length : {size_t(1), size_t(5), size_t(15), size_t(16), size_t(17), size_t(47), size_t(100),
                                    size_t(1001)}) {
            for (const int kind : {0, 1, 2}) {
                std::vector<uchar> row(length), prior(length);
                for (size_t i = 0; i < length; ++i) {
                    const auto v = unsigned(random());
                    row[i] = kind == 0 ? uchar(v) : kind == 1 ? uchar(v & 1 ? 255 : 0) : uchar(127 + v % 3);
                    prior[i] = kind == 0 ? uchar(v >> 8) : kind == 1 ? uchar(v & 2 ? 255 : 0) : uchar(127 + (v >> 4) % 3);
                }
                for (int filter = 0; filter <= 4; ++filter) {
                    std::vector<uchar> out(length);
                    applyFilter(filter, row.data(), prior.data(), qint64(length), bpp, out.data());
                    EXPECT_EQ(out, filteredPlainly(filter, row, prior, bpp))
                        << "filter " << filter << ", " << bpp << " bytes a pixel, " << length << " bytes, kind " << kind;
                }
            }
        }
    }
}

TEST(Png, EveryFiveBitChannelValueWidensAsBefore)
{
    // All 32768 colours of a 5-5-5 bitmap, read back as Qt itself widens them.
    Bitmap bitmap = makeBitmap(256, 128, 16);
    for (int y = 0; y < 128; ++y) {
        auto *line = reinterpret_cast<quint16 *>(bitmap.pixels.scanLine(y));
        for (int x = 0; x < 256; ++x)
            line[x] = quint16(y * 256 + x);
    }
    const QByteArray png = encodePng(bitmap);
    EXPECT_EQ(pngcheckComplaint(png), QString());
    EXPECT_TRUE(sameRgb(decoded(png, bitmap.pixels.size()), imageOf(bitmap.pixels)));
}

TEST(Png, PaletteIndexesBeyondTheTableReadAsBlack)
{
    Bitmap bitmap = makeBitmap(8, 2, 8);
    bitmap.pixels.setColorTable({qRgb(10, 20, 30), qRgb(200, 100, 50)});
    bitmap.pixels.fill(1);
    bitmap.pixels.scanLine(1)[3] = 7;
    const QByteArray png = encodePng(bitmap);
    EXPECT_EQ(pngcheckComplaint(png), QString());
    QImage expected(8, 2, QImage::Format_RGB32);
    expected.fill(qRgb(200, 100, 50));
    expected.setPixel(3, 1, qRgb(0, 0, 0));
    EXPECT_TRUE(sameRgb(decoded(png, bitmap.pixels.size()), expected));
}

TEST(Png, ABitmapWithoutPixelsGivesNothing)
{
    EXPECT_TRUE(encodePng(makeBitmap(0, 5, 24)).isEmpty());
    bool called = false;
    EXPECT_TRUE(writePng(makeBitmap(4, 0, 24), [&](const char *, qint64) { return called = true; }));
    EXPECT_FALSE(called);
}

// The types of the whole chunks at the start of png's bytes, in order.
std::vector<QByteArray> wholeChunks(const QByteArray &png)
{
    std::vector<QByteArray> types;
    qint64 at = 8;
    while (at + 12 <= png.size()) {
        const auto *p = reinterpret_cast<const uchar *>(png.constData() + at);
        const qint64 length = qint64(p[0]) << 24 | qint64(p[1]) << 16 | qint64(p[2]) << 8 | qint64(p[3]);
        if (at + 12 + length > png.size())
            break;
        types.push_back(png.mid(at + 4, 4));
        at += 12 + length;
    }
    return types;
}

class FailingStrip : public testing::TestWithParam<int> {};

// A strip that cannot get its memory fails the whole picture: the sink has heard no
// more than the start of the file the strips above it give, never its end; and an
// earlier file at the name stays as it was, with nothing left beside it.
TEST_P(FailingStrip, FailsTheWholeWriteAndKeepsTheEarlierFile)
{
    const int failing = GetParam();
    Bitmap bitmap;
    bitmap.pixels = pixelsOf(captureLikePicture(300, 240));
    PngSettings settings;
    settings.strips = 6;
    std::atomic<int> asked{0};
    settings.mayAllocate = [&](int strip) {
        ++asked;
        return strip != failing;
    };
    QByteArray heard;
    const auto failure = writePng(
        bitmap,
        [&](const char *data, qint64 size) {
            heard.append(data, size);
            return true;
        },
        settings);
    ASSERT_TRUE(failure);
    EXPECT_EQ(*failure, QStringLiteral("Not enough memory to make the PNG file"));
    EXPECT_EQ(asked.load(), 6);
    EXPECT_TRUE(encodePng(bitmap, settings).isEmpty());
    PngSettings whole = settings;
    whole.mayAllocate = {};
    const QByteArray complete = encodePng(bitmap, whole);
    ASSERT_EQ(wholeChunks(complete).size(), size_t(6 + 2));
    EXPECT_TRUE(complete.startsWith(heard));
    const std::vector<QByteArray> chunks = wholeChunks(heard);
    EXPECT_LE(std::count(chunks.begin(), chunks.end(), "IDAT"), failing);
    EXPECT_EQ(std::count(chunks.begin(), chunks.end(), "IEND"), 0);
    if (failing == 0) {
        EXPECT_TRUE(heard.isEmpty());
    }

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("shot.png"));
    ASSERT_TRUE(writeAllTo(path, "the earlier file"));
    EXPECT_EQ(writePngThroughFile(bitmap, path, settings), failure);
    EXPECT_EQ(readAll(path), QByteArray("the earlier file"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("shot.png")});

    // With every strip given its memory the same call replaces the file.
    settings.mayAllocate = {};
    EXPECT_EQ(writePngThroughFile(bitmap, path, settings), std::nullopt);
    EXPECT_TRUE(sameRgb(decodeWithImageMagick(path), imageOf(bitmap.pixels)));
}

INSTANTIATE_TEST_SUITE_P(Strips, FailingStrip, testing::Values(0, 2, 5));

// The file goes out as its strips are compressed: the first strips reach the sink while
// the last is still to be compressed, and the whole is the same file as made in memory.
TEST(Png, TheFirstStripsReachTheSinkBeforeTheLastIsCompressed)
{
    Bitmap bitmap;
    bitmap.pixels = pixelsOf(captureLikePicture(400, 300, 9));
    PngSettings settings;
    settings.strips = 6;
    std::mutex mutex;
    std::condition_variable grown;
    QByteArray heard;
    bool heardBeforeLast = false;
    settings.mayAllocate = [&](int strip) {
        if (strip == 5) {
            std::unique_lock<std::mutex> lock(mutex);
            heardBeforeLast = grown.wait_for(lock, std::chrono::seconds(10), [&] {
                const std::vector<QByteArray> chunks = wholeChunks(heard);
                return std::count(chunks.begin(), chunks.end(), "IDAT") >= 1;
            });
        }
        return true;
    };
    const auto failure = writePng(
        bitmap,
        [&](const char *data, qint64 size) {
            const std::lock_guard<std::mutex> lock(mutex);
            heard.append(data, size);
            grown.notify_all();
            return true;
        },
        settings);
    EXPECT_EQ(failure, std::nullopt);
    EXPECT_TRUE(heardBeforeLast);
    settings.mayAllocate = {};
    EXPECT_EQ(heard, encodePng(bitmap, settings));
    EXPECT_EQ(pngcheckComplaint(heard), QString());
}

TEST(Png, ASinkThatStopsTakingBytesFailsTheWrite)
{
    Bitmap bitmap;
    bitmap.pixels = pixelsOf(captureLikePicture(64, 64));
    int calls = 0;
    const auto failure = writePng(bitmap, [&](const char *, qint64) { return ++calls < 3; });
    EXPECT_EQ(failure, QStringLiteral("Stream write error"));
    EXPECT_EQ(calls, 3);
}

// The rows of a capture that come in band by band while the encoding runs: each band is
// written into the bitmap's memory only just before it is announced, so a strip that
// read ahead of its rows would compress the black the bitmap started with.
QByteArray encodedWhileArriving(const Bitmap &picture, int bandRows)
{
    Bitmap filling;
    filling.depth = picture.depth;
    filling.pixels = Pixels(picture.width(), picture.height(), picture.pixels.format());
    filling.pixels.setColorTable(picture.pixels.colorTable());
    std::memset(filling.pixels.bits(), 0, size_t(filling.pixels.bytesPerLine()) * size_t(filling.height()));
    uchar *bits = filling.pixels.bits();
    QByteArray heard;
    PngEncodingThread thread([&heard](const char *data, qint64 size) {
        heard.append(data, size);
        return true;
    });
    EXPECT_FALSE(thread.started());
    for (int y = 0; y < picture.height(); y += bandRows) {
        const int rows = std::min(bandRows, picture.height() - y);
        std::memcpy(bits + y * filling.pixels.bytesPerLine(), picture.pixels.constScanLine(y),
                    size_t(rows) * size_t(picture.pixels.bytesPerLine()));
        thread.rowsArrived(filling, y + rows);
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    EXPECT_TRUE(thread.started());
    const std::optional<QString> failure = thread.finish();
    EXPECT_EQ(failure, std::nullopt);
    return heard;
}

TEST(PngWhileArriving, SameBytesAsTheWholePictureForAnyBands)
{
    struct Case { int width, height, depth, bandRows; };
    // One strip and several; bands of a row, of a few and of more than a strip; the
    // layouts whose rows are all looked at first (palette) and those that are not.
    for (const Case c : {Case{640, 480, 24, 32}, Case{640, 480, 24, 1}, Case{700, 333, 16, 7}, Case{97, 41, 24, 5},
                         Case{640, 480, 8, 16}, Case{300, 200, 1, 50}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " at depth " << c.depth << " in bands of "
                                        << c.bandRows);
        const Bitmap picture = c.depth <= 8 ? randomBitmap(c.width, c.height, c.depth, quint32(c.bandRows))
                                            : [&] {
                                                  Bitmap b;
                                                  b.depth = c.depth;
                                                  b.pixels = pixelsOf(captureLikePicture(c.width, c.height, 3).convertToFormat(
                                                      c.depth == 16 ? QImage::Format_RGB555 : QImage::Format_RGB32));
                                                  return b;
                                              }();
        const QByteArray expected = encodePng(picture);
        ASSERT_FALSE(expected.isEmpty());
        EXPECT_TRUE(encodedWhileArriving(picture, c.bandRows) == expected);
    }
}

TEST(PngWhileArriving, RowsThatNeverComeEndTheEncodingWithoutTheFilesEnd)
{
    // The capture fails half-way: its bitmap goes first, as it does when the read throws,
    // then the encoding, which must neither wait for ever nor read freed memory: it holds
    // the pixels until its threads have ended. The sink never hears the file's end.
    const QImage picture = captureLikePicture(512, 512, 4);
    std::vector<uchar> memory(size_t(512) * 512 * 4);
    std::memcpy(memory.data(), picture.constBits(), memory.size());
    bool freed = false;
    QByteArray heard;
    std::mutex mutex;
    auto thread = std::make_unique<PngEncodingThread>([&](const char *data, qint64 size) {
        const std::lock_guard<std::mutex> lock(mutex);
        heard.append(data, size);
        return true;
    });
    {
        Bitmap filling;
        filling.pixels = Pixels(memory.data(), 512, 512, 512 * 4, PixelFormat::RGB32,
                                std::shared_ptr<void>(&freed, [](void *flag) { *static_cast<bool *>(flag) = true; }));
        thread->rowsArrived(filling, 300);
    }
    EXPECT_FALSE(freed);
    thread.reset();
    EXPECT_TRUE(freed);
    EXPECT_FALSE(heard.contains("IEND"));
}

TEST(PngWhileArriving, ASinkThatStopsTakingBytesComesBackFromFinish)
{
    Bitmap filling;
    filling.pixels = pixelsOf(captureLikePicture(640, 480, 5));
    int calls = 0;
    PngEncodingThread thread([&calls](const char *, qint64) { return ++calls < 2; });
    thread.rowsArrived(filling, 200);
    thread.rowsArrived(filling, 480);
    EXPECT_EQ(thread.finish(), QStringLiteral("Stream write error"));
    EXPECT_EQ(calls, 2);
}

TEST(PngWhileArriving, PaysWhereCoresAreFreeForItsStripsTheReaderAndTheServer)
{
    struct Case { double load; int cores; bool pays; };
    for (const Case c : {Case{0.3, 15, true}, Case{5.0, 15, true}, Case{5.5, 15, false}, Case{12, 15, false},
                         Case{2, 12, true}, Case{2.5, 12, false}, Case{0, 4, false}, Case{0, 1, false},
                         Case{0, 64, true}, Case{54, 64, true}, Case{54.5, 64, false}}) {
        SCOPED_TRACE(testing::Message() << "load " << c.load << " on " << c.cores << " cores");
        EXPECT_EQ(encodingWhileArrivingPays(c.load, c.cores), c.pays);
    }
}

TEST(ThreadPool, RunsItsJobsAtTheSameTimeFromTheFirstRunOn)
{
    // Each job waits until all have started: a thread that misses a run leaves the
    // others waiting, and the wait runs out.
    for (int round = 0; round < 20; ++round) {
        ThreadPool pool(4);
        ASSERT_EQ(pool.threads(), 4);
        std::mutex mutex;
        std::condition_variable allStarted;
        int started = 0;
        std::atomic<int> timedOut{0};
        pool.run(4, [&](int) {
            std::unique_lock<std::mutex> lock(mutex);
            if (++started == 4)
                allStarted.notify_all();
            if (!allStarted.wait_for(lock, std::chrono::seconds(5), [&] { return started == 4; }))
                ++timedOut;
        });
        ASSERT_EQ(timedOut.load(), 0) << "round " << round;
    }
}

TEST(ThreadPool, RunsEveryJobOnceAcrossRunsAndPassesOnAJobsException)
{
    ThreadPool pool(4);
    EXPECT_GE(pool.threads(), 1);
    for (int count : {1, 3, 4, 50}) {
        std::vector<std::atomic<int>> runs(static_cast<size_t>(count));
        pool.run(count, [&](int i) { ++runs[size_t(i)]; });
        for (const auto &r : runs)
            EXPECT_EQ(r.load(), 1);
    }
    std::atomic<int> ended{0};
    EXPECT_THROW(pool.run(8, [&](int i) {
        ++ended;
        if (i == 3)
            throw std::runtime_error("job 3");
    }), std::runtime_error);
    EXPECT_EQ(ended.load(), 8);
    EXPECT_GE(ThreadPool::machineThreads(), 1);
}

} // namespace
