// The command line's selection: a frozen copy of one monitor shown full-screen on it.
#include "crop/SelectionWindow.h"

#include "core/Geometry.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>
#include <QtMath>

namespace {

// A screen's rectangle in device pixels.
QRect devicePixels(const QScreen *screen)
{
    const qreal ratio = screen->devicePixelRatio();
    const QRect g = screen->geometry();
    return QRect(qRound(g.x() * ratio), qRound(g.y() * ratio), qRound(g.width() * ratio), qRound(g.height() * ratio));
}

// The screen Qt shows exactly at monitor (in device pixels), or nullptr when monitor is
// no single screen: the whole desktop, or the part of a monitor that lies on the root.
QScreen *screenExactlyAt(const QRect &monitor)
{
    for (QScreen *screen : QGuiApplication::screens())
        if (devicePixels(screen) == monitor)
            return screen;
    return nullptr;
}

} // namespace

SelectionWindow::SelectionWindow(const Bitmap &frozen, const QRect &monitor)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_monitor(monitor)
{
    setObjectName(QStringLiteral("SelectionWindow"));
    setWindowTitle(QStringLiteral("Glimmora: drag a rectangle"));
    setCursor(Qt::CrossCursor);
    m_frozenView = new PictureSlot(this);
    m_frozenView->setObjectName(QStringLiteral("frozenView"));
    m_frozenView->setDisplayDepth(frozen.depth);
    m_frozenView->assign(Graphic(frozen));
    m_frozenView->setPixelSize(frozen.width(), frozen.height());
    m_frozenView->move(0, 0);
    m_frozenView->setMouseTracking(true);
    m_frozenView->installEventFilter(this);
    m_band = std::make_unique<PictureSlotBand>(*m_frozenView);
    m_area = std::make_unique<AreaMode>(*m_band, [this] { released(); });
}

SelectionWindow::~SelectionWindow() = default;

void SelectionWindow::open()
{
    if (QScreen *screen = screenExactlyAt(m_monitor)) {
        setScreen(screen);
        setGeometry(screen->geometry());
        showFullScreen();
    } else {
        // Over several screens, or a part of one: a window the manager leaves where it is
        // put, as large as the part it covers.
        QScreen *primary = QGuiApplication::primaryScreen();
        const qreal ratio = primary->devicePixelRatio();
        setWindowFlag(Qt::X11BypassWindowManagerHint);
        setGeometry(QRect(QPoint(qRound(m_monitor.x() / ratio), qRound(m_monitor.y() / ratio)),
                          QSize(qRound(m_monitor.width() / ratio), qRound(m_monitor.height() / ratio))));
        show();
    }
    activateWindow();
    // Esc reaches us also where no window manager gives the focus: the keyboard is
    // grabbed once the window shows (a grab asked for before that is refused).
    windowHandle()->installEventFilter(this);
}

bool SelectionWindow::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == windowHandle() && type == QEvent::Expose && windowHandle()->isExposed() && !m_done) {
        grabKeyboard();
        return false;
    }
    if (watched != m_frozenView
        || (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease))
        return QWidget::eventFilter(watched, event);
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (type == QEvent::MouseButtonPress && mouse->button() == Qt::RightButton) {
        cancel();
        return true;
    }
    if (mouse->button() == Qt::RightButton)
        return true;
    // Mouse points in device pixels, as the picture is shown.
    const QPoint at = devicePixelAt(mouse->position(), m_frozenView->devicePixelRatioF());
    if (type == QEvent::MouseButtonPress)
        m_area->press(at);
    else if (type == QEvent::MouseMove)
        m_area->move(at);
    else if (m_area->selection().dragging)
        m_area->release(at);
    return true;
}

void SelectionWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        cancel();
    else
        QWidget::keyPressEvent(event);
}

void SelectionWindow::released()
{
    if (m_done)
        return;
    const TRect &r = m_area->cropRect();
    const QRect rect = QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top) & m_frozenView->bitmap()->pixels.rect();
    // A click without a drag chooses nothing: it is taken as a press that missed.
    if (rect.isEmpty())
        return;
    m_chosen = rect;
    m_done = true;
    releaseKeyboard();
    hide();
    emit finished();
}

void SelectionWindow::cancel()
{
    if (m_done)
        return;
    m_chosen.reset();
    m_done = true;
    releaseKeyboard();
    hide();
    emit finished();
}
