// The primary screen as the desktop portal's Screenshot interface pictures it: the way to
// read the screen on Wayland, where a client may not read other programs' windows itself.
#pragma once

#include "platform/Platform.h"

#include <QDBusConnection>
#include <chrono>

class PortalScreen : public Screen {
public:
    static constexpr std::chrono::milliseconds defaultTimeout{30000};

    // Asks the portal on bus; a request not answered within timeout fails. Long by
    // default because the desktop may ask the user for permission the first time.
    explicit PortalScreen(const QDBusConnection &bus = QDBusConnection::sessionBus(),
                          std::chrono::milliseconds timeout = defaultTimeout);

    QSize size() override;
    int depth() override;
    void grab(Bitmap &target) override;
    void waitUntilGone(QWindow *window) override;

    // The portal's picture of the whole desktop; interactive lets the desktop ask the
    // user what to take, where it offers that. Throws Failure.
    QImage desktopPicture(bool interactive = false);
    // The portal's answer to the last request: 0 given, 1 cancelled by the user, 2 refused
    // or ended otherwise.
    uint lastResponse() const { return m_lastResponse; }

private:
    // The picture the portal hands back for one request. Throws Failure.
    QImage request(bool interactive);

    QDBusConnection m_bus;
    std::chrono::milliseconds m_timeout;
    bool m_busy = false;
    uint m_lastResponse = 2;
};
