// Leaving the clipboard to the desktop's clipboard manager when the program ends.
#include "platform/desktop/ClipboardHandOver.h"

#include "platform/x11/XcbAtom.h"

#include <QAbstractNativeEventFilter>
#include <QClipboard>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

// Asks the owner of the CLIPBOARD_MANAGER selection to convert SAVE_TARGETS, then turns a nested
// event loop until the answer comes or the time runs out. The watcher sees native events before Qt
// handles them and quits that loop. The caller is not told which of the two ended the wait, and
// the application object must still exist.
constexpr int kWaitMs = 5000;

// Ends loop when the manager's answer to window arrives.
class AnswerWatcher : public QAbstractNativeEventFilter {
public:
    AnswerWatcher(xcb_window_t window, QEventLoop &loop) : m_window(window), m_loop(loop) {}
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        // The top bit marks events sent by another client, as selection answers are: 0x9f & 0x7f
        // gives 31, the selection notify.
        if ((event->response_type & 0x7f) != XCB_SELECTION_NOTIFY)
            return false;
        if (reinterpret_cast<const xcb_selection_notify_event_t *>(event)->requestor != m_window)
            return false;
        // A refusal arrives as the same event, so it ends the wait too.
        m_loop.quit();
        return true;
    }

private:
    xcb_window_t m_window;
    QEventLoop &m_loop;
};

} // namespace

void handClipboardToManager()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !QGuiApplication::clipboard()->ownsClipboard())
        return;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    if (!c)
        return;
    const xcb_atom_t manager = internAtom(c, "CLIPBOARD_MANAGER");
    xcb_get_selection_owner_reply_t *owner =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, manager), nullptr);
    const bool managed = owner && owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
    if (!managed)
        return;
    // A window of its own receives the answer, so that Qt never sees it.
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    QEventLoop loop;
    // Declared after the loop it refers to, so it is destroyed first.
    AnswerWatcher watcher(window, loop);
    QCoreApplication::instance()->installNativeEventFilter(&watcher);
    xcb_convert_selection(c, window, manager, internAtom(c, "SAVE_TARGETS"), internAtom(c, "GLIMMORA_SAVED"), XCB_CURRENT_TIME);
    // xcb buffers requests; unflushed, this one could stay unsent while the loop waits for its
    // answer.
    xcb_flush(c);
    // With the loop as context, the timer cannot fire into it once it is gone.
    QTimer::singleShot(kWaitMs, &loop, &QEventLoop::quit);
    loop.exec();
    QCoreApplication::instance()->removeNativeEventFilter(&watcher);
    xcb_destroy_window(c, window);
    xcb_flush(c);
}
