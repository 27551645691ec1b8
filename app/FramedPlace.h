// Outer size and place of a top-level window, kept right once a window manager has put
// its frame around it (which happens only after the window is on the screen).
#pragma once

#include <QPoint>
#include <QSize>
#include <functional>

class QWidget;

// Gives window the outer size and puts its outer top-left corner at where(); again while
// the window manager settles its frame, for up to a second. Call from showEvent.
void fitFramed(QWidget *window, QSize outer, const std::function<QPoint()> &where);

// The top-left corner that centres a window of outer size on the primary screen, never
// above or left of its origin.
[[nodiscard]] QPoint centredOnScreen(QSize outer);
// Point x, y of the primary screen.
[[nodiscard]] QPoint onScreen(int x, int y);
