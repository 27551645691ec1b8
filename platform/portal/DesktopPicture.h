// Where one screen lies in a picture of the whole desktop, such as the desktop portal's.
#pragma once

#include <QList>
#include <QRect>

// The pixels a compositor lays its outputs out in: logical (the outputs' sizes divided by
// their scales), or physical (GNOME Shell unless its fractional scaling is on: an output
// at scale 2 takes as much of the layout as it has pixels).
enum class DesktopLayout { Logical, Physical };

// The scale a compositor pictures its whole desktop at: on a logical layout that of its
// sharpest output, so that no output loses detail (outputs of lower scale are drawn
// enlarged in the picture); on a physical one 1, every output at its own pixels.
[[nodiscard]] double desktopPictureScale(const QList<double> &screenScales,
                                         DesktopLayout layout = DesktopLayout::Logical);

// The rectangle of the screen laid out at screen, in the pixels of a picture of desktop
// (the bounding rectangle of all screens) taken at pictureScale. Both rectangles are in
// the layout's logical pixels.
[[nodiscard]] QRect screenInDesktopPicture(const QRect &desktop, const QRect &screen, double pictureScale);
