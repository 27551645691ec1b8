// State of an area selection, shared by the main window's mouse handlers.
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

extern bool Dragging;
extern TRect SelRect;
extern QPoint DownPoint;
extern QPoint UpPoint;
extern TRect CropRect;
