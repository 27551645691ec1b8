// The X clipboard served from one connection: answers for TARGETS, TIMESTAMP and
// image/png, large answers in parts (INCR), the hand-over to a clipboard manager.
#include "platform/x11/ClipboardServer.h"

#include "platform/x11/XcbAtom.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <poll.h>

namespace {

// What one answer may carry at most before it goes in parts.
constexpr qsizetype kLargestPart = 1 << 18;
// How long an answer in parts may pause once the clipboard has gone to another program.
constexpr int kLastAnswerWait = 30000;

template <typename T>
void changeProperty(xcb_connection_t *c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type, uint8_t format,
                    const T *data, size_t count)
{
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, property, type, format, uint32_t(count), data);
}

} // namespace

ClipboardServer::ClipboardServer(xcb_connection_t *connection, QByteArray png)
    : m_c(connection), m_png(std::move(png))
{
    const qsizetype largest = qsizetype(xcb_get_maximum_request_length(m_c)) * 4 - 64;
    m_chunk = std::clamp<qsizetype>(largest, 4096, kLargestPart);
    m_atoms = {internAtom(m_c, "CLIPBOARD"),         internAtom(m_c, "TARGETS"),
               internAtom(m_c, "TIMESTAMP"),         internAtom(m_c, "image/png"),
               internAtom(m_c, "INCR"),              internAtom(m_c, "CLIPBOARD_MANAGER"),
               internAtom(m_c, "SAVE_TARGETS"),      XCB_ATOM_ATOM,
               XCB_ATOM_INTEGER,                     internAtom(m_c, "GLIMMORA_SAVED")};
}

ClipboardServer::~ClipboardServer()
{
    if (m_window != XCB_WINDOW_NONE)
        xcb_destroy_window(m_c, m_window);
    xcb_flush(m_c);
}

xcb_timestamp_t ClipboardServer::serverTime()
{
    // The server's time comes with the event for a change of one of our properties.
    const char nothing = 0;
    xcb_change_property(m_c, XCB_PROP_MODE_APPEND, m_window, m_atoms.saved, XCB_ATOM_STRING, 8, 0, &nothing);
    xcb_flush(m_c);
    while (xcb_generic_event_t *event = xcb_wait_for_event(m_c)) {
        const bool ours = (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY;
        const xcb_timestamp_t time = ours ? reinterpret_cast<xcb_property_notify_event_t *>(event)->time : 0;
        std::free(event);
        if (ours)
            return time;
    }
    return XCB_CURRENT_TIME;
}

std::optional<QString> ClipboardServer::take()
{
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data;
    m_window = xcb_generate_id(m_c);
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(m_c, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
    m_time = serverTime();
    if (m_time == XCB_CURRENT_TIME)
        return QStringLiteral("the X server went away");
    xcb_set_selection_owner(m_c, m_window, m_atoms.clipboard, m_time);
    auto *owner = xcb_get_selection_owner_reply(m_c, xcb_get_selection_owner(m_c, m_atoms.clipboard), nullptr);
    const bool owned = owner && owner->owner == m_window;
    std::free(owner);
    if (!owned)
        return QStringLiteral("the clipboard could not be taken");
    return std::nullopt;
}

void ClipboardServer::askManagerToKeep()
{
    auto *owner = xcb_get_selection_owner_reply(m_c, xcb_get_selection_owner(m_c, m_atoms.manager), nullptr);
    const bool running = owner && owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
    if (running)
        xcb_convert_selection(m_c, m_window, m_atoms.manager, m_atoms.saveTargets, m_atoms.saved, m_time);
    xcb_flush(m_c);
}

bool ClipboardServer::managerKeepsACopy(const xcb_selection_notify_event_t &event) const
{
    return event.requestor == m_window && event.selection == m_atoms.manager && event.target == m_atoms.saveTargets
           && event.property != xcb_atom_t(XCB_ATOM_NONE);
}

bool ClipboardServer::offer(const xcb_selection_request_event_t &request, xcb_atom_t property)
{
    // A request from before we owned the clipboard is not ours to answer.
    if (request.selection != m_atoms.clipboard || (request.time != XCB_CURRENT_TIME && request.time < m_time))
        return false;
    if (request.target == m_atoms.targets) {
        const xcb_atom_t targets[] = {m_atoms.targets, m_atoms.timestamp, m_atoms.png};
        changeProperty(m_c, request.requestor, property, m_atoms.atom, 32, targets, std::size(targets));
        return true;
    }
    if (request.target == m_atoms.timestamp) {
        changeProperty(m_c, request.requestor, property, m_atoms.integer, 32, &m_time, 1);
        return true;
    }
    if (request.target != m_atoms.png)
        return false;
    if (m_png.size() <= m_chunk) {
        changeProperty(m_c, request.requestor, property, m_atoms.png, 8, m_png.constData(), size_t(m_png.size()));
        return true;
    }
    // In parts: the requestor deletes the property to ask for the next one.
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_c, request.requestor, XCB_CW_EVENT_MASK, &mask);
    const uint32_t size = uint32_t(m_png.size());
    changeProperty(m_c, request.requestor, property, m_atoms.incr, 32, &size, 1);
    m_transfers[{request.requestor, property}] = 0;
    return true;
}

void ClipboardServer::answer(const xcb_selection_request_event_t &request)
{
    // Clients of the oldest convention name no property: the target stands for it.
    const xcb_atom_t property = request.property == xcb_atom_t(XCB_ATOM_NONE) ? request.target : request.property;
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request.time;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    notify.property = offer(request, property) ? property : xcb_atom_t(XCB_ATOM_NONE);
    xcb_send_event(m_c, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&notify));
    xcb_flush(m_c);
}

void ClipboardServer::continueTransfer(const xcb_property_notify_event_t &event)
{
    if (event.state != XCB_PROPERTY_DELETE)
        return;
    const auto it = m_transfers.find({event.window, event.atom});
    if (it == m_transfers.end())
        return;
    // The last part is an empty one.
    const qsizetype offset = it->second;
    const qsizetype length = std::min(m_chunk, m_png.size() - offset);
    changeProperty(m_c, event.window, event.atom, m_atoms.png, 8, m_png.constData() + offset, size_t(length));
    if (length == 0)
        m_transfers.erase(it);
    else
        it->second = offset + length;
    xcb_flush(m_c);
}

bool ClipboardServer::waitForEvent(int milliseconds)
{
    xcb_flush(m_c);
    if (xcb_generic_event_t *queued = xcb_poll_for_queued_event(m_c)) {
        m_pending = queued;
        return true;
    }
    pollfd server{xcb_get_file_descriptor(m_c), POLLIN, 0};
    int ready = 0;
    while ((ready = ::poll(&server, 1, milliseconds)) < 0 && errno == EINTR) {
    }
    return ready > 0;
}

void ClipboardServer::serve()
{
    askManagerToKeep();
    bool owner = true;
    while (owner || !m_transfers.empty()) {
        // Once the clipboard is someone else's, a requestor that stops asking for the
        // rest of its answer is not waited for for ever.
        if (!owner && !waitForEvent(kLastAnswerWait))
            return;
        xcb_generic_event_t *event = m_pending ? m_pending : xcb_wait_for_event(m_c);
        m_pending = nullptr;
        if (!event)
            return;
        switch (event->response_type & 0x7f) {
        case XCB_SELECTION_REQUEST:
            answer(*reinterpret_cast<xcb_selection_request_event_t *>(event));
            break;
        case XCB_SELECTION_CLEAR:
            owner = reinterpret_cast<xcb_selection_clear_event_t *>(event)->selection != m_atoms.clipboard && owner;
            break;
        case XCB_SELECTION_NOTIFY:
            // The manager says it keeps a copy (a property named) or not (none): it may
            // take the clipboard over only once its owner is gone.
            if (managerKeepsACopy(*reinterpret_cast<xcb_selection_notify_event_t *>(event)))
                owner = false;
            break;
        case XCB_PROPERTY_NOTIFY:
            continueTransfer(*reinterpret_cast<xcb_property_notify_event_t *>(event));
            break;
        case XCB_DESTROY_NOTIFY: {
            const xcb_window_t gone = reinterpret_cast<xcb_destroy_notify_event_t *>(event)->window;
            for (auto it = m_transfers.begin(); it != m_transfers.end();)
                it = it->first.first == gone ? m_transfers.erase(it) : std::next(it);
            break;
        }
        default:
            break;
        }
        std::free(event);
    }
}
