// Chooses, once at start-up, how the program reads the screen.
#include "platform/ScreenFactory.h"

#include "core/Failure.h"
#include "platform/Modules.h"
#include "platform/x11/X11Desktop.h"
#include "platform/x11/X11Screen.h"

// Gathers what is known of the session, turns it into one route, and makes either the desktop or
// the report line from that route. makeDesktop() and screenRouteLine() both go through
// chooseRoute(), which probes the compositor, the X server, KWin and the portal only as far as the
// session calls for, then leaves the decision to chooseScreenRoute(), which works from the facts
// alone. What the probing opened travels in ChosenRoute, so a route uses the connection already
// made. The application is started before the bus is asked.
Failure unseenDesktop()
{
    return notCaptured(QStringLiteral("the program runs on XWayland, which cannot see the desktop, "
                                      "and no desktop portal is running"));
}

namespace {

// A connection of our own to the X server DISPLAY names; nothing when none is reached.
std::unique_ptr<X11Screen> openOwnX11Screen(const QProcessEnvironment &environment)
{
    // A Failure here means no server was reached and becomes a null screen, which chooseRoute()
    // records as x11Reached being false. An empty DISPLAY is stopped before the constructor,
    // because X11Screen takes an empty name as xcb's default display, read from the process and
    // not from the environment given.
    try {
        const QByteArray display = environment.value(QStringLiteral("DISPLAY")).toLocal8Bit();
        if (!display.isEmpty())
            return std::make_unique<X11Screen>(display);
    } catch (const Failure &) {
    }
    return nullptr;
}

} // namespace

bool isWaylandSession(const QProcessEnvironment &environment)
{
    const QString type = environment.value(QStringLiteral("XDG_SESSION_TYPE"));
    // Either sign is enough: a session type of x11 with WAYLAND_DISPLAY set to wayland-0 still
    // counts as Wayland.
    return type.compare(QLatin1String("wayland"), Qt::CaseInsensitive) == 0
           || !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty();
}

ScreenRoute chooseScreenRoute(const ScreenFacts &facts)
{
    // The order is the preference: with both compositorCopies and kwinGrants true, the compositor
    // wins.
    if (facts.waylandSession && facts.compositorCopies)
        return ScreenRoute::Compositor;
    if (facts.waylandSession && facts.kwinGrants)
        return ScreenRoute::Kwin;
    // This route is taken without looking at portalReachable, which chooseRoute() leaves false
    // here; a missing portal shows only when the route is used.
    if (facts.waylandSession || !facts.x11Reached)
        return ScreenRoute::Portal;
    if (!facts.xwayland)
        return ScreenRoute::X11Server;
    // Reached only when neither variable names a Wayland session, yet the server that answered is
    // XWayland.
    return facts.portalReachable ? ScreenRoute::Portal : ScreenRoute::Unseen;
}

namespace {

// startApplication, called at most once.
std::function<void()> once(const std::function<void()> &startApplication)
{
    // The flag is held by a shared pointer because copies of a std::function must agree on it. It
    // is set after the call, so a start that throws may be tried again.
    return [startApplication, started = std::make_shared<bool>(false)] {
        if (startApplication && !*started)
            startApplication();
        *started = true;
    };
}

} // namespace

ChosenRoute chooseRoute(const QProcessEnvironment &environment, const std::function<void()> &startApplication,
                        const X11Opener &openX11)
{
    const std::function<void()> start = once(startApplication);
    ScreenFacts facts;
    facts.waylandSession = isWaylandSession(environment);
    ChosenRoute chosen;
    // A Failure from opening the module is not caught here and reaches the caller; a null desktop
    // just means there are no copies to use.
    if (facts.waylandSession)
        chosen.compositor = moduleEntry(ModuleEntries::kWaylandDesktop)(environment);
    facts.compositorCopies = chosen.compositor != nullptr;
    // On a Wayland session no X server is opened, so x11Reached and xwayland both stay false
    // below.
    if (!facts.waylandSession)
        chosen.server = openX11 ? openX11() : openOwnX11Screen(environment);
    facts.x11Reached = chosen.server != nullptr;
    facts.xwayland = chosen.server && chosen.server->isXWayland();
    if (facts.waylandSession && !facts.compositorCopies) {
        // The bus is asked through the application, which must be there first.
        start();
        try {
            if (const std::optional<QString> grant = moduleEntry(ModuleEntries::kKwinGrant)()) {
                facts.kwinGrants = true;
                chosen.kwinGrant = *grant;
            }
        } catch (const Failure &) {
            // Without the module there is no portal either: its route says so when used.
        }
    }
    if (facts.xwayland) {
        // The bus is asked through the application, which must be there first.
        start();
        facts.portalReachable = moduleEntry(ModuleEntries::kPortalReachable)();
    }
    chosen.route = chooseScreenRoute(facts);
    if (chosen.route != ScreenRoute::Compositor)
        chosen.compositor.reset();
    // These routes read nothing from the X server, so a connection opened while probing is
    // dropped. The start matters for a plain session whose X server was not reached, where nothing
    // has started the application yet; elsewhere it does nothing the second time.
    if (chosen.route == ScreenRoute::Portal || chosen.route == ScreenRoute::Kwin) {
        chosen.server.reset();
        start();
    }
    return chosen;
}

std::unique_ptr<Desktop> makeDesktop(const QProcessEnvironment &environment,
                                     const std::function<void()> &startApplication, const X11Opener &openX11)
{
    ChosenRoute chosen = chooseRoute(environment, startApplication, openX11);
    switch (chosen.route) {
    case ScreenRoute::X11Server:
        return std::make_unique<X11Desktop>(std::move(chosen.server));
    case ScreenRoute::Unseen:
        throw unseenDesktop();
    case ScreenRoute::Compositor:
        // The move is needed: a member of a local is not moved implicitly on return, and a
        // unique_ptr cannot be copied.
        return std::move(chosen.compositor);
    case ScreenRoute::Kwin:
        return moduleEntry(ModuleEntries::kKwinDesktop)();
    case ScreenRoute::Portal:
        break;
    }
    return moduleEntry(ModuleEntries::kPortalDesktop)();
}

QString screenRouteLine(const QProcessEnvironment &environment)
{
    // Chosen as a capture chooses it, without starting anything the route does not need.
    ChosenRoute chosen;
    try {
        chosen = chooseRoute(environment, [] {});
    } catch (const Failure &failure) {
        return QStringLiteral("screen: none (%1)").arg(failure.message());
    }
    switch (chosen.route) {
    case ScreenRoute::X11Server:
        return QStringLiteral("screen: the X server's own pixels");
    case ScreenRoute::Compositor:
        return QStringLiteral("screen: %1 (the Wayland compositor's own copies of its outputs)")
            .arg(chosen.compositor->protocolName());
    case ScreenRoute::Unseen:
        return QStringLiteral("screen: none (XWayland, which cannot see the desktop, and no desktop portal)");
    case ScreenRoute::Kwin: {
        // KWin is asked for one pixel: whether it grants what the desktop file asks for.
        const auto refusal = moduleEntry(ModuleEntries::kKwinRefusal)();
        // Three outcomes: a Failure when the attempt itself broke down, a text when KWin refused,
        // an empty optional when it granted. The Failure must be handled first, since std::get
        // below throws on a variant that holds one.
        if (const auto *failure = std::get_if<Failure>(&refusal))
            return QStringLiteral("screen: org.kde.KWin.ScreenShot2 (KWin's own pictures, allowed by %1; "
                                  "a picture of one pixel failed: %2)")
                .arg(chosen.kwinGrant, failure->message());
        if (const auto &why = std::get<std::optional<QString>>(refusal))
            return QStringLiteral("screen: the desktop portal's Screenshot interface (KWin refuses its own to "
                                  "this program, which %1 allows: %2)")
                .arg(chosen.kwinGrant, *why);
        return QStringLiteral("screen: org.kde.KWin.ScreenShot2 (KWin's own pictures, allowed by %1)").arg(chosen.kwinGrant);
    }
    case ScreenRoute::Portal:
        break;
    }
    return QStringLiteral("screen: the desktop portal's Screenshot interface");
}
