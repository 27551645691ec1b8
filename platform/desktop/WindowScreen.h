// The window's screen, on the route the command line's desktop takes too
// (platform/ScreenFactory.h), read over Qt's own X connection where the window runs on
// one.
#pragma once

#include "platform/Platform.h"
#include "platform/x11/X11Screen.h"

#include <QProcessEnvironment>
#include <functional>
#include <memory>

// The screen the route leads to. Where a Qt application runs on xcb the X server is read
// over Qt's connection, else over one of its own (DISPLAY); startApplication is called
// before anything that needs an application (the portal), so that a caller without one
// can start one just then. Throws Failure when the module of the route cannot be had, or what
// startApplication throws.
[[nodiscard]] std::unique_ptr<Screen>
makeScreen(const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment(),
           const std::function<void()> &startApplication = {});

// The X server's screen as the window's, told of the window by its X id.
class X11ServerScreen final : public Screen {
public:
    // Over the connection Qt has open; the application must run on xcb. Throws Failure
    // otherwise.
    X11ServerScreen();
    explicit X11ServerScreen(std::unique_ptr<X11Screen> server) : m_server(std::move(server)) {}
    QSize size() override { return m_server->size(); }
    int depth() override { return m_server->depth(); }
    void grab(Bitmap &target) override { m_server->grab(target); }
    void waitUntilGone(QWindow *window) override;
    X11Screen &server() { return *m_server; }

private:
    std::unique_ptr<X11Screen> m_server;
};
