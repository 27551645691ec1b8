// Pixels as the program holds them, without Qt's GUI library: a width, a height, rows of
// a known layout and, for palette formats, a colour table. Copies share the rows until
// one of them is written, as QImage's do, so that picture slots may share storage; the
// places that paint wrap a QImage around the same rows (core/PixelsImage.h).
#pragma once

#include <QRect>
#include <QSize>
#include <QVector>
#include <QtGlobal>

#include <functional>
#include <memory>

// The layouts the program's pixels come in, numbered as QImage numbers the same layouts
// so that the two convert into each other without a table.
enum class PixelFormat : int {
    Invalid = 0,
    Mono = 1,     // 1 bit a pixel, the first pixel in a byte's top bit, through the colour table
    Indexed8 = 3, // 1 byte a pixel through the colour table
    RGB32 = 4,    // 0xffRRGGBB words
    ARGB32 = 5,   // 0xAARRGGBB words, the colour not multiplied by the alpha
    RGB16 = 7,    // 5-6-5 words
    RGB555 = 11,  // 5-5-5 words, the top bit unused
    RGB30 = 21,   // 2-10-10-10 words, the top two bits unused
};

// Colours 0xAARRGGBB, as a colour table holds them.
using Rgb = quint32;
using ColorTable = QVector<Rgb>;

constexpr Rgb opaqueRgb(int red, int green, int blue)
{
    return 0xff000000u | (Rgb(red & 0xff) << 16) | (Rgb(green & 0xff) << 8) | Rgb(blue & 0xff);
}
constexpr int redOf(Rgb v) { return int((v >> 16) & 0xff); }
constexpr int greenOf(Rgb v) { return int((v >> 8) & 0xff); }
constexpr int blueOf(Rgb v) { return int(v & 0xff); }
constexpr int alphaOf(Rgb v) { return int(v >> 24); }

// Bits a pixel of format.
[[nodiscard]] int bitsPerPixel(PixelFormat format);

class Pixels {
public:
    Pixels() = default;
    // New rows, their bytes as the allocator leaves them; null when there is no memory for
    // them or a side is not positive. A row takes a whole number of 32-bit words.
    Pixels(int width, int height, PixelFormat format);
    // Rows held elsewhere (a shared memory segment, a reply, a compositor's buffer), kept
    // alive by owner for as long as any copy uses them. Written in place while nothing
    // shares them, as new rows are.
    Pixels(uchar *data, int width, int height, qsizetype bytesPerLine, PixelFormat format,
           std::shared_ptr<void> owner);
    // Where rows held read-only may be had for writing once nothing else shares them: the
    // same rows or a copy, then the pixels' own, and their row length. Nothing where not.
    struct WritableRows {
        uchar *data = nullptr;
        qsizetype bytesPerLine = 0;
    };
    using WriteClaim = std::function<WritableRows()>;
    // Rows that are never written here, with their colour table: writing to them writes
    // to a copy first, or to what claim gives, when given.
    [[nodiscard]] static Pixels readOnly(const uchar *data, int width, int height, qsizetype bytesPerLine,
                                         PixelFormat format, ColorTable table, std::shared_ptr<const void> owner,
                                         WriteClaim claim = {});

    bool isNull() const { return !d; }
    int width() const;
    int height() const;
    QSize size() const { return {width(), height()}; }
    QRect rect() const { return {0, 0, width(), height()}; }
    PixelFormat format() const;
    int depth() const { return bitsPerPixel(format()); }
    qsizetype bytesPerLine() const;
    qsizetype sizeInBytes() const { return bytesPerLine() * height(); }
    bool hasAlphaChannel() const { return format() == PixelFormat::ARGB32; }

    const uchar *constBits() const;
    const uchar *constScanLine(int y) const { return constBits() + qsizetype(y) * bytesPerLine(); }
    // For writing: rows shared with another copy, or held read-only, are copied first.
    uchar *bits();
    uchar *scanLine(int y) { return bits() + qsizetype(y) * bytesPerLine(); }

    const ColorTable &colorTable() const;
    void setColorTable(ColorTable table);
    int colorCount() const { return int(colorTable().size()); }
    Rgb color(int index) const { return colorTable().value(index); }

    // The colour at (x, y), as QImage::pixel() gives it: a palette pixel's table entry
    // (black beyond the table), a colour word with an opaque alpha where the format has
    // none; 16-bit and 30-bit channels taken to 8 bits as Qt takes them.
    Rgb pixel(int x, int y) const;
    // A palette pixel's index, or a colour for the others (its alpha ignored where the
    // format has none).
    void setPixel(int x, int y, Rgb indexOrColor);
    // Every pixel the index (palette formats: 0 or 1 for Mono) or the format's own word.
    void fill(quint32 value);
    // Colours by name belong to Qt's painting: paintOn() (core/PixelsImage.h) fills with them.
    void fill(Qt::GlobalColor) = delete;

    // Whether nothing else shares these rows (rows held read-only are still copied before
    // they are written).
    bool isDetached() const;
    // Makes the rows this copy's own (a copy of them where they are shared or read-only).
    void detach();
    // The part within area, a copy of its own; outside the pixels, filled with 0 as fill()
    // fills.
    [[nodiscard]] Pixels copy(const QRect &area) const;
    [[nodiscard]] Pixels copy(int x, int y, int width, int height) const { return copy(QRect(x, y, width, height)); }
    // All of them, a copy of its own.
    [[nodiscard]] Pixels copy() const { return copy(rect()); }

    // Stands for these very rows as they are now: it no longer matches them once they
    // are written (or their colour table set), nor other rows with the same content.
    class Identity {
    public:
        Identity() = default;
        bool matches(const Pixels &pixels) const;

    private:
        friend class Pixels;
        std::weak_ptr<const void> m_rows;
        quint64 m_writes = 0;
    };
    [[nodiscard]] Identity identity() const;

private:
    struct Rows;
    std::shared_ptr<Rows> d;
};
