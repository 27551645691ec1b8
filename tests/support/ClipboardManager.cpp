// Test support: a desktop clipboard manager of the test's own.
#include "support/ClipboardManager.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

// Speaks the X selection protocol over an xcb connection of its own, so nothing passes through
// Qt's clipboard. The socket notifier and a 10 ms timer both lead to process(), which drains
// waiting events into the handlers. A SAVE_TARGETS request starts a chain: ask for TARGETS, queue
// the atoms listed, fetch them one after another, then take the clipboard or wait for it, and
// answer the requestor. Later requests for the clipboard are served from the saved map. The
// handlers share the hand-off fields, so one hand-off runs at a time, and m_fetching tells which
// answer is awaited.
ClipboardManager::ClipboardManager(TakeOver takeOver) : m_takeOver(takeOver)
{
    m_c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(m_c))
        return;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data;
    m_window = xcb_generate_id(m_c);
    // Property changes tell when the next piece of a large target is there.
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // The window is never mapped. It serves as an address: selections are owned in its name, and
    // converted data arrives as properties on it.
    xcb_create_window(m_c, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    const uint32_t manager = atom("CLIPBOARD_MANAGER");
    xcb_set_selection_owner(m_c, m_window, manager, XCB_CURRENT_TIME);
    // Setting an owner brings no reply, so the owner is read back; only then is it known that the
    // selection is held.
    auto *owner = xcb_get_selection_owner_reply(m_c, xcb_get_selection_owner(m_c, manager), nullptr);
    m_running = owner && owner->owner == m_window;
    free(owner);
    m_notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(m_c), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &ClipboardManager::process);
    // Events read along with a reply wait in the library's queue, not on the socket.
    auto *poll = new QTimer(this);
    connect(poll, &QTimer::timeout, this, &ClipboardManager::process);
    poll->start(10);
}

ClipboardManager::~ClipboardManager()
{
    // The notifier watches the connection's socket, which disconnecting closes, so it has to go
    // first.
    m_notifier.reset();
    xcb_disconnect(m_c);
}

uint32_t ClipboardManager::atom(const char *name)
{
    // Each call is a round trip to the server. The 0 after the connection has the atom created
    // when no program has used the name yet; a failed reply gives 0, the same value as XCB_NONE.
    auto *reply = xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 0, uint16_t(strlen(name)), name), nullptr);
    const uint32_t a = reply ? reply->atom : 0;
    free(reply);
    return a;
}

QString ClipboardManager::atomName(uint32_t a)
{
    auto *reply = xcb_get_atom_name_reply(m_c, xcb_get_atom_name(m_c, a), nullptr);
    if (!reply)
        return {};
    const QString name = QString::fromLatin1(xcb_get_atom_name_name(reply), xcb_get_atom_name_name_length(reply));
    free(reply);
    return name;
}

// Called on every pass of process() while waiting, so within about 10 ms of the owner letting go
// the saved data is on offer. A failed reply counts as still owned, and the next pass asks again.
void ClipboardManager::takeOverWhenFree()
{
    auto *owner = xcb_get_selection_owner_reply(m_c, xcb_get_selection_owner(m_c, atom("CLIPBOARD")), nullptr);
    const bool released = owner && owner->owner == XCB_NONE;
    std::free(owner);
    if (!released)
        return;
    // Cleared before taking over, so one hand-off claims the clipboard once and a program that
    // copies something later keeps it.
    m_waitingForTheOwner = false;
    xcb_set_selection_owner(m_c, m_window, atom("CLIPBOARD"), XCB_CURRENT_TIME);
}

void ClipboardManager::process()
{
    if (m_waitingForTheOwner)
        takeOverWhenFree();
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_c)) {
        // The top bit marks events sent by another client with SendEvent. Selection owners send
        // SelectionNotify that way, so without the mask it would match no case.
        switch (event->response_type & ~0x80) {
        case XCB_SELECTION_REQUEST:
            onRequest(event);
            break;
        case XCB_SELECTION_NOTIFY:
            onNotify(event);
            break;
        case XCB_PROPERTY_NOTIFY:
            onPropertyNotify(event);
            break;
        default:
            break;
        }
        free(event);
    }
    // The handlers queue requests that have no reply, such as conversions and sent events; without
    // the flush they could stay in the output buffer.
    xcb_flush(m_c);
}

void ClipboardManager::onRequest(const void *e)
{
    const auto *request = static_cast<const xcb_selection_request_event_t *>(e);
    xcb_selection_notify_event_t answer{};
    answer.response_type = XCB_SELECTION_NOTIFY;
    answer.time = request->time;
    answer.requestor = request->requestor;
    answer.selection = request->selection;
    answer.target = request->target;
    // None means refused. It stays so for an unknown target or selection, and is replaced only
    // once data has been written to the requestor's window.
    answer.property = XCB_NONE;
    // Old clients may leave the property None; by convention the target's atom then names the
    // property.
    const uint32_t property = request->property ? request->property : request->target;

    if (request->selection == atom("CLIPBOARD_MANAGER") && request->target == atom("SAVE_TARGETS")) {
        // Answered once everything is fetched.
        m_requestor = request->requestor;
        m_requestorProperty = property;
        m_handingOff = true;
        m_saved.clear();
        // 0 marks the next SelectionNotify as the TARGETS list rather than the data of a target.
        m_fetching = 0;
        xcb_convert_selection(m_c, m_window, atom("CLIPBOARD"), atom("TARGETS"), atom("GLIMMORA_TEST_SAVE"),
                              XCB_CURRENT_TIME);
        return;
    }
    if (request->selection == atom("CLIPBOARD")) {
        if (request->target == atom("TARGETS")) {
            QList<uint32_t> atoms{atom("TARGETS")};
            for (const QString &name : m_saved.keys())
                atoms << atom(name.toLatin1().constData());
            xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, request->requestor, property, XCB_ATOM_ATOM, 32,
                                uint32_t(atoms.size()), atoms.constData());
            answer.property = property;
        } else {
            const auto it = m_saved.constFind(atomName(request->target));
            if (it != m_saved.constEnd()) {
                // The length is counted in elements, not bytes: 400 bytes of format 32 go out as
                // 100 elements, of format 8 as 400.
                xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, request->requestor, property, it->type,
                                    uint8_t(it->format), uint32_t(it->data.size() / (it->format / 8)),
                                    it->data.constData());
                answer.property = property;
            }
        }
    }
    xcb_send_event(m_c, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&answer));
}

void ClipboardManager::onNotify(const void *e)
{
    const auto *notify = static_cast<const xcb_selection_notify_event_t *>(e);
    if (!m_handingOff || notify->requestor != m_window)
        return;
    QByteArray data;
    uint32_t type = 0;
    int format = 8;
    if (notify->property != XCB_NONE) {
        // The 1 deletes the property once it is read to its end, and the length, in 32-bit units,
        // is large enough to read it in one go.
        auto *reply = xcb_get_property_reply(
            m_c, xcb_get_property(m_c, 1, m_window, notify->property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0x3fffffff),
            nullptr);
        if (reply) {
            type = reply->type;
            // A property that does not exist has format 0. With 8 instead, the division by format
            // / 8 when serving never divides by zero.
            format = reply->format ? reply->format : 8;
            data = QByteArray(static_cast<const char *>(xcb_get_property_value(reply)),
                              xcb_get_property_value_length(reply));
            free(reply);
        }
    }
    if (m_fetching == 0) {
        const auto *atoms = reinterpret_cast<const uint32_t *>(data.constData());
        // These belong to the protocol rather than to the content, so they are not saved; TARGETS
        // is answered afresh from the saved names.
        const QList<uint32_t> skip{atom("TARGETS"), atom("MULTIPLE"), atom("TIMESTAMP"), atom("SAVE_TARGETS")};
        m_queue.clear();
        // The list is an array of 32-bit atoms, so 12 bytes hold three. A refused TARGETS leaves
        // it empty, and the hand-off then finishes with nothing saved.
        for (qsizetype i = 0; i < data.size() / 4; ++i)
            if (!skip.contains(atoms[i]))
                m_queue << atoms[i];
    } else if (notify->property != XCB_NONE && type == atom("INCR")) {
        // Reading the property deleted it, which asks for the first piece.
        m_incremental = true;
        m_pieces.clear();
        m_pieceType = 0;
        // No fetchNext() here: onPropertyNotify() carries on with this target and moves to the
        // next after its last piece.
        return;
    } else if (notify->property != XCB_NONE) {
        saveFetched(type, format, data);
    }
    // A refused target also comes here, unsaved, so one refusal does not stop the rest.
    fetchNext();
}

void ClipboardManager::onPropertyNotify(const void *e)
{
    const auto *notify = static_cast<const xcb_property_notify_event_t *>(e);
    // Deleting the property raises an event too, with another state, and must not be taken for a
    // piece. Ordinary targets also raise a new-value event, but m_incremental is off for them.
    if (!m_incremental || notify->window != m_window || notify->atom != atom("GLIMMORA_TEST_SAVE")
        || notify->state != XCB_PROPERTY_NEW_VALUE)
        return;
    auto *reply = xcb_get_property_reply(
        m_c, xcb_get_property(m_c, 1, m_window, notify->atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 0x3fffffff), nullptr);
    if (!reply)
        return;
    const int length = xcb_get_property_value_length(reply);
    // The announcing property has type INCR, so the real type and format come from the first
    // piece. The empty last one cannot overwrite them.
    if (!m_pieceType) {
        m_pieceType = reply->type;
        m_pieceFormat = reply->format ? reply->format : 8;
    }
    m_pieces.append(static_cast<const char *>(xcb_get_property_value(reply)), length);
    free(reply);
    // Pieces of 65536, 65536, 1000 and 0 bytes are saved as one target of 132072 bytes.
    if (length > 0)
        return;
    // An empty piece ends the target.
    m_incremental = false;
    saveFetched(m_pieceType, m_pieceFormat, m_pieces);
    m_pieces.clear();
    fetchNext();
}

void ClipboardManager::saveFetched(uint32_t type, int format, const QByteArray &data)
{
    // Filed under the name of the target last asked for, so this must run before fetchNext()
    // changes m_fetching.
    m_saved.insert(atomName(m_fetching), Saved{type, format, data});
}

void ClipboardManager::fetchNext()
{
    if (m_queue.isEmpty()) {
        finishHandOff();
        return;
    }
    // One at a time, because every target is delivered into the same property.
    m_fetching = m_queue.takeFirst();
    xcb_convert_selection(m_c, m_window, atom("CLIPBOARD"), m_fetching, atom("GLIMMORA_TEST_SAVE"), XCB_CURRENT_TIME);
}

void ClipboardManager::finishHandOff()
{
    m_handingOff = false;
    // Ownership is claimed before the answer goes out. The server handles requests in order, so a
    // requestor that exits on hearing the answer leaves no gap without an owner.
    if (m_takeOver == TakeOver::AtOnce)
        xcb_set_selection_owner(m_c, m_window, atom("CLIPBOARD"), XCB_CURRENT_TIME);
    else
        m_waitingForTheOwner = true;
    xcb_selection_notify_event_t answer{};
    answer.response_type = XCB_SELECTION_NOTIFY;
    answer.time = XCB_CURRENT_TIME;
    answer.requestor = m_requestor;
    answer.selection = atom("CLIPBOARD_MANAGER");
    answer.target = atom("SAVE_TARGETS");
    answer.property = m_requestorProperty;
    xcb_send_event(m_c, 0, m_requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&answer));
    ++m_handOffs;
}
