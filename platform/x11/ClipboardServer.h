// The X clipboard served from one connection: answers for TARGETS, TIMESTAMP and
// image/png, large answers in parts (INCR), the hand-over to a clipboard manager.
#pragma once

#include <QByteArray>
#include <QString>
#include <map>
#include <optional>
#include <utility>

#include <xcb/xcb.h>

class ClipboardServer {
public:
    ClipboardServer(xcb_connection_t *connection, QByteArray png);
    ~ClipboardServer();
    ClipboardServer(const ClipboardServer &) = delete;
    ClipboardServer &operator=(const ClipboardServer &) = delete;

    // Takes the clipboard; the text says why not.
    [[nodiscard]] std::optional<QString> take();
    // Asks the desktop's clipboard manager, where one runs, to keep a copy, then serves
    // requests until another program owns the clipboard or the manager says it has its
    // copy, and every answer in parts is finished, or the server goes away.
    void serve();

private:
    struct Atoms {
        xcb_atom_t clipboard, targets, timestamp, png, incr, manager, saveTargets, atom, integer, saved;
    };
    xcb_timestamp_t serverTime();
    void answer(const xcb_selection_request_event_t &request);
    bool offer(const xcb_selection_request_event_t &request, xcb_atom_t property);
    void continueTransfer(const xcb_property_notify_event_t &event);
    void askManagerToKeep();
    // Whether event is the manager's word that it has kept a copy.
    bool managerKeepsACopy(const xcb_selection_notify_event_t &event) const;
    // True when an event has come within milliseconds (kept for the loop to take).
    bool waitForEvent(int milliseconds);

    xcb_connection_t *m_c;
    QByteArray m_png;
    Atoms m_atoms{};
    xcb_window_t m_window = XCB_WINDOW_NONE;
    xcb_timestamp_t m_time = XCB_CURRENT_TIME;
    qsizetype m_chunk = 65536;
    // How far each answer in parts has come, by requestor and property.
    std::map<std::pair<xcb_window_t, xcb_atom_t>, qsizetype> m_transfers;
    xcb_generic_event_t *m_pending = nullptr;
};
