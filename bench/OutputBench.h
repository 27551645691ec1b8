// Timings of the image output: JPEG encoding and bitmap writing of a full-HD capture,
// each against the bare library or system call doing the same work.
#pragma once

#include "core/Bitmap.h"

#include <QSize>

class QTextStream;

// A desktop-like picture: title bars, flat panels, lines, and some busy areas of text
// and photographs.
Bitmap captureLikeBitmap(QSize size);

// Prints "ratio <name> <value>" and "figure <name> <value> <unit>" lines.
void benchOutput(QTextStream &out);
