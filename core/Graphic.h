// What a picture slot can hold: nothing, a bitmap, or an encoded JPEG.
#pragma once

#include "core/Bitmap.h"

#include <QByteArray>
#include <variant>

// An encoded JPEG. Copies share the encoded bytes; they are never encoded again.
struct JpegData {
    QByteArray bytes;
    int width = 0;
    int height = 0;
};

using Graphic = std::variant<std::monostate, Bitmap, JpegData>;

// The pixels a graphic stands for: a bitmap as it is, a JPEG decoded into 32 bits, and
// nothing as a bitmap without pixels.
[[nodiscard]] Bitmap bitmapOf(const Graphic &graphic);
