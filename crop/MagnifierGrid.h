// The selection magnifier's grid of pixels: whole device pixels a cell at every scale.
#pragma once

#include <QImage>
#include <QPoint>

// The magnifier's grid colour: opaque, so that the grid reads the same over any picture.
constexpr QRgb kMagnifierGrid = 0xff505050;

// One magnified pixel's side in device pixels at unit: a whole number, the same for every
// cell, so that the grid's lines stand evenly spaced at any scale, fractional ones too.
[[nodiscard]] int magnifierCell(qreal unit);
// Sets the magnifier's grid into image with its corner at corner: side x side pixels of
// frozen around at (black off it), each a square of cell x cell device pixels, with a
// line of the grid's colour before each and after the last (side * cell + 1 pixels a
// side). Its pixels are set one by one: a scaled drawing would spread the copy's pixels
// over cells of uneven sizes.
void setMagnifiedGrid(QImage &image, QPoint corner, const QImage &frozen, QPoint at, int side, int cell);
