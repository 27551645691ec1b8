// Chooses, once at start-up, how the program reads the screen.
#include "platform/ScreenFactory.h"

#include "core/Failure.h"
#include "platform/Modules.h"
#include "platform/wayland/CompositorWindows.h"
#include "platform/wayland/WaylandDesktop.h"
#include "platform/x11/X11Desktop.h"
#include "platform/x11/X11Screen.h"

#include <QGuiApplication>

namespace {

// The screen of an X server that cannot see the desktop: the right size for the window's
// pane, and a capture that fails instead of passing black off as the screen.
Failure unseenDesktop()
{
    return notCaptured(QStringLiteral("the program runs on XWayland, which cannot see the desktop, "
                                      "and no desktop portal is running"));
}

class UnseenScreen final : public Screen {
public:
    explicit UnseenScreen(std::unique_ptr<X11Screen> server) : m_server(std::move(server)) {}
    QSize size() override { return m_server->size(); }
    int depth() override { return m_server->depth(); }
    void grab(Bitmap &) override { throw unseenDesktop(); }
    void waitUntilGone(QWindow *window) override { m_server->waitUntilGone(window); }

private:
    std::unique_ptr<X11Screen> m_server;
};

// Qt's own connection when the application runs on xcb; a connection of our own when
// there is no application yet. Nothing when no X server is reached.
std::unique_ptr<X11Screen> openX11Screen(const QProcessEnvironment &environment)
{
    try {
        if (qGuiApp)
            return std::make_unique<X11Screen>();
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
    return type.compare(QLatin1String("wayland"), Qt::CaseInsensitive) == 0
           || !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty();
}

ScreenRoute chooseScreenRoute(const ScreenFacts &facts)
{
    if (facts.waylandSession && facts.compositorCopies)
        return ScreenRoute::Compositor;
    if (facts.waylandSession || !facts.x11Reached)
        return ScreenRoute::Portal;
    if (!facts.xwayland)
        return ScreenRoute::X11Server;
    return facts.portalReachable ? ScreenRoute::Portal : ScreenRoute::Unseen;
}

namespace {

// The route, with the X server's screen where it leads there or to the unseen desktop.
// start is called before anything that needs the Qt application.
struct Chosen {
    ScreenRoute route = ScreenRoute::Portal;
    std::unique_ptr<X11Screen> server;
    std::unique_ptr<CompositorCapture> compositor;
};

Chosen chooseFor(const QProcessEnvironment &environment, const std::function<void()> &start)
{
    ScreenFacts facts;
    facts.waylandSession = isWaylandSession(environment);
    Chosen chosen;
    if (facts.waylandSession)
        chosen.compositor = CompositorCapture::connect(environment.value(QStringLiteral("WAYLAND_DISPLAY")));
    facts.compositorCopies = chosen.compositor != nullptr;
    if (!facts.waylandSession)
        chosen.server = openX11Screen(environment);
    facts.x11Reached = chosen.server != nullptr;
    facts.xwayland = chosen.server && chosen.server->isXWayland();
    if (facts.xwayland) {
        // The bus is asked through the application, which must be there first.
        start();
        facts.portalReachable = moduleEntry(ModuleEntries::kPortalReachable)();
    }
    chosen.route = chooseScreenRoute(facts);
    if (chosen.route != ScreenRoute::Compositor)
        chosen.compositor.reset();
    if (chosen.route == ScreenRoute::Portal) {
        chosen.server.reset();
        start();
    }
    return chosen;
}

// startApplication, called at most once.
std::function<void()> once(const std::function<void()> &startApplication)
{
    return [startApplication, started = std::make_shared<bool>(false)] {
        if (startApplication && !*started)
            startApplication();
        *started = true;
    };
}

} // namespace

std::unique_ptr<Screen> makeScreen(const QProcessEnvironment &environment,
                                   const std::function<void()> &startApplication)
{
    Chosen chosen = chooseFor(environment, once(startApplication));
    switch (chosen.route) {
    case ScreenRoute::X11Server:
        return std::move(chosen.server);
    case ScreenRoute::Unseen:
        return std::make_unique<UnseenScreen>(std::move(chosen.server));
    case ScreenRoute::Compositor:
        return std::make_unique<WaylandScreen>(std::move(chosen.compositor));
    case ScreenRoute::Portal:
        break;
    }
    return moduleEntry(ModuleEntries::kPortalScreen)();
}

std::unique_ptr<Desktop> makeDesktop(const QProcessEnvironment &environment,
                                     const std::function<void()> &startApplication)
{
    Chosen chosen = chooseFor(environment, once(startApplication));
    switch (chosen.route) {
    case ScreenRoute::X11Server:
        return std::make_unique<X11Desktop>(std::move(chosen.server));
    case ScreenRoute::Unseen:
        throw unseenDesktop();
    case ScreenRoute::Compositor:
        return std::make_unique<WaylandDesktop>(std::move(chosen.compositor), compositorWindows(environment));
    case ScreenRoute::Portal:
        break;
    }
    return moduleEntry(ModuleEntries::kPortalDesktop)();
}

QString screenRouteLine(const QProcessEnvironment &environment)
{
    // Chosen as a capture chooses it, without starting anything the route does not need.
    Chosen chosen = chooseFor(environment, [] {});
    switch (chosen.route) {
    case ScreenRoute::X11Server:
        return QStringLiteral("screen: the X server's own pixels");
    case ScreenRoute::Compositor:
        return QStringLiteral("screen: %1 (the Wayland compositor's own copies of its outputs)")
            .arg(copyProtocolName(chosen.compositor->protocol()));
    case ScreenRoute::Unseen:
        return QStringLiteral("screen: none (XWayland, which cannot see the desktop, and no desktop portal)");
    case ScreenRoute::Portal:
        break;
    }
    return QStringLiteral("screen: the desktop portal's Screenshot interface");
}
