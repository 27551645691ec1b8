// Keeps a window at its outer size and place while the window system settles it.
#include "widgets/WindowPlacement.h"

#include "core/Geometry.h"
#include "platform/desktop/WindowManager.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {

// The frame's margins as the window manager reported them; none before it has.
QMargins frameOf(const QWidget *window)
{
    if (window->isVisible() && window->windowHandle())
        return window->windowHandle()->frameMargins();
    return {};
}

// Gives a window a new size; one of a fixed size keeps a fixed size, the new one, so that
// a window manager offers no maximise button or resizing for it.
void resizeWindow(QWidget *window, QSize size)
{
    if (window->minimumSize() == window->maximumSize())
        window->setFixedSize(size);
    else
        window->resize(size);
}

// Sets a window's outer size (frame included) as far as the frame is known.
void setOuterSize(QWidget *window, int width, int height)
{
    const QMargins frame = frameOf(window);
    const int extraW = qMax(0, frame.left() + frame.right());
    const int extraH = qMax(0, frame.top() + frame.bottom());
    resizeWindow(window, QSize(qMax(1, width - extraW), qMax(1, height - extraH)));
}

// The outer top-left corner that centres outer on the primary screen, or that stands at
// *at of the primary screen as far as the whole frame stays on it.
QPoint placeOnPrimaryScreen(QSize outer, std::optional<QPoint> at)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    return at ? keptWithin(screen, screen.topLeft() + *at, outer) : centredIn(screen, outer);
}

} // namespace

WindowPlacement::WindowPlacement(QWidget *window) : QObject(window), m_window(window)
{
    window->installEventFilter(this);
}

WindowPlacement::~WindowPlacement() = default;

void WindowPlacement::start(QSize outer, Where where, bool endWhenHidden)
{
    m_size = outer;
    m_kind = Size::Outer;
    m_where = std::move(where);
    m_endWhenHidden = endWhenHidden;
    m_state = State::Active;
    m_seenNormal = false;
    m_applications = 0;
    watchFrame();
    apply();
}

void WindowPlacement::startWhenShown(QSize size, Size kind, Where where, bool endWhenHidden)
{
    m_size = size;
    m_kind = kind;
    m_where = std::move(where);
    m_endWhenHidden = endWhenHidden;
    m_state = State::WaitingForShow;
    watchFrame();
    if (!m_window->isVisible())
        apply(); // the size and place a window manager sees when it maps the window
}

void WindowPlacement::watchFrame()
{
    if (!m_frameWatch)
        m_frameWatch = watchFrameExtents(m_window, [this] {
            if (isActive())
                apply();
        });
}

void WindowPlacement::stop()
{
    m_state = State::Idle;
    // It may be what called this.
    if (m_frameWatch)
        m_frameWatch.release()->deleteLater();
}

bool WindowPlacement::normal() const
{
    return !(m_window->windowState() & (Qt::WindowFullScreen | Qt::WindowMaximized | Qt::WindowMinimized));
}

bool WindowPlacement::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window || m_state == State::Idle)
        return false;
    switch (event->type()) {
    case QEvent::Show:
        if (m_state == State::WaitingForShow) {
            m_state = State::Active;
            m_seenNormal = false;
            m_applications = 0;
        }
        apply();
        break;
    case QEvent::WindowStateChange:
        // Made full-screen or the like after having been normal: its place is someone else's.
        if (!normal() && m_seenNormal)
            stop();
        else
            apply();
        break;
    case QEvent::Move:
    case QEvent::Resize:
        apply();
        break;
    case QEvent::Hide:
        if (m_endWhenHidden)
            stop();
        break;
    default:
        break;
    }
    return false;
}

void WindowPlacement::apply()
{
    if (!normal())
        return;
    m_seenNormal = m_seenNormal || m_state == State::Active;
    const QSize outer = m_kind == Size::Client ? m_size.grownBy(frameOf(m_window)) : m_size;
    const QRect wanted(m_where(outer), outer);
    bool changed = false;
    if (m_window->frameGeometry().size() != outer) {
        if (m_kind == Size::Client)
            resizeWindow(m_window, m_size);
        else
            setOuterSize(m_window, outer.width(), outer.height());
        changed = true;
    }
    if (m_window->frameGeometry().topLeft() != wanted.topLeft()) {
        m_window->move(wanted.topLeft());
        changed = true;
    }
    if (m_state != State::Active || !m_window->isVisible())
        return;
    // A Wayland compositor takes the size as a wish when the window is mapped and sizes
    // it from then on (a tiling one to its tile): answering its sizes with ours again
    // would leave the window sometimes at our size within its tile, sometimes filling it.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        stop();
        return;
    }
    // Settled once it stands where wanted with its frame known, or at once where no
    // window manager will add a frame. A manager that keeps refusing the place is not
    // argued with for ever.
    constexpr int kMaxApplications = 20;
    const bool inPlace = !changed && m_window->frameGeometry() == wanted;
    const bool framed = m_window->frameGeometry().size() != m_window->geometry().size()
                        || m_window->windowFlags().testFlag(Qt::FramelessWindowHint);
    if ((inPlace && (framed || !windowManagerPresent())) || (changed && ++m_applications > kMaxApplications))
        stop();
}

WindowPlacement *placeWhenFirstShown(QWidget *window, QSize outer, std::optional<QPoint> at)
{
    auto *placement = new WindowPlacement(window);
    placement->startWhenShown(outer, WindowPlacement::Size::Outer,
                              [at](QSize size) { return placeOnPrimaryScreen(size, at); }, true);
    return placement;
}

WindowPlacement *placeClientWhenFirstShown(QWidget *window, QSize client)
{
    auto *placement = new WindowPlacement(window);
    placement->startWhenShown(client, WindowPlacement::Size::Client,
                              [](QSize outer) { return placeOnPrimaryScreen(outer, std::nullopt); }, true);
    return placement;
}
