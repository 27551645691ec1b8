// A picture put on the Wayland clipboard through wl-copy, which stays in the background
// to serve it.
#include "platform/wayland/WaylandClipboard.h"

#include "core/WriteAll.h"

#include <QFile>
#include <QStandardPaths>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// In the child that becomes wl-copy, started as the X11 clipboard's server starts: the
// copy it leaves behind to serve the clipboard holds nothing of the caller's. Its output
// leads nowhere and no other descriptor stays open (whoever reads a stream of ours
// would otherwise wait for it), it stands in / (not in a folder whose file system would
// then stay busy), in a session of its own, with the signals as a new program has them.
[[noreturn]] void runWlCopy(const QByteArray &program, int input)
{
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(input, 0);
    if (null >= 0) {
        ::dup2(null, 1);
        ::dup2(null, 2);
    }
    if (::close_range(3, ~0u, 0) != 0)
        for (int fd = 3; fd < 4096; ++fd)
            ::close(fd);
    if (::chdir("/") != 0) {
        // Only so as not to keep a folder in use; any folder will do.
    }
    ::setsid();
    for (const int signal : {SIGPIPE, SIGXFSZ})
        ::signal(signal, SIG_DFL);
    char type[] = "--type";
    char png[] = "image/png";
    char *argv[] = {const_cast<char *>(program.constData()), type, png, nullptr};
    ::execv(program.constData(), argv);
    ::_exit(127);
}

} // namespace

std::optional<QString> wlCopyProblem()
{
    if (QStandardPaths::findExecutable(QStringLiteral("wl-copy")).isEmpty())
        return QStringLiteral("cannot copy to the clipboard on Wayland: wl-copy is not installed (package wl-clipboard)");
    return std::nullopt;
}

std::optional<QString> copyWithWlCopy(const QByteArray &png)
{
    if (const auto problem = wlCopyProblem())
        return problem;
    const QString found = QStandardPaths::findExecutable(QStringLiteral("wl-copy"));
    const QByteArray program = QFile::encodeName(found);
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0)
        return QStringLiteral("cannot start wl-copy: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[1]);
        runWlCopy(program, pipe[0]);
    }
    ::close(pipe[0]);
    if (child < 0) {
        ::close(pipe[1]);
        return QStringLiteral("cannot start wl-copy: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    }
    // A wl-copy that ends early is a failed copy, not a reason to die.
    ::signal(SIGPIPE, SIG_IGN);
    const bool written = writeAll(pipe[1], png.constData(), png.size());
    ::close(pipe[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!written || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return QStringLiteral("wl-copy could not take the clipboard");
    return std::nullopt;
}
