// Binary PPM (P6) of a bitmap, for pipes into netpbm and other tools.
#pragma once

#include "core/Bitmap.h"

#include <QByteArray>

// "P6", the width and height, 255, then three bytes (red, green, blue) a pixel, rows
// from the top. A bitmap without pixels gives an empty array.
[[nodiscard]] QByteArray encodePpm(const Bitmap &bitmap);
