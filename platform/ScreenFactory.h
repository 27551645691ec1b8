// Chooses, once at start-up, how the program reads the screen: for the window and for the
// command line alike.
#pragma once

#include "core/Failure.h"
#include "platform/Desktop.h"
#include "platform/wayland/CompositorDesktop.h"
#include "platform/x11/X11Screen.h"

#include <QProcessEnvironment>
#include <functional>
#include <memory>

// True when the desktop session is a Wayland one, whether the program itself runs on
// XWayland or natively: the X server then sees only X clients' windows.
[[nodiscard]] bool isWaylandSession(const QProcessEnvironment &environment);

// What the choice of screen rests on.
struct ScreenFacts {
    bool waylandSession = false;  // isWaylandSession()
    bool x11Reached = false;      // an X server took our connection
    bool xwayland = false;        // and it is XWayland
    bool portalReachable = false; // a desktop portal is on the session bus (asked only on XWayland)
    bool compositorCopies = false; // the Wayland compositor copies its outputs for clients
                                   // (wlr-screencopy, ext-image-copy-capture; asked only there)
    bool kwinGrants = false;       // KWin offers its own screenshot interface and this
                                   // program's desktop file asks for it (asked only on a
                                   // Wayland session without the compositor's copies)
};

enum class ScreenRoute {
    X11Server,  // the X server's own pixels
    Compositor, // the Wayland compositor's own copies of its outputs
    Kwin,       // KWin's own screenshot interface
    Portal,     // the desktop portal's pictures
    Unseen,    // nothing that sees the desktop: every capture fails, saying so
};

// On Wayland the compositor's own copies where it makes them (wlroots desktops), KWin's
// own interface where this program is installed with the desktop file that asks for it,
// the portal elsewhere (GNOME, KDE); the X server's pixels on X11, or the portal when no X
// server is reached after all. An XWayland server sees nothing of the desktop but X clients'
// windows: the portal then, when there is one, and never the server's black picture.
[[nodiscard]] ScreenRoute chooseScreenRoute(const ScreenFacts &facts);

// Why nothing is captured on an X server that cannot see the desktop (XWayland without a
// portal).
[[nodiscard]] Failure unseenDesktop();

// The route chosen in an environment, with what was found on the way there: the X
// server's screen where it leads to it or to the unseen desktop, the desktop of the
// compositor's copies (from the Wayland module) where it leads to them.
struct ChosenRoute {
    ScreenRoute route = ScreenRoute::Portal;
    std::unique_ptr<X11Screen> server;
    std::unique_ptr<CompositorDesktop> compositor;
    QString kwinGrant; // the desktop file that lets the program use KWin's own interface
};
// Opens the X server's screen, or gives nothing when no X server is reached.
using X11Opener = std::function<std::unique_ptr<X11Screen>()>;
// The route and what it leads to. startApplication is called before anything that needs
// a Qt application (the portal), so that a caller without one can start one just then;
// openX11 opens the X server (by default over a connection of its own, DISPLAY). On a
// Wayland session the compositor is asked through the Wayland module, which only such a
// session opens; throws Failure when it cannot be had.
// The window's screen on that route is made in platform/desktop/WindowScreen.h.
[[nodiscard]] ChosenRoute chooseRoute(const QProcessEnvironment &environment,
                                      const std::function<void()> &startApplication, const X11Opener &openX11 = {});

// The whole desktop for the command line, chosen by the same route: the X server's
// monitors and windows, the compositor's outputs on their layout, KWin's own pictures, or
// the portal's picture. Throws Failure on XWayland without a
// portal, when the module of the route cannot be had, or what startApplication throws. openX11
// is as for chooseRoute().
[[nodiscard]] std::unique_ptr<Desktop>
makeDesktop(const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment(),
            const std::function<void()> &startApplication = {}, const X11Opener &openX11 = {});

// One line for bug reports: the route a capture takes in this environment, and what it
// goes through ("screen: wlr-screencopy (the compositor's own copies)").
[[nodiscard]] QString screenRouteLine(const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());
