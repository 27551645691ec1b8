// Screen capture into the working image.
#include "app/window/MainWindow.h"

#include "widgets/Focus.h"

#include <QPushButton>

void MainWindow::CaptureScreen()
{
    // A monitor plugged in or out, or a new resolution: the working image and the area
    // surface take the primary screen's size as it is now.
    const QSize screen = m_platform.screen.size();
    if (screen != QSize(ScreenWidth, ScreenHeight)) {
        ScreenWidth = screen.width();
        ScreenHeight = screen.height();
        Image3->clear();
        Image1->clear();
        Image1->setPixelSize(ScreenWidth, ScreenHeight);
    }
    // The selection copy is replaced below anyway; letting go of it first means the
    // working image does not share its pixels, so the capture reuses them in place
    // (Screen::grab).
    const bool shared = Image3->bitmap() && Image1->bitmap()
                        && Image3->bitmap()->pixels.constBits() == Image1->bitmap()->pixels.constBits();
    if (shared)
        Image3->clear();
    // The grab writes every pixel, so a new canvas is not filled white first, unless
    // the grab fails: then it is the white canvas the slot would have made.
    const bool made = !Image1->bitmap();
    try {
        Bitmap &target = Image1->canvasToOverwrite();
        m_platform.screen.grab(target);
    } catch (...) {
        if (made)
            fillWhite(Image1->canvas());
        if (shared)
            Image3->assign(*Image1);
        throw;
    }
    Image1->changed();
    Image3->assign(*Image1);
}

void MainWindow::cmdcapClick()
{
    hide();
    // Counted, not timed, and without handling any message: every increment is done.
    volatile int counter = 1;
    while (counter != 35000001)
        counter = counter + 1;
    captureWhileHidden(cmdcap);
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
        CaptureScreen();
    } catch (...) {
        comeBack();
        throw;
    }
    comeBack();
}
