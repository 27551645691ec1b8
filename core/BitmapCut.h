// The cut of a part of a bitmap into a depth of its own, drawn through Qt where the
// layouts differ.
#pragma once

#include "core/Bitmap.h"

#include <QRect>

// The part of source within area, unscaled, as a new bitmap of depth, white where area
// leaves source: the cut of an area selection, in the window and on the command line
// alike. At source's own depth its pixels keep source's layout and colour table byte for
// byte; at another depth they are drawn into that depth's format.
[[nodiscard]] Bitmap cutOut(const Bitmap &source, const QRect &area, int depth);
