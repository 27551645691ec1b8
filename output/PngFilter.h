// PNG's row filters, one chosen for each row by a cheap measure of what it leaves.
#pragma once

#include <QtGlobal>

// The filter (0 to 4, as PNG numbers them) a row should go out with. row holds bytes
// bytes, prior the row above it, unfiltered (zeros for the top row); pixelBytes bytes
// make a pixel.
[[nodiscard]] int chooseFilter(const uchar *row, const uchar *prior, qint64 bytes, int pixelBytes);

// The row's bytes after the filter, into out (bytes of them; not the filter's own byte).
void applyFilter(int filter, const uchar *row, const uchar *prior, qint64 bytes, int pixelBytes, uchar *out);
