// The desktop's picture (the portal's, KWin's) as a bitmap of the program's own.
#pragma once

#include "core/Bitmap.h"

#include <QImage>

// picture as a bitmap of depth: in the depth's own format, or in ARGB32 where some of its
// pixels are not opaque (a window's rounded corners, its shadow), so that the formats
// that keep alpha keep them.
[[nodiscard]] Bitmap desktopBitmap(QImage picture, int depth);
