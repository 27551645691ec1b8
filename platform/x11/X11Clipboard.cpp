// A picture put on the X clipboard by a process that stays in the background to serve it.
#include "platform/x11/X11Clipboard.h"

#include "core/WriteAll.h"
#include "platform/x11/ClipboardServer.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

void tell(int fd, const QByteArray &message)
{
    // Nobody may be listening any more; the report is then simply lost.
    (void)writeAll(fd, message.constData(), message.size());
}

// The standard streams of the process left behind lead nowhere: whoever reads the
// program's output must not wait for a process that serves the clipboard.
void leaveStreams()
{
    const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null < 0)
        return;
    for (int fd = 0; fd <= 2; ++fd)
        ::dup2(null, fd);
    if (null > 2)
        ::close(null);
}

// In the process that stays: takes the clipboard, says so on report (an empty message
// for success), then serves until the clipboard is someone else's.
// Closes every descriptor but the standard streams and report, which becomes 3: the
// program's own connection to the X server among them, which would otherwise stay open
// (and its client alive in the server) for as long as this process serves.
int keepOnly(int report)
{
    if (report != 3) {
        ::dup2(report, 3);
        ::close(report);
    }
    if (::close_range(4, ~0u, 0) != 0)
        for (int fd = 4; fd < 4096; ++fd)
            ::close(fd);
    return 3;
}

[[noreturn]] void beServer(const QByteArray &displayName, const QByteArray &png, int report)
{
    report = keepOnly(report);
    ::setsid();
    if (::chdir("/") != 0) {
        // Only so as not to keep a folder in use; any folder will do.
    }
    xcb_connection_t *c = xcb_connect(displayName.isEmpty() ? nullptr : displayName.constData(), nullptr);
    if (xcb_connection_has_error(c)) {
        tell(report, QByteArrayLiteral("the clipboard's display cannot be reached"));
        ::_exit(1);
    }
    {
        ClipboardServer server(c, png);
        if (const auto problem = server.take()) {
            tell(report, problem->toUtf8());
            ::_exit(1);
        }
        tell(report, QByteArrayLiteral("\n"));
        ::close(report);
        leaveStreams();
        server.serve();
    }
    xcb_disconnect(c);
    ::_exit(0);
}

} // namespace

std::optional<QString> serveClipboardInBackground(const QByteArray &displayName, const QByteArray &png)
{
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0)
        return QStringLiteral("the clipboard cannot be served: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    // What the caller has let go of goes back to the system first, so that the process
    // that stays does not keep it.
    ::malloc_trim(0);
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(pipe[0]);
        ::close(pipe[1]);
        return QStringLiteral("the clipboard cannot be served: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    }
    if (child == 0) {
        ::close(pipe[0]);
        beServer(displayName, png, pipe[1]);
    }
    ::close(pipe[1]);
    QByteArray message;
    char buffer[256];
    for (;;) {
        const ssize_t n = ::read(pipe[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        message.append(buffer, n);
    }
    ::close(pipe[0]);
    if (message == "\n")
        return std::nullopt;
    // The process that failed has ended; it is not left for init to collect.
    ::waitpid(child, nullptr, 0);
    if (message.isEmpty())
        return QStringLiteral("the clipboard could not be served: its process ended at once");
    return QString::fromUtf8(message);
}
