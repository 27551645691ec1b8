// Lossless PNG encoding of a bitmap, for files, standard output and the clipboard.
//
// The picture is cut into horizontal strips that are deflated at the same time, one at
// a time on each core, and joined into one zlib stream: every strip but the last ends with a sync
// flush, which leaves the stream at a byte boundary with no block left open, and the
// strips' Adler-32 checksums are joined into the stream's own. Each strip is one IDAT
// chunk, written out as soon as the strips above it are. Colour rows are filtered, each
// with the filter a cheap measure chooses.
#include "output/PngEncoder.h"

#include "core/ErrorText.h"
#include "core/RowFeed.h"
#include "core/ThreadPool.h"
#include "output/PixelRows.h"
#include "output/PngFilter.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <vector>

namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Below this much raw data a strip of its own saves less than starting a thread costs.
constexpr qint64 kMinStripBytes = 128 * 1024;
// Large pictures are cut finer than one strip a core, into strips of about this much:
// a core that other programs hold up then delays a small strip rather than a large
// one, while the others take the rest. On a busy machine that made a 4K desktop's
// encoding a third faster, for 0.4 % more bytes.
constexpr qint64 kBalancedStripBytes = 512 * 1024;
constexpr int kMaxStripsPerCore = 4;
// Each thread of the encoder's own costs the system about as much as compressing this
// many bytes of rows takes (its stack, its allocator's arena, its compressor's pages,
// each page a fault of the whole process): t threads then take about raw / t + t times
// that, least at the square root of raw over it. A 1080p desktop, cut into a strip a
// core, was made fastest on 8 to 10 of 15 cores, and with a sixth less work all in all;
// 4K and larger pictures still take every core.
constexpr double kThreadCostBytes = 64 * 1024;
// A chunk holds less than 2 GiB; a strip is kept well below that.
constexpr qint64 kMaxStripBytes = qint64(1) << 30;
// A strip's data is given room for this part of its rows at first, and more as needed.
constexpr qint64 kFirstRoomPart = 8;
// Rows are handed to deflate in batches of about this size.
constexpr qint64 kBatchBytes = 64 * 1024;
// Batches whose bytes carry more than this many bits each, counted one by one, are
// random to deflate: random bytes give 7.99; a photograph with heavy grain, the closest
// of the pictures tried, 7.86 (deflate still saved 1.2 % on it).
constexpr double kRandomBits = 7.95;
// ...provided at most one byte in this many repeats a neighbour (random bytes: 1 in 128).
// Screens, photographs without grain and enlarged pictures repeat far more.
constexpr size_t kMaxRandomRepeats = 32;
// Batches smaller than this are never counted as random: too few bytes to tell.
constexpr size_t kMinRandomBytes = 16 * 1024;

QString memoryText()
{
    return QStringLiteral("Not enough memory to make the PNG file");
}

QString compressionText()
{
    return QStringLiteral("The PNG file could not be compressed");
}

enum class Layout { Rgb, Rgba, Rgb16, Palette8, Palette1 };

// The pixels as they go in: which layout, and the rows to read from.
struct Source {
    Pixels pixels;
    PixelRows rows{Pixels()};
    Layout layout = Layout::Rgb;
    qint64 rowBytes = 0; // per row in the file, the filter byte not counted
    bool filtered = false;

    // Bytes a pixel, for the filters: 1 for palette rows, which go out unfiltered.
    int pixelBytes() const
    {
        return layout == Layout::Rgb16 ? 6 : layout == Layout::Rgba ? 4 : layout == Layout::Rgb ? 3 : 1;
    }
};

Source sourceOf(const Bitmap &bitmap, const PngSettings &settings)
{
    Source s;
    s.pixels = bitmap.pixels;
    s.rows = PixelRows(bitmap.pixels);
    switch (bitmap.pixels.format()) {
    case PixelFormat::Indexed8:
        s.layout = Layout::Palette8;
        break;
    case PixelFormat::Mono:
        s.layout = Layout::Palette1;
        break;
    default:
        // A picture with transparent parts keeps them; one with more than 8 bits a
        // channel keeps them in 16-bit samples.
        if (s.rows.hasAlpha())
            s.layout = Layout::Rgba;
        else if (s.rows.channelBits() > 8)
            s.layout = Layout::Rgb16;
        break;
    }
    // Palette rows go out unfiltered, as PNG advises for them.
    s.filtered = settings.filtered && s.pixelBytes() > 1;
    const qint64 w = s.pixels.width();
    s.rowBytes = s.layout == Layout::Palette8 ? w : s.layout == Layout::Palette1 ? (w + 7) / 8 : w * s.pixelBytes();
    return s;
}

// A row of 10-bit samples as 16-bit ones, most significant byte first, the top bits
// repeated below as PNG advises for samples of fewer bits.
void packWideRow(const Source &source, int y, unsigned char *out)
{
    std::vector<quint16> samples(size_t(source.pixels.width()) * 3);
    source.rows.rgb10(y, samples.data());
    for (const quint16 v : samples) {
        const unsigned wide = (unsigned(v) << 6) | (unsigned(v) >> 4);
        *out++ = static_cast<unsigned char>(wide >> 8);
        *out++ = static_cast<unsigned char>(wide);
    }
}

// One row in the file's layout, unfiltered.
void packRow(const Source &source, int y, unsigned char *out)
{
    if (source.layout == Layout::Rgb) {
        source.rows.rgb8(y, out);
        return;
    }
    if (source.layout == Layout::Rgba) {
        source.rows.rgba8(y, out);
        return;
    }
    if (source.layout == Layout::Rgb16) {
        packWideRow(source, y, out);
        return;
    }
    std::memcpy(out, source.pixels.constScanLine(y), size_t(source.rowBytes));
}

// The rows of one strip as they go into the file: packed, then filtered against the row
// above, which for the strip's first row is the last of the strip before.
class StripRows {
public:
    StripRows(const Source &source, int firstRow)
        : m_source(source), m_row(size_t(source.rowBytes)), m_above(size_t(source.rowBytes), 0),
          m_prior(m_above.data())
    {
        if (firstRow > 0 && source.filtered)
            packRow(source, firstRow - 1, m_above.data());
    }

    // Row y (the one after the last asked for) with its filter byte, into out.
    void put(int y, unsigned char *out)
    {
        unsigned char *raw = out + 1;
        if (!m_source.filtered) {
            *out = 0;
            packRow(m_source, y, raw);
            return;
        }
        // An unfiltered row above stays where it went out, unless this row goes there.
        if (m_prior == raw) {
            std::memcpy(m_above.data(), m_prior, size_t(m_source.rowBytes));
            m_prior = m_above.data();
        }
        packRow(m_source, y, raw);
        const int filter = chooseFilter(raw, m_prior, m_source.rowBytes, m_source.pixelBytes());
        *out = static_cast<unsigned char>(filter);
        if (filter == 0) {
            m_prior = raw;
            return;
        }
        std::memcpy(m_row.data(), raw, size_t(m_source.rowBytes));
        applyFilter(filter, m_row.data(), m_prior, m_source.rowBytes, m_source.pixelBytes(), raw);
        m_row.swap(m_above);
        m_prior = m_above.data();
    }

private:
    const Source &m_source;
    std::vector<unsigned char> m_row, m_above;
    const unsigned char *m_prior; // the row above, unfiltered
};

struct FreeBytes {
    void operator()(unsigned char *p) const { std::free(p); }
};

// One strip's share of the zlib stream, and what is needed to join it to the others.
struct Strip {
    int firstRow = 0;
    int rows = 0;
    std::unique_ptr<unsigned char, FreeBytes> data;
    size_t size = 0;     // bytes of data used
    size_t capacity = 0; // bytes of data allocated
    uLong adler = 1;     // of this strip's raw rows alone
    qint64 rawBytes = 0;
    uLong crc = 0;       // of the chunk type and data
    std::optional<QString> failure;
};

bool reserve(Strip &strip, size_t wanted)
{
    if (wanted <= strip.capacity)
        return true;
    void *grown = std::realloc(strip.data.get(), wanted);
    if (!grown)
        return false;
    (void)strip.data.release();
    strip.data.reset(static_cast<unsigned char *>(grown));
    strip.capacity = wanted;
    return true;
}

// The two bytes that open a zlib stream deflated at level with a 32 KiB window.
std::array<unsigned char, 2> zlibHeader(int level)
{
    const unsigned flags = level < 2 ? 0 : level < 6 ? 1 : level == 6 ? 2 : 3;
    unsigned header = (0x78u << 8) | (flags << 6);
    header += 31 - header % 31;
    return {static_cast<unsigned char>(header >> 8), static_cast<unsigned char>(header)};
}

// Feeds the bytes in to deflate, growing the strip's data as needed.
bool deflateInto(z_stream &z, Strip &strip, int flush)
{
    for (;;) {
        if (strip.capacity - strip.size < 64 && !reserve(strip, strip.capacity + strip.capacity / 4 + 4096))
            return false;
        z.next_out = strip.data.get() + strip.size;
        z.avail_out = uInt(std::min<size_t>(strip.capacity - strip.size, 1u << 30));
        const int result = deflate(&z, flush);
        strip.size = size_t(z.next_out - strip.data.get());
        if (result == Z_STREAM_ERROR)
            return false;
        if (flush == Z_FINISH ? result == Z_STREAM_END : (z.avail_in == 0 && z.avail_out > 0))
            return true;
    }
}

// Whether bytes are spread so evenly over the 256 values that, counted one by one, each
// carries more than kRandomBits bits, and hardly one repeats the byte a pixel to its left
// or a row above it (as in an enlarged picture of noise, which deflate does shorten).
// Every second byte is counted.
bool spreadEvenly(const unsigned char *bytes, size_t size, size_t pixelBytes, size_t rowSize)
{
    constexpr size_t kStep = 2;
    // Screens and photographs give themselves away within the first few bytes.
    constexpr size_t kLookAgain = 1024;
    std::array<quint32, 256> counts{};
    const size_t toCount = size > pixelBytes ? (size - pixelBytes + kStep - 1) / kStep : 0;
    size_t counted = 0, repeats = 0;
    for (size_t i = pixelBytes; i < size; i += kStep, ++counted) {
        const unsigned char byte = bytes[i];
        ++counts[byte];
        repeats += size_t((byte == bytes[i - pixelBytes]) | (i >= rowSize && byte == bytes[i - rowSize]));
        if (counted % kLookAgain == 0 && repeats * kMaxRandomRepeats > toCount)
            return false;
    }
    if (repeats * kMaxRandomRepeats > counted)
        return false;
    double bits = 0;
    for (const quint32 count : counts)
        if (count)
            bits -= double(count) * std::log2(double(count) / double(counted));
    return bits >= kRandomBits * double(counted);
}

// Tells, batch after batch of one strip's stream, which are as good as random: spread
// evenly (above), and without runs of bytes that came before within deflate's window, as
// a picture of noise laid out twice side by side has. Deflate finds nothing to shorten in
// such bytes, and looking for it takes most of its time.
class RandomBatches {
public:
    bool random(const unsigned char *bytes, size_t size, size_t pixelBytes, size_t rowSize)
    {
        const qint64 at = m_position;
        m_position += qint64(size);
        if (size < kMinRandomBytes || !spreadEvenly(bytes, size, pixelBytes, rowSize))
            return false;
        return repeatsSeenIn(bytes, size, at) * kMaxRandomRepeats <= size / kEightByteStep;
    }

private:
    static constexpr int kHashBits = 12;
    static constexpr qint64 kWindow = 32 * 1024;
    static constexpr size_t kEightByteStep = 8;

    // How many of the batch's 8-byte runs that begin at every eighth byte were seen
    // within the window before them. The runs that begin at every byte are kept, one a
    // slot of the table, so that any repeat of 15 bytes or more is found unless later runs
    // took its slot first.
    size_t repeatsSeenIn(const unsigned char *bytes, size_t size, qint64 at)
    {
        if (m_values.empty()) {
            m_values.assign(size_t(1) << kHashBits, 0);
            m_seenAt.assign(size_t(1) << kHashBits, -kWindow - 1);
        }
        size_t repeats = 0;
        for (size_t i = 0; i + 8 <= size; ++i) {
            quint64 run;
            std::memcpy(&run, bytes + i, 8);
            const size_t slot = size_t((run * 0x9E3779B97F4A7C15ull) >> (64 - kHashBits));
            const qint64 position = at + qint64(i);
            if (i % kEightByteStep == 0)
                repeats += size_t(m_values[slot] == run && position - m_seenAt[slot] <= kWindow);
            m_values[slot] = run;
            m_seenAt[slot] = position;
        }
        return repeats;
    }

    qint64 m_position = 0; // of the next batch in the strip's stream
    std::vector<quint64> m_values;
    std::vector<qint64> m_seenAt;
};

// Sets deflate's level for the bytes that follow, ending the block it is in when the
// level changes.
bool setLevel(z_stream &z, Strip &strip, int level)
{
    for (;;) {
        if (strip.capacity - strip.size < 64 && !reserve(strip, strip.capacity + strip.capacity / 4 + 4096))
            return false;
        z.next_out = strip.data.get() + strip.size;
        z.avail_out = uInt(std::min<size_t>(strip.capacity - strip.size, 1u << 30));
        const int result = deflateParams(&z, level, Z_DEFAULT_STRATEGY);
        strip.size = size_t(z.next_out - strip.data.get());
        if (result == Z_OK)
            return true;
        // The block could not be ended in the room there was.
        if (result != Z_BUF_ERROR || z.avail_out > 0)
            return false;
    }
}

// Whether the rows down to rows (exclusive) are there, waiting for them if they are
// still coming in; false once they never will.
bool rowsThere(RowFeed *feed, int rows)
{
    return !feed || feed->waitFor(rows) >= 0;
}

// Packs the strip's rows into batch, batchRows at a time, and feeds them to deflate; the
// strip's checksum runs over the packed rows. A batch of random bytes (noise, or a
// picture already compressed) is stored as it is rather than deflated: that file is
// smaller than deflate's, and made in a fraction of the time.
bool deflateRows(const Source &source, Strip &strip, z_stream &z, unsigned char *batch, int batchRows, int level,
                 size_t bound, RowFeed *feed)
{
    const qint64 rowSize = source.rowBytes + 1;
    // The row above the strip is filtered against too.
    if (!rowsThere(feed, strip.firstRow))
        return false;
    StripRows rows(source, strip.firstRow);
    RandomBatches batches;
    bool ok = true;
    bool storing = false;
    for (int row = 0; ok && row < strip.rows; row += batchRows) {
        const int n = std::min(batchRows, strip.rows - row);
        if (!rowsThere(feed, strip.firstRow + row + n))
            return false;
        for (int i = 0; i < n; ++i)
            rows.put(strip.firstRow + row + i, batch + rowSize * i);
        const uInt bytes = uInt(rowSize * n);
        strip.adler = adler32(strip.adler, batch, bytes);
        // Stored rows take as much room as they had; where that room cannot be had, they
        // are deflated, which grows the room as far as it can.
        const bool random = batches.random(batch, bytes, size_t(source.pixelBytes()), size_t(rowSize))
                            && reserve(strip, bound);
        if (random != storing) {
            ok = setLevel(z, strip, random ? 0 : level);
            storing = random;
        }
        z.next_in = batch;
        z.avail_in = bytes;
        ok = ok && deflateInto(z, strip, Z_NO_FLUSH);
    }
    return ok;
}

void deflateStrip(const Source &source, Strip &strip, int level, bool first, bool last, RowFeed *feed)
{
    z_stream z{};
    if (deflateInit2(&z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        strip.failure = memoryText();
        return;
    }
    const qint64 rowSize = source.rowBytes + 1;
    strip.rawBytes = rowSize * strip.rows;
    const int batchRows = int(std::clamp<qint64>(kBatchBytes / rowSize, 1, strip.rows));
    std::unique_ptr<unsigned char, FreeBytes> batch(
        static_cast<unsigned char *>(std::malloc(size_t(rowSize * batchRows))));
    // Room for the whole strip as deflate bounds it, the stream's header and checksum
    // and the flush's marker, once it is clear that the strip needs it: at first only for
    // what a screen's strip deflates to, taken where small blocks are, which costs less to
    // take and to give back than a block of the strip's own size.
    const size_t bound = size_t(deflateBound(&z, uLong(strip.rawBytes))) + 64;
    if (!batch || !reserve(strip, std::min(bound, size_t(strip.rawBytes / kFirstRoomPart) + 4096))) {
        deflateEnd(&z);
        strip.failure = memoryText();
        return;
    }
    if (first) {
        const auto header = zlibHeader(level);
        std::memcpy(strip.data.get(), header.data(), header.size());
        strip.size = header.size();
    }
    const bool ok = deflateRows(source, strip, z, batch.get(), batchRows, level, bound, feed)
                    && deflateInto(z, strip, last ? Z_FINISH : Z_SYNC_FLUSH);
    deflateEnd(&z);
    if (!ok) {
        strip.failure = strip.capacity - strip.size < 64 ? memoryText() : compressionText();
        return;
    }
    strip.crc = crc32(crc32(0, reinterpret_cast<const Bytef *>("IDAT"), 4), strip.data.get(), uInt(strip.size));
}

void putBigEndian(unsigned char *out, quint32 value)
{
    out[0] = static_cast<unsigned char>(value >> 24);
    out[1] = static_cast<unsigned char>(value >> 16);
    out[2] = static_cast<unsigned char>(value >> 8);
    out[3] = static_cast<unsigned char>(value);
}

void appendChunk(QByteArray &out, const char type[4], const QByteArray &data)
{
    unsigned char head[8];
    putBigEndian(head, quint32(data.size()));
    std::memcpy(head + 4, type, 4);
    uLong crc = crc32(0, reinterpret_cast<const Bytef *>(type), 4);
    crc = crc32(crc, reinterpret_cast<const Bytef *>(data.constData()), uInt(data.size()));
    unsigned char tail[4];
    putBigEndian(tail, quint32(crc));
    out.append(reinterpret_cast<const char *>(head), 8);
    out.append(data);
    out.append(reinterpret_cast<const char *>(tail), 4);
}

// The signature and every chunk before the image data.
QByteArray headOf(const Source &source)
{
    QByteArray head(reinterpret_cast<const char *>(kSignature), sizeof(kSignature));
    QByteArray ihdr(13, '\0');
    auto *h = reinterpret_cast<unsigned char *>(ihdr.data());
    putBigEndian(h, quint32(source.pixels.width()));
    putBigEndian(h + 4, quint32(source.pixels.height()));
    h[8] = source.layout == Layout::Palette1 ? 1 : source.layout == Layout::Rgb16 ? 16 : 8; // bits a sample
    h[9] = source.layout == Layout::Rgba ? 6 : source.layout == Layout::Rgb || source.layout == Layout::Rgb16 ? 2 : 3;
    appendChunk(head, "IHDR", ihdr);
    if (source.layout == Layout::Rgb16) {
        // How many of the 16 bits are the screen's own.
        const char bits = char(source.rows.channelBits());
        appendChunk(head, "sBIT", QByteArray(3, bits));
    }
    if (source.layout != Layout::Palette8 && source.layout != Layout::Palette1)
        return head;
    // The colour table, with black for any index the pixels use beyond it (as the
    // pixels read then).
    ColorTable table = source.pixels.colorTable();
    int used = source.layout == Layout::Palette1 ? 2 : 1;
    if (source.layout == Layout::Palette8)
        for (int y = 0; y < source.pixels.height(); ++y) {
            const uchar *line = source.pixels.constScanLine(y);
            used = std::max(used, int(*std::max_element(line, line + source.pixels.width())) + 1);
        }
    used = std::max(used, int(std::min<qsizetype>(table.size(), source.layout == Layout::Palette1 ? 2 : 256)));
    table.resize(used, opaqueRgb(0, 0, 0));
    QByteArray plte;
    for (int i = 0; i < used; ++i) {
        plte.append(char(redOf(table[i])));
        plte.append(char(greenOf(table[i])));
        plte.append(char(blueOf(table[i])));
    }
    appendChunk(head, "PLTE", plte);
    return head;
}

std::optional<QString> noPixels()
{
    return QStringLiteral("The picture has no pixels");
}

// The rows divided into strips of whole rows: as many as the settings ask for, or by
// default as many as the sizes above give; never one too large for its chunk.
void divideIntoStrips(const Source &source, const PngSettings &settings, std::vector<Strip> &strips)
{
    const int height = source.pixels.height();
    const qint64 raw = (source.rowBytes + 1) * height;
    const qint64 cores = ThreadPool::machineThreads();
    qint64 count = settings.strips;
    if (count <= 0)
        count = std::clamp(raw / kBalancedStripBytes, std::min(cores, raw / kMinStripBytes),
                           cores * kMaxStripsPerCore);
    count = std::clamp<qint64>(std::max(count, (raw + kMaxStripBytes - 1) / kMaxStripBytes), 1, height);
    strips.resize(size_t(count));
    const qint64 rowsEach = (height + count - 1) / count;
    int row = 0;
    for (Strip &strip : strips) {
        strip.firstRow = row;
        strip.rows = int(std::min<qint64>(rowsEach, height - row));
        row += strip.rows;
    }
    // Rounding up can leave strips without rows at the end.
    while (strips.size() > 1 && strips.back().rows == 0)
        strips.pop_back();
}

const QByteArray &tailChunk()
{
    static const QByteArray iend = QByteArray::fromHex("0000000049454e44ae426082");
    return iend;
}

// Takes the strips as they are compressed, in any order, and hands the file's bytes to
// the sink in order: the head with the first strip, each strip once those above it are
// out, then the end. A strip's memory is freed once it is out. Whichever thread finishes
// the strip next in line writes it and those after it that are ready; the others go on
// compressing. The first failure, a strip's or the sink's, stops the writing.
class InOrderWriter {
public:
    InOrderWriter(QByteArray head, std::vector<Strip> &strips, const PngSink &sink)
        : m_head(std::move(head)), m_strips(strips), m_sink(sink), m_done(strips.size(), false)
    {
    }

    void finished(size_t index)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_done[index] = true;
        if (m_writing)
            return;
        m_writing = true;
        while (!m_failure && m_next < m_strips.size() && m_done[m_next]) {
            Strip &strip = m_strips[m_next];
            lock.unlock();
            std::optional<QString> failure = strip.failure ? strip.failure : writeOut(strip);
            strip.data.reset();
            strip.capacity = strip.size = 0;
            lock.lock();
            if (failure)
                m_failure = std::move(failure);
            ++m_next;
        }
        m_writing = false;
    }

    // Once every strip has been through finished().
    std::optional<QString> result() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_failure;
    }

private:
    std::optional<QString> writeOut(const Strip &strip)
    {
        if (m_next == 0 && !m_sink(m_head.constData(), m_head.size()))
            return streamWriteErrorText();
        // The stream's checksum, joined from the strips' own, ends the last strip.
        m_adler = m_next == 0 ? strip.adler : adler32_combine(m_adler, strip.adler, z_off_t(strip.rawBytes));
        const bool last = m_next + 1 == m_strips.size();
        unsigned char sum[4];
        putBigEndian(sum, quint32(m_adler));
        const size_t length = strip.size + (last ? 4 : 0);
        unsigned char chunkHead[8];
        putBigEndian(chunkHead, quint32(length));
        std::memcpy(chunkHead + 4, "IDAT", 4);
        unsigned char crc[4];
        putBigEndian(crc, quint32(last ? crc32(strip.crc, sum, 4) : strip.crc));
        const bool written = m_sink(reinterpret_cast<const char *>(chunkHead), 8)
                             && m_sink(reinterpret_cast<const char *>(strip.data.get()), qint64(strip.size))
                             && (!last || m_sink(reinterpret_cast<const char *>(sum), 4))
                             && m_sink(reinterpret_cast<const char *>(crc), 4)
                             && (!last || m_sink(tailChunk().constData(), tailChunk().size()));
        return written ? std::nullopt : std::optional<QString>(streamWriteErrorText());
    }

    const QByteArray m_head;
    std::vector<Strip> &m_strips;
    const PngSink &m_sink;
    mutable std::mutex m_mutex;
    std::vector<bool> m_done;
    size_t m_next = 0;
    bool m_writing = false;
    uLong m_adler = 1; // of the strips written so far
    std::optional<QString> m_failure;
};

// Deflates every strip on the pool's threads, or on threads of its own, each going out
// as soon as it can.
void deflateAll(const Source &source, const PngSettings &settings, std::vector<Strip> &strips, InOrderWriter &writer)
{
    const int n = int(strips.size());
    std::optional<ThreadPool> own;
    if (!settings.pool) {
        const qint64 raw = (source.rowBytes + 1) * source.pixels.height();
        const long wanted = std::lround(std::sqrt(double(raw) / kThreadCostBytes));
        own.emplace(int(std::clamp<long>(wanted, 1, std::min(n, ThreadPool::machineThreads()))));
    }
    ThreadPool &pool = settings.pool ? *settings.pool : *own;
    pool.run(n, [&](int i) {
        Strip &strip = strips[size_t(i)];
        if (settings.mayAllocate && !settings.mayAllocate(i)) {
            strip.failure = memoryText();
        } else {
            try {
                deflateStrip(source, strip, std::clamp(settings.level, 1, 9), i == 0, i == n - 1, settings.feed);
            } catch (const std::bad_alloc &) {
                strip.failure = memoryText();
            }
        }
        writer.finished(size_t(i));
    });
}

} // namespace

std::optional<QString> writePng(const Bitmap &bitmap, const PngSink &sink, const PngSettings &settings)
{
    if (bitmap.isEmpty())
        return noPixels();
    // The alpha and the palette's colours are looked for in every row first.
    const PixelFormat format = bitmap.pixels.format();
    if ((bitmap.pixels.hasAlphaChannel() || format == PixelFormat::Indexed8 || format == PixelFormat::Mono)
        && !rowsThere(settings.feed, bitmap.height()))
        return compressionText();
    const Source source = sourceOf(bitmap, settings);
    if (source.pixels.isNull())
        return memoryText();
    std::vector<Strip> strips;
    divideIntoStrips(source, settings, strips);
    InOrderWriter writer(headOf(source), strips, sink);
    deflateAll(source, settings, strips, writer);
    return writer.result();
}

namespace {

// The rows come in at the pace the server sends them, which a few strips compressed at
// once keep up with: more threads took cores from the thread that reads the rows and
// from the server, and the rows came in later.
constexpr int kThreadsWhileArriving = 8;

// One core is the reading thread's.
int threadsWhileArriving(int cores)
{
    return std::clamp(cores - 1, 1, kThreadsWhileArriving);
}

} // namespace

bool encodingWhileArrivingPays(double load, int cores)
{
    return double(cores) - load >= double(threadsWhileArriving(cores) + 2);
}

PngEncodingThread::PngEncodingThread(PngSink sink) : m_sink(std::move(sink)), m_feed(std::make_unique<RowFeed>()) {}

PngEncodingThread::~PngEncodingThread()
{
    if (m_thread.joinable()) {
        m_feed->giveUp();
        m_thread.join();
    }
}

void PngEncodingThread::rowsArrived(const Bitmap &filling, int rows)
{
    if (!m_thread.joinable()) {
        if (m_refused || m_finished || filling.isEmpty())
            return;
        // The pixels are held here, so that they outlive a read that fails half-way; the
        // strips read them in place, while the rows are filled.
        m_bitmap = filling;
        try {
            m_thread = std::thread([this] {
                PngSettings settings;
                settings.feed = m_feed.get();
                try {
                    ThreadPool pool(threadsWhileArriving(ThreadPool::machineThreads()));
                    settings.pool = &pool;
                    m_failure = writePng(m_bitmap, m_sink, settings);
                } catch (const std::bad_alloc &) {
                    m_failure = memoryText();
                }
            });
        } catch (const std::system_error &) {
            // No thread can be had: the finished bitmap is encoded afterwards instead.
            m_refused = true;
            m_bitmap = Bitmap();
            return;
        }
    }
    m_feed->arrived(rows);
}

std::optional<QString> PngEncodingThread::finish()
{
    if (m_thread.joinable()) {
        m_thread.join();
        m_finished = true;
        m_bitmap = Bitmap();
    }
    return m_failure;
}

QByteArray encodePng(const Bitmap &bitmap, const PngSettings &settings)
{
    QByteArray bytes;
    const auto failure = writePng(
        bitmap,
        [&bytes](const char *data, qint64 size) {
            bytes.append(data, size);
            return true;
        },
        settings);
    return failure ? QByteArray() : bytes;
}

