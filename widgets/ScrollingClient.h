// A window's client area that scrolls when the window is made smaller than what stands
// on it.
#pragma once

class QScrollArea;
class QWidget;

struct ScrollingClient {
    QScrollArea *scroller;
    QWidget *content; // what the controls stand on
};

// Fills window, without a margin, with a frameless scroll area named "FormScroller" over
// a content widget named "clientArea" that the scroll area sizes to its view.
ScrollingClient addScrollingClient(QWidget *window);
