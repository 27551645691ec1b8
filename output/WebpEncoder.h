// WebP encoding of a bitmap through libwebp.
#pragma once

#include "core/Bitmap.h"
#include "output/ByteSink.h"

#include <QByteArray>
#include <optional>

// The WebP file of the bitmap's pixels: lossless without a quality, every pixel kept;
// lossy at quality (1 to 100) when one is given. A picture with transparent parts keeps
// its alpha. Empty when libwebp fails or the bitmap
// has no pixels, or is larger than WebP allows (16383 pixels a side).
[[nodiscard]] QByteArray encodeWebp(const Bitmap &bitmap, std::optional<int> quality);

// The same file to sink, as libwebp hands out its bytes, without a copy of the whole
// file. False where encodeWebp gives nothing, or when sink stopped taking bytes
// (sinkFailed tells which, when given).
[[nodiscard]] bool writeWebp(const Bitmap &bitmap, std::optional<int> quality, const ByteSink &sink,
                             bool *sinkFailed = nullptr);
