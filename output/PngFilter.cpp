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

#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif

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

#if defined(__SSE2__) && defined(__x86_64__)
// The same sums and predictions, 16 bytes at a time; whatever is left of a run goes
// through the loops above. The results are exactly theirs.
constexpr qint64 kLanes = 16;

// The size of each byte read as a signed number: the smaller of d and -d, unsigned.
inline __m128i magnitudes(__m128i d)
{
    return _mm_min_epu8(d, _mm_sub_epi8(_mm_setzero_si128(), d));
}

// Their sum, in the two halves of the result.
inline __m128i sumOf(__m128i bytes)
{
    return _mm_sad_epu8(bytes, _mm_setzero_si128());
}

inline unsigned long total(__m128i sums)
{
    return static_cast<unsigned long>(_mm_cvtsi128_si64(sums))
           + static_cast<unsigned long>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
}

// (a + b) / 2 rounded down: the average rounded up, less the bit the sum had.
inline __m128i averageOf(__m128i a, __m128i b)
{
    return _mm_sub_epi8(_mm_avg_epu8(a, b), _mm_and_si128(_mm_xor_si128(a, b), _mm_set1_epi8(1)));
}

// Paeth's prediction for 8 pixels' bytes held as 16-bit numbers.
inline __m128i paethOf8(__m128i a, __m128i b, __m128i c)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i bc = _mm_sub_epi16(b, c);
    const __m128i ac = _mm_sub_epi16(a, c);
    const __m128i abc = _mm_add_epi16(ac, bc);
    const __m128i pa = _mm_max_epi16(bc, _mm_sub_epi16(zero, bc));
    const __m128i pb = _mm_max_epi16(ac, _mm_sub_epi16(zero, ac));
    const __m128i pc = _mm_max_epi16(abc, _mm_sub_epi16(zero, abc));
    const __m128i notA = _mm_or_si128(_mm_cmpgt_epi16(pa, pb), _mm_cmpgt_epi16(pa, pc));
    const __m128i notB = _mm_cmpgt_epi16(pb, pc);
    const __m128i bOrC = _mm_or_si128(_mm_andnot_si128(notB, b), _mm_and_si128(notB, c));
    return _mm_or_si128(_mm_andnot_si128(notA, a), _mm_and_si128(notA, bOrC));
}

inline __m128i paethOf16(__m128i a, __m128i b, __m128i c)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = paethOf8(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero), _mm_unpacklo_epi8(c, zero));
    const __m128i high = paethOf8(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero), _mm_unpackhi_epi8(c, zero));
    return _mm_packus_epi16(low, high);
}

inline __m128i load(const uchar *p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
}

qint64 repeatsInRun(const uchar *row, const uchar *prior, qint64 from, qint64 to, int bpp)
{
    __m128i counted = _mm_setzero_si128();
    qint64 i = from;
    for (; i + kLanes <= to; i += kLanes) {
        const __m128i x = load(row + i);
        const __m128i repeat = _mm_or_si128(_mm_cmpeq_epi8(x, load(row + i - bpp)), _mm_cmpeq_epi8(x, load(prior + i)));
        counted = _mm_add_epi64(counted, sumOf(_mm_and_si128(repeat, _mm_set1_epi8(1))));
    }
    return qint64(total(counted)) + repeatsIn(row, prior, i, to, bpp);
}

void measureWholeRun(const uchar *row, const uchar *prior, qint64 from, qint64 to, int bpp, unsigned long sums[5])
{
    __m128i none = _mm_setzero_si128(), sub = none, up = none, average = none, paeth = none;
    qint64 i = from;
    for (; i + kLanes <= to; i += kLanes) {
        const __m128i x = load(row + i), a = load(row + i - bpp), b = load(prior + i), c = load(prior + i - bpp);
        none = _mm_add_epi64(none, sumOf(magnitudes(x)));
        sub = _mm_add_epi64(sub, sumOf(magnitudes(_mm_sub_epi8(x, a))));
        up = _mm_add_epi64(up, sumOf(magnitudes(_mm_sub_epi8(x, b))));
        average = _mm_add_epi64(average, sumOf(magnitudes(_mm_sub_epi8(x, averageOf(a, b)))));
        paeth = _mm_add_epi64(paeth, sumOf(magnitudes(_mm_sub_epi8(x, paethOf16(a, b, c)))));
    }
    sums[None] += total(none);
    sums[Sub] += total(sub);
    sums[Up] += total(up);
    sums[Average] += total(average);
    sums[Paeth] += total(paeth);
    measureRun(row, prior, i, to, bpp, sums);
}

// Bytes [from, bytes) of the filtered row, from >= bpp, 16 at a time; returns where the
// bytes left over begin.
qint64 averageOfRow(const uchar *row, const uchar *prior, qint64 from, qint64 bytes, int bpp, uchar *out)
{
    qint64 i = from;
    for (; i + kLanes <= bytes; i += kLanes)
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i),
                         _mm_sub_epi8(load(row + i), averageOf(load(row + i - bpp), load(prior + i))));
    return i;
}

qint64 paethOfRow(const uchar *row, const uchar *prior, qint64 from, qint64 bytes, int bpp, uchar *out)
{
    qint64 i = from;
    for (; i + kLanes <= bytes; i += kLanes)
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i),
                         _mm_sub_epi8(load(row + i), paethOf16(load(row + i - bpp), load(prior + i),
                                                                load(prior + i - bpp))));
    return i;
}
#else
qint64 repeatsInRun(const uchar *row, const uchar *prior, qint64 from, qint64 to, int bpp)
{
    return repeatsIn(row, prior, from, to, bpp);
}

void measureWholeRun(const uchar *row, const uchar *prior, qint64 from, qint64 to, int bpp, unsigned long sums[5])
{
    measureRun(row, prior, from, to, bpp, sums);
}

qint64 averageOfRow(const uchar *, const uchar *, qint64 from, qint64, int, uchar *)
{
    return from;
}

qint64 paethOfRow(const uchar *, const uchar *, qint64 from, qint64, int, uchar *)
{
    return from;
}
#endif

Filter chosen(const uchar *row, const uchar *prior, qint64 bytes, int bpp)
{
    qint64 repeats = 0, measured = 0;
    for (qint64 start = bpp; start < bytes; start += kStride) {
        const qint64 end = std::min(start + kRun, bytes);
        repeats += repeatsInRun(row, prior, start, end, bpp);
        measured += end - start;
    }
    if (repeats * 2 >= measured)
        return None;
    unsigned long sums[5] = {};
    for (qint64 start = bpp; start < bytes; start += kStride)
        measureWholeRun(row, prior, start, std::min(start + kRun, bytes), bpp, sums);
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
    qint64 from = first;
    if constexpr (f == Average)
        from = averageOfRow(row, prior, first, bytes, bpp, out);
    else if constexpr (f == Paeth)
        from = paethOfRow(row, prior, first, bytes, bpp, out);
    for (qint64 i = from; i < bytes; ++i) {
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
