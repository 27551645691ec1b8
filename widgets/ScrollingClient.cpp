// A window's client area that scrolls when the window is made smaller than what stands
// on it.
#include "widgets/ScrollingClient.h"

#include <QScrollArea>
#include <QVBoxLayout>

ScrollingClient addScrollingClient(QWidget *window)
{
    auto *scroller = new QScrollArea(window);
    scroller->setObjectName(QStringLiteral("FormScroller"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("clientArea"));
    scroller->setWidget(content);
    auto *frame = new QVBoxLayout(window);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(scroller);
    return {scroller, content};
}
