// A bitmap as the program holds it: its pixels and the pixel depth it was made with.
#pragma once

#include <QImage>
#include <QRect>
#include <functional>

// Depth is the bitmap's own pixel format in bits per pixel: 1, 4, 8 (with a colour
// table), 16 (5-5-5), 24 or 32. The pixels are kept in the QImage format that serves
// that depth best:
//   1      QImage::Format_Mono
//   4, 8   QImage::Format_Indexed8 (at most 16 table entries used for depth 4)
//   16     QImage::Format_RGB555
//   24, 32 QImage::Format_RGB32 (24-bit bitmaps are written as triples when saved)
// QImage shares its pixels between copies until one of them is drawn on, which is
// exactly how picture slots may share storage.
struct Bitmap {
    QImage pixels;
    int depth = 24;

    int width() const { return pixels.width(); }
    int height() const { return pixels.height(); }
    bool isEmpty() const { return pixels.width() <= 0 || pixels.height() <= 0; }
};

// QImage format used to hold pixels of the given depth.
QImage::Format formatForDepth(int depth);

// A new bitmap of the given size and depth, filled with white. A width or height of
// 0 gives a bitmap without pixels that still remembers its depth.
Bitmap makeBitmap(int width, int height, int depth);

// As makeBitmap, but the pixels are left as they come from the allocator: for a caller
// that writes every one of them at once.
Bitmap makeUnfilledBitmap(int width, int height, int depth);

// Makes every pixel white (in a palette bitmap, its white entry).
void fillWhite(Bitmap &bitmap);

// Runs draw on pixels as QPainter can draw on them: on the pixels themselves where their
// format allows it, otherwise on a 32-bit copy that goes back into the pixels' own format
// and colour table afterwards.
void paintOn(QImage &pixels, const std::function<void(QImage &work)> &draw);

// The part of source within area, unscaled, as a new bitmap of depth, white where area
// leaves source: the cut of an area selection, in the window and on the command line
// alike. At source's own depth its pixels keep source's layout and colour table byte for
// byte; at another depth they are drawn into that depth's format.
[[nodiscard]] Bitmap cutOut(const Bitmap &source, const QRect &area, int depth);
