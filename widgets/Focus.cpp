// Giving the keyboard focus back to a control when its window returns to the screen.
#include "widgets/Focus.h"

#include <QApplication>
#include <QRadioButton>
#include <QWidget>
#include <QWindow>

void returnFocusTo(QWidget *control)
{
    QWidget *window = control->window();
    control->setFocus(Qt::OtherFocusReason);
    // Hidden and shown again while the event loop was held up, the window never saw the
    // window system take the keyboard away and give it back: to the window system it still
    // holds the keyboard, so no change arrives, but its widgets were made inactive when it
    // was hidden. Keys would reach a control that draws no focus. Make them agree; should
    // the window system give the keyboard elsewhere after all, that change still arrives.
    if (QGuiApplication::focusWindow() == window->windowHandle() && QApplication::activeWindow() != window)
        QApplication::setActiveWindow(window);
}

void focusCheckedRadio(QWidget *group)
{
    for (QRadioButton *radio : group->findChildren<QRadioButton *>(Qt::FindDirectChildrenOnly))
        if (radio->isChecked())
            radio->setFocus(Qt::OtherFocusReason);
}
