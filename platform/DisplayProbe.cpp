// Opens the X display once before Qt does, to see whether windows can be shown on it.
#include "platform/DisplayCheck.h"

#include <xcb/xcb.h>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Opens the connection. The X library writes a refusing server's reason to stderr
// itself; it is caught here instead, to become part of our one line.
xcb_connection_t *connect(const QByteArray &display, QString &refusal)
{
    int pipeFds[2];
    const int savedStderr = ::dup(STDERR_FILENO);
    const bool catching = savedStderr >= 0 && ::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) == 0;
    if (catching)
        ::dup2(pipeFds[1], STDERR_FILENO);
    xcb_connection_t *c = xcb_connect(display.constData(), nullptr);
    if (catching) {
        ::dup2(savedStderr, STDERR_FILENO);
        ::close(pipeFds[1]);
        char text[512];
        const ssize_t n = ::read(pipeFds[0], text, sizeof text);
        ::close(pipeFds[0]);
        if (n > 0)
            refusal = QString::fromLocal8Bit(text, n).simplified();
    }
    if (savedStderr >= 0)
        ::close(savedStderr);
    return c;
}

} // namespace

DisplayFacts probeDisplay(const QProcessEnvironment &environment)
{
    DisplayFacts facts;
    facts.qtPlatform = environment.value(QStringLiteral("QT_QPA_PLATFORM"));
    facts.x11Display = environment.value(QStringLiteral("DISPLAY"));
    facts.waylandDisplay = environment.value(QStringLiteral("WAYLAND_DISPLAY"));
    if (facts.x11Display.isEmpty())
        return facts;
    xcb_connection_t *c = connect(facts.x11Display.toLocal8Bit(), facts.x11Refusal);
    facts.x11Opened = c && !xcb_connection_has_error(c);
    if (facts.x11Opened) {
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem; xcb_depth_next(&depths))
            for (auto v = xcb_depth_visuals_iterator(depths.data); v.rem; xcb_visualtype_next(&v))
                if (v.data->visual_id == screen->root_visual) {
                    facts.visualClass = v.data->_class;
                    facts.visualDepth = depths.data->depth;
                }
    }
    if (c)
        xcb_disconnect(c);
    return facts;
}

bool displayCanShowWindows(const QProcessEnvironment &environment)
{
    const std::optional<QString> problem = displayProblem(probeDisplay(environment));
    if (problem)
        std::fprintf(stderr, "%s\n", problem->toLocal8Bit().constData());
    return !problem;
}
