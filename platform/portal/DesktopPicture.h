// Where one screen lies in a picture of the whole desktop, such as the desktop portal's.
#pragma once

#include <QList>
#include <QRect>

// The scale a compositor pictures its whole desktop at: that of its sharpest output, so
// that no output loses detail. Outputs of lower scale are drawn enlarged in the picture.
[[nodiscard]] double desktopPictureScale(const QList<double> &screenScales);

// The rectangle of the screen laid out at screen, in the pixels of a picture of desktop
// (the bounding rectangle of all screens) taken at pictureScale. Both rectangles are in
// the layout's logical pixels.
[[nodiscard]] QRect screenInDesktopPicture(const QRect &desktop, const QRect &screen, double pictureScale);
