// The program's own pixels: rows shared between copies until one of them is written.
#include "core/Pixels.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

// Keeps pixel memory in a Rows block that copies of a Pixels share, and reads, writes, fills and
// cuts it. bits() and setColorTable() first call detach(), which gives this object rows of its own
// when they are shared or read-only, and then raise the block's write count. Identity pairs the
// block with that count to tell whether pixels are still the ones seen earlier. A null d means no
// pixels, and the size and format getters answer it with zero or Invalid.
int bitsPerPixel(PixelFormat format)
{
    switch (format) {
    case PixelFormat::Invalid: return 0;
    case PixelFormat::Mono: return 1;
    case PixelFormat::Indexed8: return 8;
    case PixelFormat::RGB16:
    case PixelFormat::RGB555: return 16;
    case PixelFormat::RGB32:
    case PixelFormat::ARGB32:
    case PixelFormat::RGB30: return 32;
    }
    return 0;
}

// The rows and what they are: either memory of their own (from malloc) or memory that
// owner keeps alive.
struct Pixels::Rows {
    uchar *data = nullptr;
    int width = 0;
    int height = 0;
    qsizetype bytesPerLine = 0;
    PixelFormat format = PixelFormat::Invalid;
    ColorTable table;
    // True only for memory from malloc, which the destructor must free; other memory is left to
    // owner.
    bool own = false;
    // Makes detach() act even when no other copy shares the rows.
    bool readOnly = false;
    std::shared_ptr<const void> owner;
    // Asked at most once, by detach(), for writable rows that spare a copy.
    WriteClaim claim;
    // Counts the times the rows were handed out for writing.
    quint64 writes = 0;

    Rows() = default;
    // A copied Rows would free the same data twice.
    Rows(const Rows &) = delete;
    Rows &operator=(const Rows &) = delete;
    ~Rows()
    {
        if (own)
            std::free(data);
    }
};

namespace {

// A row's bytes as QImage lays them out: a whole number of 32-bit words.
qsizetype standardBytesPerLine(int width, PixelFormat format)
{
    // Rounds the bits up to whole words: 33 pixels of Mono give (33 + 31) >> 5 = 2 words, 8 bytes.
    return ((qsizetype(width) * bitsPerPixel(format) + 31) >> 5) << 2;
}

// Repeating the top bits in the low ones stretches the range to its full end: 31 becomes 248 | 7 =
// 255, and 0 stays 0.
inline unsigned widen5(unsigned v) { return (v << 3) | (v >> 2); }
inline unsigned widen6(unsigned v) { return (v << 2) | (v >> 4); }

} // namespace

Pixels::Pixels(int width, int height, PixelFormat format)
{
    // A bad size, a size that would overflow or a failed malloc leaves the object null instead of
    // throwing, so callers must check for that.
    if (width <= 0 || height <= 0 || format == PixelFormat::Invalid)
        return;
    const qsizetype stride = standardBytesPerLine(width, format);
    // Dividing the limit by height tests the product without computing it, so the multiplication
    // for malloc cannot overflow.
    if (stride <= 0 || stride > std::numeric_limits<qsizetype>::max() / height)
        return;
    auto *data = static_cast<uchar *>(std::malloc(size_t(stride) * size_t(height)));
    if (!data)
        return;
    d = std::make_shared<Rows>();
    d->data = data;
    d->own = true;
    d->width = width;
    d->height = height;
    d->bytesPerLine = stride;
    d->format = format;
}

// Uses the caller's memory in place: writes go straight into it as long as no other copy shares
// the rows. Since own stays false it is never freed here; owner has to keep it alive.
Pixels::Pixels(uchar *data, int width, int height, qsizetype bytesPerLine, PixelFormat format,
               std::shared_ptr<void> owner)
{
    if (!data || width <= 0 || height <= 0 || format == PixelFormat::Invalid)
        return;
    d = std::make_shared<Rows>();
    d->data = data;
    d->width = width;
    d->height = height;
    d->bytesPerLine = bytesPerLine;
    d->format = format;
    d->owner = std::move(owner);
}

Pixels Pixels::readOnly(const uchar *data, int width, int height, qsizetype bytesPerLine, PixelFormat format,
                        ColorTable table, std::shared_ptr<const void> owner, WriteClaim claim)
{
    Pixels pixels;
    if (!data || width <= 0 || height <= 0 || format == PixelFormat::Invalid)
        return pixels;
    pixels.d = std::make_shared<Rows>();
    // Never written through: bits() copies them first.
    pixels.d->data = const_cast<uchar *>(data);
    pixels.d->readOnly = true;
    pixels.d->width = width;
    pixels.d->height = height;
    pixels.d->bytesPerLine = bytesPerLine;
    pixels.d->format = format;
    pixels.d->table = std::move(table);
    pixels.d->owner = std::move(owner);
    pixels.d->claim = std::move(claim);
    return pixels;
}

int Pixels::width() const { return d ? d->width : 0; }
int Pixels::height() const { return d ? d->height : 0; }
PixelFormat Pixels::format() const { return d ? d->format : PixelFormat::Invalid; }
qsizetype Pixels::bytesPerLine() const { return d ? d->bytesPerLine : 0; }
const uchar *Pixels::constBits() const { return d ? d->data : nullptr; }

const ColorTable &Pixels::colorTable() const
{
    // Gives a null object something to return a reference to.
    static const ColorTable none;
    return d ? d->table : none;
}

// A null object counts as not detached.
bool Pixels::isDetached() const { return d && d.use_count() == 1; }

void Pixels::detach()
{
    if (!d || (isDetached() && !d->readOnly))
        return;
    // A claim is tried only while no other copy shares the rows, since those copies would
    // otherwise see the coming writes.
    if (isDetached() && d->claim) {
        const WritableRows rows = d->claim();
        // Dropped whatever the outcome; if it gave no rows, the copy below is made instead.
        d->claim = nullptr;
        if (rows.data) {
            d->data = rows.data;
            // The claimed rows may have another stride, so a stride read before detach() may no
            // longer hold.
            d->bytesPerLine = rows.bytesPerLine;
            d->readOnly = false;
            return;
        }
    }
    Pixels own(d->width, d->height, d->format);
    if (own.isNull())
        throw std::bad_alloc();
    // The two strides may differ; the smaller one keeps memcpy inside both rows.
    const qsizetype bytes = std::min(own.d->bytesPerLine, d->bytesPerLine);
    for (int y = 0; y < d->height; ++y)
        std::memcpy(own.d->data + qsizetype(y) * own.d->bytesPerLine, d->data + qsizetype(y) * d->bytesPerLine,
                    size_t(bytes));
    own.d->table = d->table;
    own.d->writes = d->writes;
    d = std::move(own.d);
}

uchar *Pixels::bits()
{
    if (!d)
        return nullptr;
    detach();
    // Counted when the pointer is handed out, not when bytes change. Writes through a pointer kept
    // from earlier go unnoticed by Identity and may reach copies made since, so fetch a new one
    // for each round of writing.
    ++d->writes;
    return d->data;
}

// Counts as a write although no row changes, so an Identity taken before no longer matches. Copies
// that shared the rows keep their old table.
void Pixels::setColorTable(ColorTable table)
{
    if (!d)
        return;
    detach();
    ++d->writes;
    d->table = std::move(table);
}

// The caller must keep x and y inside the bitmap; setPixel, by contrast, ignores points outside.
Rgb Pixels::pixel(int x, int y) const
{
    const uchar *line = constScanLine(y);
    switch (format()) {
    case PixelFormat::Mono:
    case PixelFormat::Indexed8: {
        // The leftmost pixel of a Mono byte is its top bit: x = 10 reads byte 1, shifted right by
        // ~10 & 7 = 5.
        const int index = format() == PixelFormat::Indexed8 ? line[x] : (line[x >> 3] >> (~x & 7)) & 1;
        // An index beyond the table reads as 0, fully transparent black.
        return index < d->table.size() ? d->table[index] : 0;
    }
    case PixelFormat::RGB32: return 0xff000000u | reinterpret_cast<const quint32 *>(line)[x];
    case PixelFormat::ARGB32: return reinterpret_cast<const quint32 *>(line)[x];
    case PixelFormat::RGB16: {
        const unsigned v = reinterpret_cast<const quint16 *>(line)[x];
        return opaqueRgb(int(widen5(v >> 11)), int(widen6((v >> 5) & 63)), int(widen5(v & 31)));
    }
    case PixelFormat::RGB555: {
        const unsigned v = reinterpret_cast<const quint16 *>(line)[x];
        return opaqueRgb(int(widen5((v >> 10) & 31)), int(widen5((v >> 5) & 31)), int(widen5(v & 31)));
    }
    case PixelFormat::RGB30: {
        // The top 8 of each 10 bits, as Qt reads them, and the top 2 bits widened into
        // the alpha (11 in every word the program makes).
        const quint32 v = reinterpret_cast<const quint32 *>(line)[x];
        // Doubling the two bits twice fills the byte: 2 becomes 10, then 170, and 3 becomes 255.
        quint32 a = v >> 30;
        a |= a << 2;
        a |= a << 4;
        // Red lies in bits 20 to 29, so a shift by 6 brings its top 8 to bits 16 to 23; green and
        // blue follow with 4 and 2.
        return (a << 24) | ((v >> 6) & 0xff0000) | ((v >> 4) & 0xff00) | ((v >> 2) & 0xff);
    }
    case PixelFormat::Invalid: break;
    }
    return 0;
}

// For Mono and Indexed8 the value is a palette index, and one out of range changes no pixel; for
// the other formats it is a colour.
void Pixels::setPixel(int x, int y, Rgb indexOrColor)
{
    if (!d || x < 0 || y < 0 || x >= d->width || y >= d->height)
        return;
    uchar *line = scanLine(y);
    const Rgb v = indexOrColor;
    switch (format()) {
    case PixelFormat::Mono:
        if (v > 1)
            return;
        if (v)
            line[x >> 3] = uchar(line[x >> 3] | (0x80 >> (x & 7)));
        else
            line[x >> 3] = uchar(line[x >> 3] & ~(0x80 >> (x & 7)));
        return;
    case PixelFormat::Indexed8:
        if (v >= Rgb(d->table.size()))
            return;
        line[x] = uchar(v);
        return;
    case PixelFormat::RGB32: reinterpret_cast<quint32 *>(line)[x] = 0xff000000u | v; return;
    case PixelFormat::ARGB32: reinterpret_cast<quint32 *>(line)[x] = v; return;
    case PixelFormat::RGB16:
        // Keeps the top 5, 6 and 5 bits of each part: 0xFF8040 becomes 0xF800 | 0x0400 | 0x0008 =
        // 0xFC08.
        reinterpret_cast<quint16 *>(line)[x] = quint16(((v >> 8) & 0xf800) | ((v >> 5) & 0x07e0) | ((v >> 3) & 0x001f));
        return;
    case PixelFormat::RGB555:
        reinterpret_cast<quint16 *>(line)[x] = quint16(((v >> 9) & 0x7c00) | ((v >> 6) & 0x03e0) | ((v >> 3) & 0x001f));
        return;
    case PixelFormat::RGB30: {
        // Widens 8 bits to 10 by repeating the top two: 255 becomes 1023 and 128 becomes 514.
        // pixel() drops the low two again, so a colour comes back unchanged.
        const auto ten = [](quint32 c) { return (c << 2) | (c >> 6); };
        reinterpret_cast<quint32 *>(line)[x] =
            0xc0000000u | (ten((v >> 16) & 0xff) << 20) | (ten((v >> 8) & 0xff) << 10) | ten(v & 0xff);
        return;
    }
    case PixelFormat::Invalid: return;
    }
}

void Pixels::fill(quint32 value)
{
    if (!d)
        return;
    const int width = d->width;
    uchar *data = bits();
    // Read after bits(), because detaching can replace the rows with ones of another stride.
    const qsizetype stride = d->bytesPerLine;
    switch (format()) {
    case PixelFormat::Mono:
    case PixelFormat::Indexed8: {
        // Whole bytes, as Qt fills them: a 1-bit row's last byte in full.
        const int bytes = format() == PixelFormat::Mono ? (width + 7) / 8 : width;
        // Mono looks only at the lowest bit of value, Indexed8 at its low byte.
        const uchar byte = format() == PixelFormat::Mono ? ((value & 1) ? 0xff : 0) : uchar(value & 0xff);
        for (int y = 0; y < d->height; ++y)
            std::memset(data + qsizetype(y) * stride, byte, size_t(bytes));
        return;
    }
    case PixelFormat::RGB16:
    case PixelFormat::RGB555:
        for (int y = 0; y < d->height; ++y) {
            auto *line = reinterpret_cast<quint16 *>(data + qsizetype(y) * stride);
            std::fill(line, line + width, quint16(value));
        }
        return;
    case PixelFormat::RGB32:
    case PixelFormat::ARGB32:
    case PixelFormat::RGB30: {
        // The alpha bits are forced on where the format is opaque; ARGB32 takes value as it is, so
        // fill(0) makes it transparent.
        const quint32 word = format() == PixelFormat::RGB32   ? value | 0xff000000u
                             : format() == PixelFormat::RGB30 ? value | 0xc0000000u
                                                              : value;
        for (int y = 0; y < d->height; ++y) {
            auto *line = reinterpret_cast<quint32 *>(data + qsizetype(y) * stride);
            std::fill(line, line + width, word);
        }
        return;
    }
    case PixelFormat::Invalid: return;
    }
}

Pixels Pixels::copy(const QRect &area) const
{
    Pixels part(area.width(), area.height(), format());
    if (part.isNull() || isNull())
        return part;
    // Set directly, as part is new and shares its rows with nobody.
    part.d->table = d->table;
    const QRect inside = area & rect();
    // The memset also clears the padding at the row ends, which fill() does not reach for 16-bit
    // pixels; fill(0) then sets the alpha bits that RGB32 and RGB30 need.
    if (inside != area) {
        // As Qt fills the part outside: the value 0 in the format's own words.
        std::memset(part.d->data, 0, size_t(part.sizeInBytes()));
        part.fill(0);
    }
    if (inside.isEmpty())
        return part;
    const int bits = depth();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        const uchar *from = constScanLine(y);
        uchar *to = part.d->data + qsizetype(y - area.top()) * part.d->bytesPerLine;
        if (bits >= 8) {
            const int bytes = bits / 8;
            std::memcpy(to + qsizetype(inside.left() - area.left()) * bytes, from + qsizetype(inside.left()) * bytes,
                        size_t(inside.width()) * size_t(bytes));
            continue;
        }
        // The cut may start inside a byte, so Mono goes bit by bit: with area.left() = 3, source
        // pixel 10 moves to bit position 7 of the first byte.
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const int at = x - area.left();
            if ((from[x >> 3] >> (~x & 7)) & 1)
                to[at >> 3] = uchar(to[at >> 3] | (0x80 >> (at & 7)));
            else
                to[at >> 3] = uchar(to[at >> 3] & ~(0x80 >> (at & 7)));
        }
    }
    return part;
}

bool Pixels::Identity::matches(const Pixels &pixels) const
{
    if (!pixels.d)
        return false;
    const std::weak_ptr<const void> theirs = std::static_pointer_cast<const void>(pixels.d);
    // Neither pointer ordering before the other means both refer to the same control block. The
    // weak reference keeps that block allocated, so a later Rows cannot be mistaken for this one.
    return !m_rows.owner_before(theirs) && !theirs.owner_before(m_rows) && !m_rows.expired()
           && m_writes == pixels.d->writes;
}

// Holds the rows weakly, so taking an identity neither keeps them alive nor makes isDetached()
// false and forces a copy. The identity of a null object matches nothing.
Pixels::Identity Pixels::identity() const
{
    Identity identity;
    if (d) {
        identity.m_rows = std::static_pointer_cast<const void>(d);
        identity.m_writes = d->writes;
    }
    return identity;
}
