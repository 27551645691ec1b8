// The window's screen: the X server's, the compositor's primary output or the portal's.
#include "platform/desktop/WindowScreen.h"

#include "platform/Modules.h"
#include "platform/ScreenFactory.h"
#include "platform/wayland/WaylandScreen.h"

#include <QGuiApplication>
#include <QWindow>
#include <qguiapplication_platform.h>

namespace {

// Qt's own connection, where the application runs on xcb.
xcb_connection_t *qtConnection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// The screen of an X server that cannot see the desktop: the right size for the window's
// pane, and a capture that fails instead of passing black off as the screen.
class UnseenScreen final : public Screen {
public:
    explicit UnseenScreen(std::unique_ptr<X11Screen> server) : m_server(std::move(server)) {}
    QSize size() override { return m_server->size(); }
    int depth() override { return m_server->depth(); }
    void grab(Bitmap &) override { throw unseenDesktop(); }
    void waitUntilGone(QWindow *window) override
    {
        if (window)
            m_server->waitUntilGone(quint32(window->winId()));
    }

private:
    std::unique_ptr<X11Screen> m_server;
};

// Qt's own connection when the application runs on xcb; a connection of our own when
// there is no application. Nothing when no X server is reached.
X11Opener x11Opener(const QProcessEnvironment &environment)
{
    return [environment]() -> std::unique_ptr<X11Screen> {
        try {
            if (qGuiApp) {
                xcb_connection_t *connection = qtConnection();
                return connection ? std::make_unique<X11Screen>(connection) : nullptr;
            }
            const QByteArray display = environment.value(QStringLiteral("DISPLAY")).toLocal8Bit();
            if (!display.isEmpty())
                return std::make_unique<X11Screen>(display);
        } catch (const Failure &) {
        }
        return nullptr;
    };
}

} // namespace

X11ServerScreen::X11ServerScreen()
{
    xcb_connection_t *connection = qtConnection();
    if (!connection)
        throw Failure(QStringLiteral("This program needs an X11 display"));
    m_server = std::make_unique<X11Screen>(connection);
}

void X11ServerScreen::waitUntilGone(QWindow *window)
{
    if (window)
        m_server->waitUntilGone(quint32(window->winId()));
}

std::unique_ptr<Screen> makeScreen(const QProcessEnvironment &environment,
                                   const std::function<void()> &startApplication)
{
    ChosenRoute chosen = chooseRoute(environment, startApplication, x11Opener(environment));
    switch (chosen.route) {
    case ScreenRoute::X11Server:
        return std::make_unique<X11ServerScreen>(std::move(chosen.server));
    case ScreenRoute::Unseen:
        return std::make_unique<UnseenScreen>(std::move(chosen.server));
    case ScreenRoute::Compositor:
        return std::make_unique<WaylandScreen>(std::move(chosen.compositor));
    case ScreenRoute::Kwin:
        return moduleEntry(ModuleEntries::kKwinScreen)();
    case ScreenRoute::Portal:
        break;
    }
    return moduleEntry(ModuleEntries::kPortalScreen)();
}
