// Area mode of the main window: the frozen full-screen copy, the band, the cut.
#include "app/window/MainWindow.h"

#include "crop/CropGeometry.h"
#include "crop/CropOptionsDialog.h"
#include "resources/CommandTexts.h"
#include "widgets/Layout.h"

void MainWindow::captureArea()
{
    // A placement still settling from the last area mode must not answer this one.
    m_placement->stop();
    m_placeBeforeAreaMode = frameGeometry().topLeft();
    showAreaMode();
    setBorderless(true);
    setMaximizedState(true);
}

void MainWindow::showAreaMode()
{
    setCursor(Qt::UpArrowCursor);
    for (QWidget *w : normalModeControls())
        w->hide();
    m_ui.selectionCopy->move(0, 0);
    m_ui.selectionCopy->setPixelSize(m_screenSize.width(), m_screenSize.height());
    m_ui.selectionCopy->show();
}

void MainWindow::showNormalMode()
{
    unsetCursor();
    for (QWidget *w : normalModeControls())
        w->show();
    m_ui.selectionCopy->hide();
    // A resize while the window is still full-screen would end that state behind the
    // platform's back, so the size waits for the normal state; a window manager puts the
    // frame back some time after the window is shown again.
    const QPoint place = m_placeBeforeAreaMode;
    m_placement->start(kNormalSize, [place](QSize) { return place; }, false);
}

void MainWindow::pressOnSelection(int x, int y) { m_area->press(QPoint(x, y)); }

void MainWindow::moveOnSelection(int x, int y) { m_area->move(QPoint(x, y)); }

void MainWindow::releaseOnSelection(int x, int y) { m_area->release(QPoint(x, y)); }

void MainWindow::areaReleased()
{
    // Back to the normal state before the frame returns, so the window manager puts the
    // frame around a normal window. The normal size and place follow once the frame is
    // asked for again.
    setMaximizedState(false);
    setBorderless(false);
    showNormalMode();

    if (m_area->drawnBackwards()) {
        m_platform.messages.information(QString::fromLatin1(CommandTexts::kDirection));
        return;
    }
    const QSize size = rectSize(m_area->cropRect());
    PictureSlot *crop = m_ui.cropImage;
    crop->setPixelSize(size.width(), size.height());
    crop->assign(m_area->cut(crop->displayDepth()));

    crop->assign(cropOptionsDialog->offer(crop->graphic()));
    cropOptionsDialog->carryOutOption(crop->graphic(), editorPath);
}
