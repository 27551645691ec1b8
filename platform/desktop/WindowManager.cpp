// Whether a window manager looks after the program's top-level windows.
#include "platform/desktop/WindowManager.h"

#include "platform/x11/XcbAtom.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

// The X connection the toolkit draws through, or none (Wayland, offscreen).
xcb_connection_t *x11Connection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// The window named by a WINDOW property of window, or none.
xcb_window_t windowProperty(xcb_connection_t *c, xcb_window_t window, xcb_atom_t property)
{
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, property, XCB_ATOM_WINDOW, 0, 1), nullptr);
    xcb_window_t found = XCB_WINDOW_NONE;
    if (reply && reply->type == XCB_ATOM_WINDOW && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        found = *static_cast<xcb_window_t *>(xcb_get_property_value(reply));
    std::free(reply);
    return found;
}

} // namespace

bool windowManagerPresent()
{
    if (QGuiApplication::platformName() == QLatin1String("wayland"))
        return true;
    xcb_connection_t *c = x11Connection();
    if (!c)
        return false;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // The announcement of an EWMH manager: the root names a window that names itself.
    const xcb_atom_t check = internAtom(c, "_NET_SUPPORTING_WM_CHECK", true);
    if (check == XCB_ATOM_NONE)
        return false;
    const xcb_window_t child = windowProperty(c, root, check);
    return child != XCB_WINDOW_NONE && windowProperty(c, child, check) == child;
}

namespace {

class FrameExtentsWatcher : public QObject, public QAbstractNativeEventFilter {
public:
    FrameExtentsWatcher(QWidget *window, std::function<void()> changed, xcb_atom_t extents)
        : m_window(window), m_changed(std::move(changed)), m_extents(extents)
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~FrameExtentsWatcher() override { QCoreApplication::instance()->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t" || !m_window)
            return false;
        const auto *event = static_cast<xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto *property = reinterpret_cast<const xcb_property_notify_event_t *>(event);
        if (property->atom == m_extents && property->window == xcb_window_t(m_window->winId())) {
            // Queued: the toolkit takes the new extents in after this filter has seen them.
            QMetaObject::invokeMethod(this, [this] { if (m_window) m_changed(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    QPointer<QWidget> m_window;
    std::function<void()> m_changed;
    xcb_atom_t m_extents;
};

} // namespace

std::unique_ptr<QObject> watchFrameExtents(QWidget *window, std::function<void()> changed)
{
    xcb_connection_t *c = x11Connection();
    if (!c)
        return std::make_unique<QObject>(); // frames elsewhere come with the window's own events
    return std::make_unique<FrameExtentsWatcher>(window, std::move(changed), internAtom(c, "_NET_FRAME_EXTENTS", true));
}
