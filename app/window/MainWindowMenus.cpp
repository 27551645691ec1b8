// The delayed capture that lets the user open another program's pull-down menu first.
#include "app/window/MainWindow.h"

#include "app/window/DelayedCaptureDialog.h"

#include <QPushButton>
#include <QTimer>
#include <memory>

void MainWindow::Button3Click()
{
    // Built for this use only, so it opens in its designed state, Start not chosen.
    auto dialog = std::make_unique<DelayedCaptureDialog>(m_platform, this);
    dialog->exec();
    if (dialog->startChosen()) {
        TickCount = 0;
        hide();
        Timer1->start();
    }
}

void MainWindow::Timer1Timer()
{
    TickCount = std::int16_t(TickCount + 1);
    if (TickCount < 8)
        return;
    Timer1->stop();
    captureWhileHidden(Button3);
}
