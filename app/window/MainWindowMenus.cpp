// The delayed capture that lets the user open another program's pull-down menu first.
#include "app/window/MainWindow.h"

#include "app/window/DelayedCaptureDialog.h"

#include <QPushButton>
#include <QTimer>
#include <memory>

void MainWindow::startDelayedCapture()
{
    // Built for this use only, so it opens in its designed state, Start not chosen.
    auto dialog = std::make_unique<DelayedCaptureDialog>(m_platform, this);
    dialog->exec();
    if (dialog->startChosen()) {
        tickCount = 0;
        hide();
        m_ui.delayTimer->start();
    }
}

void MainWindow::delayTick()
{
    tickCount = std::int16_t(tickCount + 1);
    if (tickCount < 8)
        return;
    m_ui.delayTimer->stop();
    captureWhileHidden(m_ui.menusButton);
}
