// The command line's selection: a frozen copy of one monitor shown full-screen on it,
// with the band, the window under the pointer, the label and the magnifier drawn over it.
// Only what changes is repainted: at 4K a whole copy a move would cost more than the rest.
#include "crop/SelectionWindow.h"

#include "core/PixelsImage.h"
#include "crop/FrozenPlacement.h"
#include "platform/desktop/DevicePointer.h"
#include "platform/wayland/DevicePixelLayer.h"

#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace {

// The screen Qt shows exactly at monitor (in device pixels, had from Qt's rectangles as
// pixels says), or nullptr when monitor is no single screen: the whole desktop, or the
// part of a monitor that lies on the root.
QScreen *screenExactlyAt(const QRect &monitor, ScreenPixels pixels)
{
    for (QScreen *screen : QGuiApplication::screens())
        if (screenDevicePixels(screen->geometry(), screen->devicePixelRatio(), pixels) == monitor)
            return screen;
    return nullptr;
}

} // namespace

SelectionWindow::SelectionWindow(const Bitmap &frozen, const QRect &monitor, SelectionOptions options)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      // Shown as the screen shows it; the rectangle taken is cut from the bitmap itself.
      m_frozen(frozen.pixels.format() == PixelFormat::RGB32
                   ? imageOf(frozen.pixels)
                   : imageOf(frozen.pixels).convertToFormat(QImage::Format_RGB32)),
      m_monitor(monitor), m_options(std::move(options)), m_devicePointer(std::make_unique<DevicePointer>(this)),
      m_band(m_frozen.size())
{
    setObjectName(QStringLiteral("SelectionWindow"));
    setWindowTitle(QStringLiteral("Glimmora: drag a rectangle"));
    setCursor(Qt::CrossCursor);
    setMouseTracking(true);
    // Every pixel is painted from the copy: nothing to clear first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
}

SelectionWindow::~SelectionWindow() = default;

void SelectionWindow::open(QScreen *given)
{
    const ScreenPixels pixels = m_options.screenPixels;
    if (given)
        m_scale = qreal(m_frozen.width())
                  / fullScreenSize(given->geometry(), given->devicePixelRatio(), pixels).width();
    if (QScreen *screen = given ? given : screenExactlyAt(m_monitor, pixels)) {
        setScreen(screen);
        setGeometry(QRect(screen->geometry().topLeft(),
                          fullScreenSize(screen->geometry(), screen->devicePixelRatio(), pixels)));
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
    if (watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed() && !m_done) {
        grabKeyboard();
        // And the pointer: a window manager's own grab of a press (to focus or raise the
        // window under it) would otherwise take the events that follow it for a moment.
        // Not on Wayland, where the compositor gives each window the pointer over it, and
        // Qt's grab would send one output's events to the window of another.
        if (QGuiApplication::platformName() != QLatin1String("wayland"))
            grabMouse();
        // Once the first frame, the copy alone, is out: the magnifier where the pointer
        // already stands (its font is the first one the run loads), and the dimmed copy
        // before any drag needs it.
        if (!m_look)
            QTimer::singleShot(0, this, [this] {
                if (m_pointer == QPoint(-1, -1))
                    m_pointer = m_devicePointer->now(*this, ratio());
                refresh();
                if (m_dimmed.isNull())
                    m_dimmed = dimmed(m_frozen);
            });
    }
    return QWidget::eventFilter(watched, event);
}

const SelectionLook &SelectionWindow::look() const
{
    if (!m_look)
        m_look = std::make_unique<SelectionLook>(ratio());
    return *m_look;
}

qreal SelectionWindow::ratio() const
{
    return m_scale > 0 ? m_scale : devicePixelRatioF();
}

QPoint SelectionWindow::devicePoint(const QMouseEvent &event)
{
    // Mouse points in device pixels, as the copy is shown. Not event.position() scaled
    // back alone: at a fractional scale that is rounded to a whole scaled pixel, which
    // two device pixels share.
    return m_devicePointer->at(*this, event, ratio());
}

SelectionWindow::Marks SelectionWindow::currentMarks() const
{
    Marks marks;
    const QRect bounds = m_frozen.rect();
    const bool banded = m_phase != Phase::Hovering && (m_phase != Phase::Drawing || m_band.dragged());
    if (banded) {
        marks.band = m_band.rect();
        marks.dimmed = true;
        marks.handles = m_phase == Phase::Adjusting || m_phase == Phase::Gripping;
    } else {
        marks.window = windowAt(m_options.windows, m_pointer, bounds);
    }
    if (m_magnifierShown && bounds.contains(m_pointer)) {
        marks.magnifier = magnifierPlace(m_pointer, look().magnifierSize(), look().gap, bounds);
        marks.magnified = m_pointer;
    }
    const QRect told = banded ? marks.band : marks.window.value_or(QRect());
    if (!told.isEmpty()) {
        marks.labelText = bandText(told);
        // Clear of the band's frame and handles.
        const int clear = look().handle / 2 + 2;
        marks.label = labelPlace(told.adjusted(-clear, -clear, clear, clear), look().labelSize(marks.labelText),
                                 bounds, marks.magnifier);
    }
    return marks;
}

QRegion SelectionWindow::changedBetween(const Marks &was, const Marks &now) const
{
    if (m_options.redrawWhole || was.dimmed != now.dimmed)
        return QRegion(m_frozen.rect());
    QRegion changed;
    if (was.band != now.band || was.handles != now.handles) {
        if (now.dimmed)
            changed += QRegion(was.band).xored(QRegion(now.band));
        changed += look().bandMarks(was.band);
        changed += look().bandMarks(now.band);
    }
    if (was.window != now.window) {
        if (was.window)
            changed += look().windowMarks(*was.window);
        if (now.window)
            changed += look().windowMarks(*now.window);
    }
    if (was.label != now.label || was.labelText != now.labelText)
        changed += QRegion(was.label) + QRegion(now.label);
    if (was.magnifier != now.magnifier || was.magnified != now.magnified)
        changed += QRegion(was.magnifier) + QRegion(now.magnifier);
    return changed;
}

void SelectionWindow::refresh()
{
    const Marks now = currentMarks();
    const QRegion changed = changedBetween(m_drawn, now);
    // The marks made once for each change, not for each paint.
    if (now.labelText != m_drawn.labelText || m_label.isNull())
        m_label = now.labelText.isEmpty() ? QImage() : look().label(now.labelText);
    if (!now.magnifier.isEmpty() && (now.magnified != m_drawn.magnified || m_magnifier.isNull()))
        m_magnifier = look().magnifier(m_frozen, now.magnified);
    if (now.dimmed && m_dimmed.isNull())
        m_dimmed = dimmed(m_frozen);
    m_drawn = now;
    if (changed.isEmpty())
        return;
    const qreal ratio = this->ratio();
    QRegion logical;
    for (const QRect &r : changed)
        logical += QRectF(r.x() / ratio, r.y() / ratio, r.width() / ratio, r.height() / ratio).toAlignedRect();
    update(logical);
}

void SelectionWindow::paintEvent(QPaintEvent *event)
{
    const qreal ratio = this->ratio();
    // Where Qt's scale is not the output's, the copy goes to a layer of the output's own
    // pixels over the window (where the platform has none, Qt's drawing, resampled).
    if (m_scale > 0 && !qFuzzyCompare(m_scale, devicePixelRatioF()) && !m_layerTried) {
        m_layerTried = true;
        m_layer = DevicePixelLayer::over(windowHandle(), m_frozen.size());
    }
    if (m_layer) {
        QPainter painter(&m_layer->picture());
        QRegion drawn;
        for (const QRect &logical : event->region()) {
            const QRect area = QRectF(logical.x() * ratio, logical.y() * ratio, logical.width() * ratio,
                                      logical.height() * ratio).toAlignedRect() & m_frozen.rect();
            painter.setClipRect(area);
            paintArea(painter, area);
            drawn += area;
        }
        painter.end();
        m_layer->show(drawn);
        return;
    }
    QPainter painter(this);
    // Drawn in device pixels, where the copy's pixels are the screen's. Each part of the
    // region is drawn under a clip of its own rectangle: Qt copies pixels row by row under
    // a rectangle, where under a region it would blend them span by span.
    painter.scale(1 / ratio, 1 / ratio);
    for (const QRect &logical : event->region()) {
        const QRect area = QRectF(logical.x() * ratio, logical.y() * ratio, logical.width() * ratio,
                                  logical.height() * ratio).toAlignedRect() & m_frozen.rect();
        painter.setClipRect(area);
        paintArea(painter, area);
    }
}

void SelectionWindow::paintArea(QPainter &painter, const QRect &area)
{
    const Marks &m = m_drawn;
    const QRect bright = m.dimmed ? area & m.band : area;
    if (!bright.isEmpty())
        painter.drawImage(bright.topLeft(), m_frozen, bright);
    if (m.dimmed)
        for (const QRect &outside : QRegion(area).subtracted(QRegion(m.band)))
            painter.drawImage(outside.topLeft(), m_dimmed, outside);
    if (m.window && m.window->intersects(area))
        look().paintWindowOutline(painter, *m.window);
    const int h = look().handle;
    if (!m.band.isEmpty() && m.band.adjusted(-h, -h, h, h).intersects(area))
        look().paintBand(painter, m.band, m.handles);
    if (!m.label.isEmpty() && m.label.intersects(area))
        painter.drawImage(m.label.topLeft(), m_label);
    if (!m.magnifier.isEmpty() && m.magnifier.intersects(area))
        painter.drawImage(m.magnifier.topLeft(), m_magnifier);
}
