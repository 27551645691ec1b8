// The state of an area selection: the band being dragged and the crop it gives.
#pragma once

#include <QPoint>
#include <QRect>

// A rectangle as Left, Top, Right, Bottom (Right and Bottom exclusive for pixel blocks).
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};

struct AreaSelection {
    bool dragging = false;
    TRect band; // as dragged: the press point, then the pointer's point
    QPoint pressPoint;
    QPoint releasePoint;
    TRect cropRect; // the band's corners in order, Right and Bottom exclusive
};
