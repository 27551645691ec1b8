// Area mode of the main window: the frozen full-screen copy, the band, the cut.
#include "widgets/Layout.h"
#include "app/TForm1.h"
#include "crop/AreaSelection.h"
#include "crop/CropGeometry.h"
#include "crop/TFrmopt.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>

bool Dragging = false;
TRect SelRect;
QPoint DownPoint;
QPoint UpPoint;
TRect CropRect;

namespace {
const char kDirectionText[] =
    "Draw your rectangle from the UPPER LEFT to the lower right to capture an area.  "
    "Please try again. ";

// Where the main window stood before area mode; it goes back there afterwards.
QPoint g_placeBeforeAreaMode;

// Gives the window its normal-mode outer size and its old place. A resize while the
// window is full-screen would end that state behind the platform's back, so the size
// waits for the normal state; and since the window manager puts the frame back some
// time after the window is shown again, both are applied once more when it is there.
class NormalSizeKeeper : public QObject {
public:
    NormalSizeKeeper(QWidget *window, QSize size) : QObject(window), m_window(window), m_size(size)
    {
        setObjectName(QStringLiteral("NormalSizeKeeper"));
        window->installEventFilter(this);
        QTimer::singleShot(3000, this, [this] { deleteLater(); });
        apply();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_window)
            return false;
        switch (event->type()) {
        case QEvent::WindowStateChange:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
            apply();
            break;
        default:
            break;
        }
        return false;
    }

private:
    bool normal() const
    {
        return !(m_window->windowState() & (Qt::WindowFullScreen | Qt::WindowMaximized | Qt::WindowMinimized));
    }
    void apply()
    {
        if (!normal())
            return;
        const bool framed = m_window->frameGeometry().size() != m_window->geometry().size();
        if (m_window->frameGeometry().size() != m_size)
            setOuterSize(m_window, m_size.width(), m_size.height());
        if (m_window->frameGeometry().topLeft() != g_placeBeforeAreaMode)
            m_window->move(g_placeBeforeAreaMode);
        if (framed) {
            m_window->removeEventFilter(this);
            deleteLater();
        }
    }

    QWidget *m_window;
    QSize m_size;
};

void sizeForNormalMode(QWidget *window, QSize size)
{
    delete window->findChild<QObject *>(QStringLiteral("NormalSizeKeeper"), Qt::FindDirectChildrenOnly);
    new NormalSizeKeeper(window, size);
}
} // namespace

void TForm1::cmdareaClick()
{
    g_placeBeforeAreaMode = frameGeometry().topLeft();
    ShowAreaMode();
    setBorderless(true);
    setMaximizedState(true);
}

void TForm1::ShowAreaMode()
{
    setCursor(Qt::UpArrowCursor);
    for (QWidget *w : {static_cast<QWidget *>(ScrollBox1), static_cast<QWidget *>(Label1),
                       static_cast<QWidget *>(GroupBox1), static_cast<QWidget *>(GroupBox2),
                       static_cast<QWidget *>(GroupBox3), static_cast<QWidget *>(GroupBox4)})
        w->hide();
    Image3->move(0, 0);
    Image3->setPixelSize(ScreenWidth, ScreenHeight);
    Image3->show();
}

void TForm1::ShowNormalMode()
{
    unsetCursor();
    for (QWidget *w : {static_cast<QWidget *>(ScrollBox1), static_cast<QWidget *>(Label1),
                       static_cast<QWidget *>(GroupBox1), static_cast<QWidget *>(GroupBox2),
                       static_cast<QWidget *>(GroupBox3), static_cast<QWidget *>(GroupBox4)})
        w->show();
    Image3->hide();
    sizeForNormalMode(this, QSize(622, 465));
}

void TForm1::OrderSelection() { CropRect = orderedRect(DownPoint, UpPoint); }

void TForm1::Image3MouseDown(int x, int y)
{
    Dragging = true;
    DownPoint = QPoint(x, y);
    SelRect = {x, y, x, y};
    Image3->drawFocusRect(bandPixels(SelRect));
}

void TForm1::Image3MouseMove(int x, int y)
{
    if (!Dragging)
        return;
    Image3->drawFocusRect(bandPixels(SelRect));
    SelRect.Right = x;
    SelRect.Bottom = y;
    Image3->drawFocusRect(bandPixels(SelRect));
}

void TForm1::Image3MouseUp(int x, int y)
{
    // Only a band that was drawn is removed: a release without a press leaves none behind.
    if (Dragging)
        Image3->drawFocusRect(bandPixels(SelRect));
    Dragging = false;
    UpPoint = QPoint(x, y);
    ShowNormalMode();
    OrderSelection();
    // Back to the normal state before the frame returns: re-creating the window while it
    // is still marked full-screen would keep that mark where no window manager clears it.
    setMaximizedState(false);
    setBorderless(false);

    if (drawnBackwards(SelRect)) {
        m_platform.messages.information(QString::fromLatin1(kDirectionText));
        return;
    }
    const QSize size = rectSize(CropRect);
    Image4->setPixelSize(size.width(), size.height());
    Image4->assign(makeBitmap(size.width(), size.height(), PictureSlot::displayDepth()));
    if (const Bitmap *source = Image3->bitmap())
        copyBlock(Image4->canvas(), *source, CropRect);
    Image4->changed();

    Frmopt->Image1->assign(*Image4);
    Frmopt->Image3->assign(*Image4);
    Frmopt->exec();
    Image4->assign(*Frmopt->Image1);
    Frmopt->DoCropOption();
}
