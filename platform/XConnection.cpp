// A connection of the program's own to an X server, opened before or without Qt.
#include "platform/XConnection.h"

#include <xcb/xcb.h>

#include <fcntl.h>
#include <unistd.h>

// Opens an xcb connection while standard error points into a pipe, so that what is printed during
// a failed attempt comes back as the refusal text.
XConnection connectToX(const QByteArray &display)
{
    XConnection result;
    int pipeFds[2];
    const int savedStderr = ::dup(STDERR_FILENO);
    // Nothing reads the pipe until xcb_connect returns, so a full one must fail the write, not
    // block it.
    const bool catching = savedStderr >= 0 && ::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) == 0;
    if (catching)
        ::dup2(pipeFds[1], STDERR_FILENO);
    xcb_connection_t *c = xcb_connect(display.isEmpty() ? nullptr : display.constData(), nullptr);
    if (catching) {
        ::dup2(savedStderr, STDERR_FILENO);
        ::close(pipeFds[1]);
        char text[512];
        const ssize_t n = ::read(pipeFds[0], text, sizeof text);
        ::close(pipeFds[0]);
        if (n > 0)
            result.refusal = QString::fromLocal8Bit(text, n).simplified();
    }
    if (savedStderr >= 0)
        ::close(savedStderr);
    // A failed xcb_connect still hands back an object that xcb_disconnect must free.
    if (c && !xcb_connection_has_error(c))
        result.connection = c;
    else if (c)
        xcb_disconnect(c);
    return result;
}
