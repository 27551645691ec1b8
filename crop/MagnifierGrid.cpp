// The selection magnifier's grid of pixels.
#include "crop/MagnifierGrid.h"

#include <algorithm>
#include <cmath>

int magnifierCell(qreal unit)
{
    // At unit 1.1 the 8.8 pixels become 9; the floor of 1 keeps the divisions by cell in
    // setMagnifiedGrid() valid.
    return std::max(1, int(std::lround(8 * unit)));
}

void setMagnifiedGrid(QImage &image, QPoint corner, const QImage &frozen, QPoint at, int side, int cell)
{
    const int half = side / 2;
    // With side 5 and cell 8 this is 41. The image must have 32-bit pixels and room for that many
    // from corner, as the rows are written directly.
    const int grid = side * cell + 1;
    const QRgb line = kMagnifierGrid;
    for (int y = 0; y < grid; ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(corner.y() + y)) + corner.x();
        const bool onLine = y % cell == 0;
        const QPoint source(at.x() - half, at.y() - half + y / cell);
        const bool rowOnCopy = source.y() >= 0 && source.y() < frozen.height();
        const auto *copyRow = rowOnCopy ? reinterpret_cast<const QRgb *>(frozen.constScanLine(source.y())) : nullptr;
        for (int x = 0; x < grid; ++x) {
            const int sx = source.x() + x / cell;
            // Lines are tested first, so the closing line, where x / cell equals side, never reads
            // a pixel of the copy.
            if (onLine || x % cell == 0)
                row[x] = line;
            else
                row[x] = copyRow && sx >= 0 && sx < frozen.width() ? copyRow[sx] | 0xff000000u : 0xff000000u;
        }
    }
}
