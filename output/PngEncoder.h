// Lossless PNG encoding of a bitmap, for files, standard output and the clipboard.
#pragma once

#include "core/Bitmap.h"

#include <QByteArray>

// The PNG file of the bitmap's pixels, every pixel kept exactly: palette bitmaps keep
// their colour table, 16-bit ones are widened to 8 bits a channel. A bitmap without
// pixels gives an empty array.
[[nodiscard]] QByteArray encodePng(const Bitmap &bitmap);
