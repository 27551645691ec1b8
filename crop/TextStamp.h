// Writing one line of text onto a bitmap, the way a canvas does it: the character
// cell's top-left corner at the point, the cell painted white behind the glyphs.
#pragma once

#include "core/Bitmap.h"

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>

// Draws text with its cell's top-left corner at at; whatever runs past the bitmap's
// edges is cut off. Returns the cell as it would lie on an unbounded canvas.
QRect stampText(Bitmap &target, QPoint at, const QString &text, QFont font, QColor color);
