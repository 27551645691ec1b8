// Where one screen lies in a picture of the whole desktop, such as the desktop portal's.
#include "platform/portal/DesktopPicture.h"

#include <QtMath>

#include <algorithm>

// Plain arithmetic on rectangles and scales, with no state. The scale chosen first places each
// screen on the picture, and the split into parts builds on that placement, so one desktop
// rectangle and one scale must serve all steps.
double desktopPictureScale(const QList<double> &screenScales, DesktopLayout layout)
{
    if (layout == DesktopLayout::Physical)
        return 1.0;
    double scale = 0;
    for (double s : screenScales)
        scale = std::max(scale, s);
    // An empty list leaves 0 here, which would shrink every rectangle to nothing.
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
    // QRect's corners are inclusive: 1280 wide at 1.5 from 0 ends at edge 1920, last column 1919.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

std::vector<ScreenPart> screenPartsOfPicture(const QRect &desktop, const std::vector<LaidOutScreen> &screens,
                                             double pictureScale, const QRect &area)
{
    std::vector<ScreenPart> parts;
    bool scalesOfTheirOwn = false;
    double firstScale = 0;
    for (const LaidOutScreen &screen : screens) {
        const QRect onPicture = screenInDesktopPicture(desktop, screen.geometry, pictureScale);
        if (!onPicture.intersects(area))
            continue;
        // One cut screen voids the whole result, including parts already gathered.
        if (!area.contains(onPicture))
            return {};
        // Only screens that meet area are compared, each with the first of them.
        if (parts.empty())
            firstScale = screen.drawnScale;
        else if (!qFuzzyCompare(firstScale, screen.drawnScale))
            scalesOfTheirOwn = true;
        // At pixelScale 1 in a picture at 2, a 1920 wide screen covers 3840 columns but keeps 1920
        // here.
        const QSize own(qRound(screen.geometry.width() * screen.pixelScale),
                        qRound(screen.geometry.height() * screen.pixelScale));
        parts.push_back({screen.name, screen.geometry.translated(-desktop.topLeft()),
                         onPicture.translated(-area.topLeft()), own});
    }
    if (parts.size() < 2 || !scalesOfTheirOwn)
        return {};
    return parts;
}
