// Test support: a bitmap whose every pixel differs from its neighbours, so that a copy
// shifted by one pixel, or a pixel left out, shows.
#pragma once

#include "core/Bitmap.h"

#include <QImage>

inline Bitmap numbered(int w, int h, int depth)
{
    Bitmap b = makeBitmap(w, h, depth);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.pixels.setPixel(x, y, depth <= 8 ? uint((x + 3 * y) % 16)
                                               : qRgb(x * 7 % 256, y * 11 % 256, (x ^ y) % 256));
    return b;
}
