// Area mode of the main window: the frozen full-screen copy, the band, the cut.
#include "app/window/MainWindow.h"

#include "crop/CropGeometry.h"
#include "crop/CropOptionsDialog.h"
#include "resources/CommandTexts.h"
#include "widgets/Layout.h"

void MainWindow::cmdareaClick()
{
    // A placement still settling from the last area mode must not answer this one.
    m_placement->stop();
    m_placeBeforeAreaMode = frameGeometry().topLeft();
    ShowAreaMode();
    setBorderless(true);
    setMaximizedState(true);
}

void MainWindow::ShowAreaMode()
{
    setCursor(Qt::UpArrowCursor);
    for (QWidget *w : normalModeControls())
        w->hide();
    Image3->move(0, 0);
    Image3->setPixelSize(ScreenWidth, ScreenHeight);
    Image3->show();
}

void MainWindow::ShowNormalMode()
{
    unsetCursor();
    for (QWidget *w : normalModeControls())
        w->show();
    Image3->hide();
    // A resize while the window is still full-screen would end that state behind the
    // platform's back, so the size waits for the normal state; a window manager puts the
    // frame back some time after the window is shown again.
    const QPoint place = m_placeBeforeAreaMode;
    m_placement->start(kNormalSize, [place] { return place; }, false);
}

void MainWindow::Image3MouseDown(int x, int y) { m_area->press(QPoint(x, y)); }

void MainWindow::Image3MouseMove(int x, int y) { m_area->move(QPoint(x, y)); }

void MainWindow::Image3MouseUp(int x, int y) { m_area->release(QPoint(x, y)); }

void MainWindow::areaReleased()
{
    // Back to the normal state before the frame returns, so the window manager puts the
    // frame around a normal window. The normal size and place follow once the frame is
    // asked for again.
    setMaximizedState(false);
    setBorderless(false);
    ShowNormalMode();

    if (m_area->drawnBackwards()) {
        m_platform.messages.information(QString::fromLatin1(CommandTexts::kDirection));
        return;
    }
    const QSize size = rectSize(m_area->cropRect());
    Image4->setPixelSize(size.width(), size.height());
    Image4->assign(m_area->cut(Image4->displayDepth()));

    Image4->assign(cropOptionsDialog->Execute(Image4->graphic()));
    cropOptionsDialog->DoCropOption(Image4->graphic(), editorPath);
}
