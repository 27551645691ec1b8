// The primary screen as the desktop portal's Screenshot interface pictures it: the way to
// read the screen on Wayland, where a client may not read other programs' windows itself.
#pragma once

#include "platform/Platform.h"
#include "platform/portal/DesktopPicture.h"

#include <QDBusConnection>
#include <chrono>

class QScreen;

class PortalScreen final : public Screen {
public:
    // For a desktop that answers by itself: short enough that one that never answers is
    // given up on before the user does.
    static constexpr std::chrono::milliseconds defaultTimeout{10000};
    // For a desktop that shows a dialog a person must answer first (GNOME's question on
    // first use, any interactive request): as long as a person may need to read it.
    static constexpr std::chrono::milliseconds defaultPersonTimeout{120000};

    // Whether a desktop portal is on bus, or can be started there.
    [[nodiscard]] static bool reachable(const QDBusConnection &bus = QDBusConnection::sessionBus());

    // Whether KWin answers on bus, and so KDE's portal: it has KWin draw the pointer into
    // every picture, and now and then refuses a large one.
    [[nodiscard]] static bool onKwin(const QDBusConnection &bus = QDBusConnection::sessionBus());

    // The pixels the desktop on bus lays its screens out in: physical where GNOME Shell
    // says so (its display configuration's layout mode), logical elsewhere.
    [[nodiscard]] static DesktopLayout layout(const QDBusConnection &bus = QDBusConnection::sessionBus());
    // The scale the portal pictures the whole desktop at: that of its sharpest screen on a
    // logical layout, 1 on a physical one.
    [[nodiscard]] static double pictureScale();
    // A screen's own pixels to a pixel of the layout: its device pixel ratio on a logical
    // layout, 1 on a physical one.
    [[nodiscard]] static double pixelScale(const QScreen *screen);

    // Asks the portal on bus; a request not answered within timeout fails, or within
    // personTimeout when the desktop shows a dialog first.
    explicit PortalScreen(const QDBusConnection &bus = QDBusConnection::sessionBus(),
                          std::chrono::milliseconds timeout = defaultTimeout,
                          std::chrono::milliseconds personTimeout = defaultPersonTimeout);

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
    // Whether the last request was given up on, unanswered.
    bool lastTimedOut() const { return m_lastTimedOut; }

private:
    // The picture the portal hands back for one request. Throws Failure.
    QImage request(bool interactive);
    // The primary screen's top-left wanted pixels of the portal's picture, at the
    // primary's own scale. Throws Failure when the picture is too small.
    QImage primaryPart(QImage picture, QSize wanted);
    // Puts part into pixels, in place where nothing else shares them.
    static void putPixels(Pixels &pixels, const QImage &part);

    QDBusConnection m_bus;
    std::chrono::milliseconds m_timeout;
    std::chrono::milliseconds m_personTimeout;
    bool m_busy = false;
    bool m_told = false; // the user was told on standard error that the desktop asks
    bool m_lastTimedOut = false;
    uint m_lastResponse = 2;
};
