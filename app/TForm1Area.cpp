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

void TForm1::OrderSelection()
{
    m_selection.CropRect = orderedRect(m_selection.DownPoint, m_selection.UpPoint);
}

void TForm1::Image3MouseDown(int x, int y)
{
    AreaSelection &s = m_selection;
    // A second button pressed during a drag starts a new band: the one drawn goes first.
    if (s.Dragging)
        Image3->drawFocusRect(bandPixels(s.SelRect));
    s.Dragging = true;
    s.DownPoint = QPoint(x, y);
    s.SelRect = {x, y, x, y};
    Image3->drawFocusRect(bandPixels(s.SelRect));
}

void TForm1::Image3MouseMove(int x, int y)
{
    AreaSelection &s = m_selection;
    if (!s.Dragging)
        return;
    Image3->drawFocusRect(bandPixels(s.SelRect));
    s.SelRect.Right = x;
    s.SelRect.Bottom = y;
    Image3->drawFocusRect(bandPixels(s.SelRect));
}

void TForm1::Image3MouseUp(int x, int y)
{
    AreaSelection &s = m_selection;
    // Only a band that was drawn is removed: a release without a press leaves none behind.
    if (s.Dragging)
        Image3->drawFocusRect(bandPixels(s.SelRect));
    s.Dragging = false;
    s.UpPoint = QPoint(x, y);
    // Back to the normal state before the frame returns: re-creating the window while it
    // is still marked full-screen would keep that mark where no window manager clears it.
    // The normal size and place follow once the frame is asked for again.
    setMaximizedState(false);
    setBorderless(false);
    ShowNormalMode();
    OrderSelection();

    if (drawnBackwards(s.SelRect)) {
        m_platform.messages.information(QString::fromLatin1(CommandTexts::kDirection));
        return;
    }
    const QSize size = rectSize(s.CropRect);
    Image4->setPixelSize(size.width(), size.height());
    Image4->assign(makeBitmap(size.width(), size.height(), Image4->displayDepth()));
    if (const Bitmap *source = Image3->bitmap())
        copyBlock(Image4->canvas(), *source, s.CropRect);
    Image4->changed();

    Frmopt->Image1->assign(*Image4);
    Frmopt->Image3->assign(*Image4);
    Frmopt->exec();
    Image4->assign(*Frmopt->Image1);
    Frmopt->DoCropOption(*Image4, PaintbrushPath);
}
