// Area mode of the main window: the frozen full-screen copy, the band, the cut.
#include "app/TForm1.h"

#include "crop/CropGeometry.h"
#include "crop/TFrmopt.h"
#include "resources/CommandTexts.h"
#include "widgets/Layout.h"

void TForm1::cmdareaClick()
{
    // A placement still settling from the last area mode must not answer this one.
    m_placement->stop();
    m_placeBeforeAreaMode = frameGeometry().topLeft();
    ShowAreaMode();
    setBorderless(true);
    setMaximizedState(true);
}

void TForm1::ShowAreaMode()
{
    setCursor(Qt::UpArrowCursor);
    for (QWidget *w : normalModeControls())
        w->hide();
    Image3->move(0, 0);
    Image3->setPixelSize(ScreenWidth, ScreenHeight);
    Image3->show();
}

void TForm1::ShowNormalMode()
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

void TForm1::Image3MouseDown(int x, int y) { m_area->press(QPoint(x, y)); }

void TForm1::Image3MouseMove(int x, int y) { m_area->move(QPoint(x, y)); }

void TForm1::Image3MouseUp(int x, int y) { m_area->release(QPoint(x, y)); }

void TForm1::areaReleased()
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

    Image4->assign(Frmopt->Execute(Image4->graphic()));
    Frmopt->DoCropOption(Image4->graphic(), PaintbrushPath);
}
