// A bitmap as the program holds it: its pixels and the pixel depth it was made with.
#pragma once

#include "core/Pixels.h"

// Depth is the bitmap's own pixel format in bits per pixel: 1, 4, 8 (with a colour
// table), 16 (5-5-5), 24 or 32. The pixels are kept in the pixel format that serves
// that depth best:
//   1      PixelFormat::Mono
//   4, 8   PixelFormat::Indexed8 (at most 16 table entries used for depth 4)
//   16     PixelFormat::RGB555
//   24, 32 PixelFormat::RGB32 (24-bit bitmaps are written as triples when saved)
// Pixels share their rows between copies until one of them is written, which is exactly
// how picture slots may share storage.
struct Bitmap {
    Pixels pixels;
    int depth = 24;

    int width() const { return pixels.width(); }
    int height() const { return pixels.height(); }
    bool isEmpty() const { return pixels.width() <= 0 || pixels.height() <= 0; }
};

// The format used to hold pixels of the given depth.
PixelFormat formatForDepth(int depth);

// A new bitmap of the given size and depth, filled with white. A width or height of
// 0 gives a bitmap without pixels that still remembers its depth.
Bitmap makeBitmap(int width, int height, int depth);

// As makeBitmap, but the pixels are left as they come from the allocator: for a caller
// that writes every one of them at once.
Bitmap makeUnfilledBitmap(int width, int height, int depth);

// Makes every pixel white (in a palette bitmap, its white entry).
void fillWhite(Bitmap &bitmap);
