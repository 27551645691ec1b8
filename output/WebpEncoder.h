// WebP encoding of a bitmap through libwebp.
#pragma once

#include "core/Bitmap.h"

#include <QByteArray>
#include <optional>

// The WebP file of the bitmap's pixels: lossless without a quality, every pixel kept;
// lossy at quality (1 to 100) when one is given. Empty when libwebp fails or the bitmap
// has no pixels, or is larger than WebP allows (16383 pixels a side).
[[nodiscard]] QByteArray encodeWebp(const Bitmap &bitmap, std::optional<int> quality);
