// Binary PPM (P6) of a bitmap, for pipes into netpbm and other tools.
#pragma once

#include "core/Bitmap.h"
#include "output/ByteSink.h"

#include <QByteArray>

// "P6", the width and height, 255, then three bytes (red, green, blue) a pixel, rows
// from the top; transparent parts flattened onto black. Pixels of 10 bits a channel
// keep them: maxval 1023 and two bytes a sample, most significant first. A bitmap without pixels gives an
// empty array.
[[nodiscard]] QByteArray encodePpm(const Bitmap &bitmap);

// The same file to sink, a band of rows at a time; a bitmap without pixels writes
// nothing. False when sink stopped taking bytes or the rows could not be converted.
[[nodiscard]] bool writePpm(const Bitmap &bitmap, const ByteSink &sink);
