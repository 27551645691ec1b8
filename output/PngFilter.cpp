// PNG's row filters, one chosen for each row by a cheap measure of what it leaves.
//
// The measure is libpng's: the sum of the filtered bytes read as signed numbers, the
// smallest sum winning, which on photographs finds the filter that leaves deflate small
// numbers. It is taken on a sample of each row (a run of bytes in every few), enough for
// a photograph whose texture is the same along the row, at a part of the cost. Rows of
// drawn screens, most of whose bytes repeat their left neighbour or the row above
// exactly, go out unfiltered: deflate's matches do better on them than on any filter's
// output (filtering every row by the measure made a desktop 11 % larger).
#include "output/PngFilter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

enum Filter : uchar { None = 0, Sub = 1, Up = 2, Average = 3, Paeth = 4 };

// The sample: kRun bytes measured out of every kStride.
constexpr qint64 kRun = 64;
constexpr qint64 kStride = 256;

inline int paethOf(int a, int b, int c)
{
    const int pa = std::abs(b - c);
    const int pb = std::abs(a - c);
    const int pc = std::abs(a + b - 2 * c);
    // Chosen without a branch: on photographs and noise the choice goes either way at
    // random, and mispredicted branches made the measure three times as slow.
    const int bOrC = pb <= pc ? b : c;
    return (pa <= pb) & (pa <= pc) ? a : bOrC;
}

// A filtered byte read as a signed number, its size.
inline unsigned magnitude(int difference)
{
    return unsigned(std::abs(int(static_cast<signed char>(static_cast<unsigned char>(difference & 0xFF)))));
}

// How many of bytes [from, to) of the row, from >= bpp, repeat the byte a pixel to their
// left or the one above.
qint64 repeatsIn(const uchar *row, const uchar *prior, qint64 from, qint64 to, int bpp)
{
    qint64 repeats = 0;
    for (qint64 i = from; i < to; ++i)
        repeats += (row[i] == row[i - bpp]) | (row[i] == prior[i]);
    return repeats;
}

// Bytes [from, to) of the row, from >= bpp, added to each filter's sum.
void measureRun(const uchar *row, const uchar *prior, qint64 from, qint64 to, int bpp, unsigned long sums[5])
{
    unsigned long none = 0, sub = 0, up = 0, average = 0, paeth = 0;
    for (qint64 i = from; i < to; ++i) {
        const int x = row[i], a = row[i - bpp], b = prior[i], c = prior[i - bpp];
        none += magnitude(x);
        sub += magnitude(x - a);
        up += magnitude(x - b);
        average += magnitude(x - (a + b) / 2);
        paeth += magnitude(x - paethOf(a, b, c));
    }
    sums[None] += none;
    sums[Sub] += sub;
    sums[Up] += up;
    sums[Average] += average;
    sums[Paeth] += paeth;
}

Filter chosen(const uchar *row, const uchar *prior, qint64 bytes, int bpp)
{
    qint64 repeats = 0, measured = 0;
    for (qint64 start = bpp; start < bytes; start += kStride) {
        const qint64 end = std::min(start + kRun, bytes);
        repeats += repeatsIn(row, prior, start, end, bpp);
        measured += end - start;
    }
    if (repeats * 2 >= measured)
        return None;
    unsigned long sums[5] = {};
    for (qint64 start = bpp; start < bytes; start += kStride)
        measureRun(row, prior, start, std::min(start + kRun, bytes), bpp, sums);
    Filter best = None;
    for (const Filter f : {Sub, Up, Average, Paeth})
        if (sums[f] < sums[best])
            best = f;
    return best;
}

// The filter's bytes for the whole row; the first pixel has nothing to its left.
template <Filter f>
void apply(const uchar *row, const uchar *prior, qint64 bytes, int bpp, uchar *out)
{
    const qint64 first = std::min<qint64>(bpp, bytes);
    for (qint64 i = 0; i < first; ++i) {
        const int x = row[i], b = prior[i];
        if constexpr (f == Sub)
            out[i] = uchar(x);
        else if constexpr (f == Up)
            out[i] = uchar(x - b);
        else if constexpr (f == Average)
            out[i] = uchar(x - b / 2);
        else
            out[i] = uchar(x - b); // Paeth with a and c zero chooses b
    }
    for (qint64 i = first; i < bytes; ++i) {
        const int x = row[i], a = row[i - bpp], b = prior[i];
        if constexpr (f == Sub)
            out[i] = uchar(x - a);
        else if constexpr (f == Up)
            out[i] = uchar(x - b);
        else if constexpr (f == Average)
            out[i] = uchar(x - (a + b) / 2);
        else
            out[i] = uchar(x - paethOf(a, b, prior[i - bpp]));
    }
}

} // namespace

int chooseFilter(const uchar *row, const uchar *prior, qint64 bytes, int pixelBytes)
{
    return chosen(row, prior, bytes, pixelBytes);
}

void applyFilter(int filter, const uchar *row, const uchar *prior, qint64 bytes, int pixelBytes, uchar *out)
{
    switch (filter) {
    case Sub: apply<Sub>(row, prior, bytes, pixelBytes, out); return;
    case Up: apply<Up>(row, prior, bytes, pixelBytes, out); return;
    case Average: apply<Average>(row, prior, bytes, pixelBytes, out); return;
    case Paeth: apply<Paeth>(row, prior, bytes, pixelBytes, out); return;
    default: std::memcpy(out, row, size_t(bytes)); return;
    }
}
