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

private:
    // The picture the portal hands back for one request. Throws Failure.
    QImage request();

    QDBusConnection m_bus;
    std::chrono::milliseconds m_timeout;
    bool m_busy = false;
};
