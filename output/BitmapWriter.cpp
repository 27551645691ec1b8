// The Windows bitmap file of a bitmap, in the bitmap's own depth.
#include "output/BitmapWriter.h"

#include "output/FileWriter.h"

#include <QtEndian>

#include <cstring>
#include <vector>

namespace {

// Turns a bitmap into the bytes of a Windows bitmap file, either whole in memory or in pieces
// through a sink. Both ways first bring the pixels to the format of their depth with normalised,
// then compute a BitmapFileLayout, write the headers from it, and store the rows from bottom to
// top with storeRow. The layout is the shared contract: its row size, pixel offset and compression
// must describe the same picture that the rows come from. writeBitmapFile adds the size check and
// the file handling.
constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;
constexpr qint64 kChunkSize = 1024 * 1024;

void put16(uchar *p, quint32 v)
{
    qToLittleEndian<quint16>(quint16(v), p);
}

void put32(uchar *p, quint32 v)
{
    qToLittleEndian<quint32>(v, p);
}

// Pictures whose depth names one format but which hold another are brought to the
// format of their depth first; a 5-6-5 picture is kept and written with bit fields.
Bitmap normalised(const Bitmap &bitmap)
{
    if (bitmap.isEmpty())
        return bitmap;
    const PixelFormat format = bitmap.pixels.format();
    if (bitmap.depth == 16 && format == PixelFormat::RGB16)
        return bitmap;
    // A picture already in this format is returned as it came, so normalising twice, as
    // encodeBitmapFile and bitmapHeaders do between them, converts only once.
    const PixelFormat wanted = formatForDepth(bitmap.depth);
    // The program makes palette bitmaps in palette formats only.
    if (format == wanted || wanted == PixelFormat::Mono || wanted == PixelFormat::Indexed8)
        return bitmap;
    Bitmap copy = bitmap;
    copy.pixels = Pixels(bitmap.width(), bitmap.height(), wanted);
    if (copy.pixels.isNull())
        throw std::bad_alloc();
    // Each pixel's colour as Qt reads it (10-bit channels cut to their top 8 bits), then,
    // for 5-5-5, each channel's top 5 bits.
    for (int y = 0; y < bitmap.height(); ++y) {
        uchar *line = copy.pixels.scanLine(y);
        for (int x = 0; x < bitmap.width(); ++x) {
            // For 5-5-5, 0xFF8040 gives red 31, green 16 and blue 8, packed as 0x7C00 | 0x0200 |
            // 0x0008 = 0x7E08.
            const Rgb v = bitmap.pixels.pixel(x, y);
            if (wanted == PixelFormat::RGB32)
                reinterpret_cast<quint32 *>(line)[x] = 0xff000000u | v;
            else
                reinterpret_cast<quint16 *>(line)[x] =
                    quint16(((v >> 9) & 0x7c00) | ((v >> 6) & 0x03e0) | ((v >> 3) & 0x001f));
        }
    }
    return copy;
}

bool usesBitFields(const Bitmap &bitmap)
{
    return bitmap.depth == 16 && bitmap.pixels.format() == PixelFormat::RGB16;
}

void storeRow24(const uchar *line, int width, uchar *out)
{
    const auto *in = reinterpret_cast<const quint32 *>(line);
    int x = 0;
    // Four pixels make three whole words of blue-green-red triples.
    for (; x + 4 <= width; x += 4, out += 12) {
        const quint32 a = in[x], b = in[x + 1], c = in[x + 2], d = in[x + 3];
        // The shift by 24 leaves only b's blue byte, which lands after a's three bytes once stored
        // little-endian. The rest of b opens the next word, and so on, so each top byte is dropped
        // without a gap.
        const quint32 w0 = (a & 0xFFFFFF) | (b << 24);
        const quint32 w1 = ((b >> 8) & 0xFFFF) | (c << 16);
        const quint32 w2 = ((c >> 16) & 0xFF) | (d << 8);
        put32(out, w0);
        put32(out + 4, w1);
        put32(out + 8, w2);
    }
    // The zero to three pixels left over go byte by byte, because a whole word would run past the
    // row's used bytes.
    for (; x < width; ++x, out += 3) {
        const quint32 p = in[x];
        out[0] = uchar(p);
        out[1] = uchar(p >> 8);
        out[2] = uchar(p >> 16);
    }
}

// The fourth byte is stored as zero, whatever the pixel holds there; normalised, for one, puts
// 0xff in it.
void storeRow32(const uchar *line, int width, uchar *out)
{
    const auto *in = reinterpret_cast<const quint32 *>(line);
    for (int x = 0; x < width; ++x, out += 4)
        put32(out, in[x] & 0xFFFFFF);
}

// keep masks each pixel: 0x7FFF clears the bit that 5-5-5 does not use, while 0xFFFF leaves all
// sixteen bits of 5-6-5.
void storeRow16(const uchar *line, int width, uchar *out, quint16 keep)
{
    const auto *in = reinterpret_cast<const quint16 *>(line);
    for (int x = 0; x < width; ++x, out += 2)
        put16(out, in[x] & keep);
}

// The source has one byte per pixel and the file two pixels per byte, the left one in the high
// half. An odd width leaves the last low half zero: 5 pixels take 3 bytes.
void storeRow4(const uchar *line, int width, uchar *out)
{
    for (int x = 0; x < width; x += 2) {
        const uchar high = line[x] & 0x0F;
        const uchar low = x + 1 < width ? line[x + 1] & 0x0F : 0;
        *out++ = uchar(high << 4 | low);
    }
}

void storeRow1(const uchar *line, int width, uchar *out)
{
    const int whole = width / 8;
    std::memcpy(out, line, size_t(whole));
    // Only the leading width % 8 bits belong to the picture. For a width of 10 the mask's low byte
    // is 0xC0, which keeps two bits of the second byte and clears the rest.
    if (width % 8)
        out[whole] = uchar(line[whole] & (0xFF << (8 - width % 8)));
}

// Stores picture row y (0 is the top row) in file order into out, which holds
// layout.rowBytes bytes; the padding is zeroed.
void storeRow(const Pixels &pixels, const BitmapFileLayout &layout, int y, uchar *out)
{
    const uchar *line = pixels.constScanLine(y);
    const int width = pixels.width();
    // Bytes that carry pixels, rounded up. At 24 bits a width of 5 uses 15 bytes of a 16-byte row,
    // so one byte of padding is cleared.
    const qint64 used = (qint64(width) * layout.bitsPerPixel + 7) / 8;
    std::memset(out + used, 0, size_t(layout.rowBytes - used));
    switch (layout.bitsPerPixel) {
    case 1: storeRow1(line, width, out); break;
    case 4: storeRow4(line, width, out); break;
    case 8: std::memcpy(out, line, size_t(width)); break;
    case 16: storeRow16(line, width, out, layout.compression == 3 ? 0xFFFF : 0x7FFF); break;
    case 32: storeRow32(line, width, out); break;
    default: storeRow24(line, width, out); break;
    }
}

} // namespace

// Depends only on size, depth and whether the pixels are 5-6-5, none of which normalised changes.
// The layout of a source therefore also holds for its normalised copy, and writeBitmapFile can
// check it before converting.
BitmapFileLayout bitmapFileLayout(const Bitmap &bitmap)
{
    BitmapFileLayout layout;
    layout.bitsPerPixel = bitmap.depth;
    if (usesBitFields(bitmap)) {
        layout.compression = 3;
        layout.maskCount = 3;
    }
    if (bitmap.depth <= 8)
        layout.tableEntries = 1 << bitmap.depth;
    // Rows are padded to whole 32-bit words: 10 pixels at 1 bit give (10 + 31) / 32 * 4 = 4 bytes.
    // The 64-bit product keeps wide pictures from overflowing.
    layout.rowBytes = (qint64(bitmap.width()) * bitmap.depth + 31) / 32 * 4;
    // Masks and table entries take 4 bytes each: 54 with neither, 66 with the three masks, 1078
    // with 256 colours.
    layout.pixelOffset = quint32(kFileHeaderSize + kInfoHeaderSize + 4 * layout.maskCount
                                 + 4 * layout.tableEntries);
    layout.fileSize = layout.pixelOffset + layout.rowBytes * bitmap.height();
    return layout;
}

// The header keeps the file size in 32 bits.
bool fitsBitmapFile(const BitmapFileLayout &layout)
{
    return layout.fileSize <= qint64(0xFFFFFFFFu);
}

// The layout must be that of the same bitmap. The buffer starts zeroed, so the fields not written
// here, such as the reserved words and the resolution, stay zero.
QByteArray bitmapHeaders(const Bitmap &source, const BitmapFileLayout &layout)
{
    const Bitmap bitmap = normalised(source);
    QByteArray bytes(int(layout.pixelOffset), '\0');
    auto *p = reinterpret_cast<uchar *>(bytes.data());
    p[0] = 'B';
    p[1] = 'M';
    put32(p + 2, quint32(layout.fileSize));
    put32(p + 10, layout.pixelOffset);
    uchar *info = p + kFileHeaderSize;
    put32(info, kInfoHeaderSize);
    put32(info + 4, quint32(bitmap.width()));
    // A positive height declares the rows bottom-up, which is why the writers start at the last
    // row.
    put32(info + 8, quint32(bitmap.height()));
    put16(info + 12, 1);
    put16(info + 14, quint32(layout.bitsPerPixel));
    put32(info + 16, layout.compression);
    put32(info + 20, quint32(layout.rowBytes * bitmap.height()));
    put32(info + 32, quint32(layout.tableEntries));
    uchar *rest = info + kInfoHeaderSize;
    if (layout.maskCount == 3) {
        put32(rest, 0xF800);
        put32(rest + 4, 0x07E0);
        put32(rest + 8, 0x001F);
    }
    // Entries the picture does not use stay zero.
    const ColorTable &table = bitmap.pixels.colorTable();
    // Bounded by both sizes, since a table may be shorter or longer than the depth allows; extra
    // colours are left out.
    for (int i = 0; i < layout.tableEntries && i < table.size(); ++i)
        put32(rest + 4 * i, table[i] & 0xFFFFFF);
    return bytes;
}

QByteArray encodeBitmapFile(const Bitmap &source)
{
    if (source.isEmpty())
        return {};
    const Bitmap bitmap = normalised(source);
    const BitmapFileLayout layout = bitmapFileLayout(bitmap);
    QByteArray bytes = bitmapHeaders(bitmap, layout);
    const qint64 headerSize = bytes.size();
    bytes.resize(qsizetype(layout.fileSize));
    auto *rows = reinterpret_cast<uchar *>(bytes.data()) + headerSize;
    for (int y = bitmap.height() - 1; y >= 0; --y, rows += layout.rowBytes)
        storeRow(bitmap.pixels, layout, y, rows);
    return bytes;
}

bool writeBitmap(const Bitmap &source, const ByteSink &sink)
{
    // An empty bitmap counts as success without a call to sink, so writeBitmapFile then commits a
    // file to which nothing was written.
    if (source.isEmpty())
        return true;
    const Bitmap bitmap = normalised(source);
    const BitmapFileLayout layout = bitmapFileLayout(bitmap);
    const QByteArray headers = bitmapHeaders(bitmap, layout);
    if (!sink(headers.constData(), headers.size()))
        return false;
    // Rows are stored a chunk at a time so that they go out while still in cache.
    const int rowsPerChunk = int(qMax<qint64>(1, kChunkSize / layout.rowBytes));
    std::vector<uchar> chunk(size_t(layout.rowBytes * rowsPerChunk));
    int y = bitmap.height() - 1;
    while (y >= 0) {
        int rows = 0;
        for (; rows < rowsPerChunk && y >= 0; ++rows, --y)
            storeRow(bitmap.pixels, layout, y, chunk.data() + rows * layout.rowBytes);
        // Sends only the rows filled in this round, as the last chunk may be short. A refusal by
        // sink ends the writing at once.
        if (!sink(reinterpret_cast<const char *>(chunk.data()), rows * layout.rowBytes))
            return false;
    }
    return true;
}

std::optional<QString> writeBitmapFile(const Bitmap &source, const QString &path)
{
    // Refused before anything is touched: the sizes would be cut off in the headers.
    if (!source.isEmpty() && !fitsBitmapFile(bitmapFileLayout(source)))
        return QStringLiteral("The picture is too large for a bitmap file");
    AtomicFile file(path);
    if (auto failure = file.open())
        return failure;
    // On a failed write the function returns without calling commit. A returned text means
    // failure; an empty optional means there was none.
    if (!writeBitmap(source, [&file](const char *data, qint64 size) { return file.write(data, size); }))
        return streamWriteErrorText();
    return file.commit();
}
