// The primary screen as the desktop portal's Screenshot interface pictures it: the way to
// read the screen on Wayland, where a client may not read other programs' windows itself.
#pragma once

#include "platform/Platform.h"

#include <QDBusConnection>
#include <chrono>

class PortalScreen final : public Screen {
public:
    // Long enough for a desktop that asks the user for permission the first time, short
    // enough that a desktop that never answers is given up on before the user does.
    static constexpr std::chrono::milliseconds defaultTimeout{10000};

    // Whether a desktop portal is on bus, or can be started there.
    [[nodiscard]] static bool reachable(const QDBusConnection &bus = QDBusConnection::sessionBus());

    // The scale the portal pictures the whole desktop at: that of its sharpest screen.
    [[nodiscard]] static double pictureScale();

    // Asks the portal on bus; a request not answered within timeout fails.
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
    // The primary screen's top-left wanted pixels of the portal's picture, at the
    // primary's own scale. Throws Failure when the picture is too small.
    QImage primaryPart(QImage picture, QSize wanted);
    // Puts part into pixels, in place where nothing else shares them.
    static void putPixels(QImage &pixels, const QImage &part);

    QDBusConnection m_bus;
    std::chrono::milliseconds m_timeout;
    bool m_busy = false;
    uint m_lastResponse = 2;
};
