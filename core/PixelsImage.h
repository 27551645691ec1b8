// The program's pixels seen as a QImage and back, for the places that paint, print or
// decode with Qt's GUI library; the rows are shared both ways, not copied.
#pragma once

#include "core/Pixels.h"

#include <QImage>

// The QImage format of the same layout, and back (for a layout the program holds).
[[nodiscard]] inline QImage::Format imageFormat(PixelFormat format) { return QImage::Format(int(format)); }

// A QImage over the very rows of pixels, which it keeps alive; Qt never writes to them
// (painting on it paints on a copy). A null image for null pixels.
[[nodiscard]] QImage imageOf(const Pixels &pixels);
// Pixels over the very rows of image, which they keep alive, read-only. An image in a
// layout the program does not hold is converted first: 1-bit rows with the first pixel
// in the low bit into Mono, others into ARGB32 where they have an alpha channel, into
// RGB32 where not.
[[nodiscard]] Pixels pixelsOf(const QImage &image);
// Writing to pixels through Qt: draw is given a QImage over the rows themselves where
// QPainter can draw on their format (nothing else sharing them then), otherwise a 32-bit
// copy that goes back into the pixels' own format and colour table afterwards.
void paintOn(Pixels &pixels, const std::function<void(QImage &work)> &draw);
