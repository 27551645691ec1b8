// An image with a premultiplied alpha (a pointer's) drawn over a picture without Qt's
// GUI library, exactly as QPainter draws it.
#pragma once

#include "core/Pixels.h"

#include <QPoint>

// Draws image (width x height premultiplied 0xAARRGGBB words, rows one after another)
// over picture with its top-left corner at `at`, cut to the picture, as QPainter draws
// it there (source over): where picture's format is RGB32. False, drawing nothing, for
// any other format.
[[nodiscard]] bool drawPremultipliedOver(Pixels &picture, const quint32 *image, int width, int height, QPoint at);
