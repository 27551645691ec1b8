// Screen capture into the working image.
#include "app/window/MainWindow.h"

#include "widgets/Focus.h"

#include <QPushButton>

void MainWindow::captureScreen()
{
    // A monitor plugged in or out, or a new resolution: the working image and the area
    // surface take the primary screen's size as it is now.
    PictureSlot *const working = m_ui.pictureView;
    PictureSlot *const selection = m_ui.selectionCopy;
    const QSize screen = m_platform.screen.size();
    if (screen != m_screenSize) {
        m_screenSize = screen;
        selection->clear();
        working->clear();
        working->setPixelSize(screen.width(), screen.height());
    }
    // The selection copy is replaced below anyway; letting go of it first means the
    // working image does not share its pixels, so the capture reuses them in place
    // (Screen::grab).
    const bool shared = selection->bitmap() && working->bitmap()
                        && selection->bitmap()->pixels.constBits() == working->bitmap()->pixels.constBits();
    if (shared)
        selection->clear();
    // The grab writes every pixel, so a new canvas is not filled white first, unless
    // the grab fails: then it is the white canvas the slot would have made.
    const bool made = !working->bitmap();
    try {
        Bitmap &target = working->canvasToOverwrite();
        m_platform.screen.grab(target);
    } catch (...) {
        if (made)
            fillWhite(working->canvas());
        if (shared)
            selection->assign(*working);
        throw;
    }
    working->changed();
    selection->assign(*working);
}

void MainWindow::captureNewScreen()
{
    hide();
    // Counted, not timed, and without handling any message: every increment is done.
    volatile int counter = 1;
    while (counter != 35000001)
        counter = counter + 1;
    captureWhileHidden(m_ui.captureButton);
}

void MainWindow::captureWhileHidden(QWidget *starter)
{
    // The hide request must have reached the screen before it is read.
    m_platform.screen.waitUntilGone(windowHandle());
    // Back with the focus where the capture was started, also after a failed capture: a
    // failed capture must not leave the program without a window.
    const auto comeBack = [this, starter] {
        show();
        returnFocusTo(starter);
    };
    try {
        captureScreen();
    } catch (...) {
        comeBack();
        throw;
    }
    comeBack();
}
