// The device pixel under the pointer: on X11 read off the server's pointer events as Qt
// takes them in, and matched to the mouse events Qt makes of them later.
#include "platform/desktop/DevicePointer.h"

#include "core/Geometry.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <optional>

namespace {

// The X connection the toolkit draws through, or none (Wayland, offscreen).
xcb_connection_t *x11Connection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// The start of an XInput 2 pointer event (press, release, motion) as xcb hands it over:
// the wire's first 32 bytes, the full sequence xcb puts after them, then the rest of the
// wire event. Positions in 16.16 fixed point, in device pixels.
struct XiPointerEvent {
    uint8_t responseType;
    uint8_t extension;
    uint16_t sequence;
    uint32_t length;
    uint16_t eventType;
    uint16_t deviceId;
    uint32_t time;
    uint32_t detail;
    uint32_t root;
    uint32_t event;
    uint32_t child;
    uint32_t fullSequence;
    int32_t rootX;
    int32_t rootY;
    int32_t eventX;
    int32_t eventY;
};

// What a pointer event was; XInput 2 and the core protocol number them alike.
enum PointerKind : uint16_t { kPress = XCB_BUTTON_PRESS, kRelease = XCB_BUTTON_RELEASE, kMotion = XCB_MOTION_NOTIFY };

// A 16.16 position's whole device pixel: the one whose square holds it.
int wholePixel(int32_t fixed) { return int(std::floor(fixed / 65536.0)); }

// The extension's major opcode, which its events carry, or 0 without it.
uint8_t xinputOpcode(xcb_connection_t *c)
{
    const char name[] = "XInputExtension";
    xcb_query_extension_reply_t *reply =
        xcb_query_extension_reply(c, xcb_query_extension(c, uint16_t(std::strlen(name)), name), nullptr);
    const uint8_t opcode = reply && reply->present ? reply->major_opcode : 0;
    std::free(reply);
    return opcode;
}

// Where widget's top-left corner stands in its top-level window, in device pixels.
QPoint deviceOffset(const QWidget &widget, qreal ratio)
{
    const QPoint logical = widget.mapTo(widget.window(), QPoint(0, 0));
    return QPoint(qRound(logical.x() * ratio), qRound(logical.y() * ratio));
}

} // namespace

class DevicePointer::Trail : public QAbstractNativeEventFilter {
public:
    Trail(xcb_connection_t *c, QWidget *window) : m_connection(c), m_window(window), m_xinput(xinputOpcode(c))
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~Trail() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
    Trail(const Trail &) = delete;
    Trail &operator=(const Trail &) = delete;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t" || !m_window)
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        const uint8_t type = event->response_type & 0x7F;
        if (type == XCB_GE_GENERIC) {
            const auto *xi = static_cast<const XiPointerEvent *>(message);
            if (m_xinput != 0 && xi->extension == m_xinput
                && (xi->eventType == kPress || xi->eventType == kRelease || xi->eventType == kMotion))
                note(xi->eventType, xi->time, xi->event, QPoint(wholePixel(xi->eventX), wholePixel(xi->eventY)));
        } else if (type == XCB_BUTTON_PRESS || type == XCB_BUTTON_RELEASE || type == XCB_MOTION_NOTIFY) {
            // Press, release and motion share their layout.
            const auto *core = static_cast<const xcb_button_press_event_t *>(message);
            note(type, core->time, core->event, QPoint(core->event_x, core->event_y));
        }
        return false;
    }

    // The device pixel, in the top-level window, of the server's event that Qt made
    // event of: the first one noted since the last found with its kind, its time and a
    // position that Qt's rounded one lies within a scaled pixel of. A move may also come
    // of a press or a release: Qt sends one of its own before them where the pointer
    // stands elsewhere than the last motion it was told of.
    std::optional<QPoint> find(const QWidget &widget, const QMouseEvent &event, qreal ratio)
    {
        uint16_t kind = 0;
        switch (event.type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: kind = kPress; break;
        case QEvent::MouseButtonRelease: kind = kRelease; break;
        case QEvent::MouseMove: kind = kMotion; break;
        default: return std::nullopt;
        }
        const QPointF logical = widget.mapTo(widget.window(), event.position());
        const auto made = [&](const Mark &mark) {
            return (mark.kind == kind || kind == kMotion) && mark.time == uint32_t(event.timestamp())
                   && std::abs(mark.at.x() / ratio - logical.x()) < 1 && std::abs(mark.at.y() / ratio - logical.y()) < 1;
        };
        const auto found = std::find_if(m_marks.begin(), m_marks.end(), made);
        if (found == m_marks.end())
            return std::nullopt;
        const QPoint at = found->at;
        // The one found is kept: a double click comes from the press before it.
        m_marks.erase(m_marks.begin(), found);
        return at;
    }

    std::optional<QPoint> now() const
    {
        if (!m_window || !m_window->window()->internalWinId())
            return std::nullopt;
        const auto window = xcb_window_t(m_window->window()->internalWinId());
        xcb_query_pointer_reply_t *reply =
            xcb_query_pointer_reply(m_connection, xcb_query_pointer(m_connection, window), nullptr);
        std::optional<QPoint> at;
        if (reply && reply->same_screen)
            at = QPoint(reply->win_x, reply->win_y);
        std::free(reply);
        return at;
    }

private:
    struct Mark {
        uint16_t kind;
        uint32_t time;
        QPoint at; // in the top-level window, in device pixels
    };

    void note(uint16_t kind, uint32_t time, uint32_t window, QPoint at)
    {
        // The top-level window's id is asked each time: Qt makes a new one when the
        // window's flags change.
        if (window != m_window->window()->internalWinId())
            return;
        // Events Qt gives to no widget of ours are never asked for.
        if (m_marks.size() >= kKept)
            m_marks.pop_front();
        m_marks.push_back({kind, time, at});
    }

    static constexpr std::size_t kKept = 256;
    xcb_connection_t *m_connection;
    QPointer<QWidget> m_window;
    uint8_t m_xinput;
    std::deque<Mark> m_marks;
};

DevicePointer::DevicePointer(QWidget *window)
{
    if (xcb_connection_t *c = x11Connection())
        m_trail = std::make_unique<Trail>(c, window);
}

DevicePointer::~DevicePointer() = default;

QPoint DevicePointer::at(const QWidget &widget, const QMouseEvent &event, qreal ratio)
{
    if (m_trail)
        if (const std::optional<QPoint> found = m_trail->find(widget, event, ratio))
            return *found - deviceOffset(widget, ratio);
    return devicePixelAt(event.position(), ratio);
}

QPoint DevicePointer::now(const QWidget &widget, qreal ratio) const
{
    if (m_trail)
        if (const std::optional<QPoint> found = m_trail->now())
            return *found - deviceOffset(widget, ratio);
    return devicePixelAt(widget.mapFromGlobal(QCursor::pos()), ratio);
}
