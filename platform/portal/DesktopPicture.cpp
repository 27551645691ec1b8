// Where one screen lies in a picture of the whole desktop, such as the desktop portal's.
#include "platform/portal/DesktopPicture.h"

#include <QtMath>

#include <algorithm>

double desktopPictureScale(const QList<double> &screenScales, DesktopLayout layout)
{
    if (layout == DesktopLayout::Physical)
        return 1.0;
    double scale = 0;
    for (double s : screenScales)
        scale = std::max(scale, s);
    return scale > 0 ? scale : 1.0;
}

QRect screenInDesktopPicture(const QRect &desktop, const QRect &screen, double pictureScale)
{
    // Edges, not sizes, are rounded: neighbouring screens then share their border pixel
    // column at fractional scales instead of overlapping or leaving a gap.
    auto at = [pictureScale](int logical) { return qRound(logical * pictureScale); };
    const int left = at(screen.x() - desktop.x());
    const int top = at(screen.y() - desktop.y());
    const int right = at(screen.x() + screen.width() - desktop.x());
    const int bottom = at(screen.y() + screen.height() - desktop.y());
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}
