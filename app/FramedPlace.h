// Outer size and place of a top-level window, kept right once a window manager has put
// its frame around it (which happens only after the window is on the screen).
#pragma once

#include <QSize>
#include <functional>

class QWidget;

// Gives window the outer size and calls place() to put it where it belongs; again once the
// frame turns up, within the first second. Call from the window's showEvent.
void fitFramed(QWidget *window, QSize outer, const std::function<void()> &place);
