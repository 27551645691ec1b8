// Where one screen lies in a picture of the whole desktop, such as the desktop portal's.
#pragma once

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

#include <vector>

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

// A screen as the desktop lays it out: its logical rectangle, the device pixels of the
// layout it has per logical pixel (pixelScale: on a physical layout 1), and the scale its
// programs draw at (Qt's device pixel ratio for it).
struct LaidOutScreen {
    QString name;
    QRect geometry;
    double pixelScale = 1;
    double drawnScale = 1;
};

// One screen's part of a picture of an area of the desktop: where it lies on the layout
// (logical pixels, the desktop's top-left corner at 0, 0) and on the picture (the area's
// top-left corner at 0, 0), and its own device pixels of it.
struct ScreenPart {
    QString name;
    QRect logical;
    QRect onPicture;
    QSize own;
};

// Where area (on a picture of desktop at pictureScale) spans screens that draw at scales
// of their own, each screen's part of it, for a frozen copy to show each screen at its own
// pixels: the screen's device pixels are not its place on the picture (one of lower scale
// than the sharpest is enlarged there; on a physical layout one drawn at 2 has no more
// pixels than the layout). Nothing where the area lies on one screen, where its screens
// all draw at one scale, or where it cuts one of them.
[[nodiscard]] std::vector<ScreenPart> screenPartsOfPicture(const QRect &desktop,
                                                           const std::vector<LaidOutScreen> &screens,
                                                           double pictureScale, const QRect &area);
