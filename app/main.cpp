// Program entry. Any argument means the command line, which needs no widgets: the window
// part is a module of its own, opened only when the program runs without arguments, so
// a capture from the command line loads none of the window's libraries.
#include "app/cli/CommandLineRun.h"
#include "core/ErrorText.h"
#include "core/Failure.h"
#include "core/ThreadPool.h"
#include "platform/x11/DisplayCheck.h"
#include "platform/Modules.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>

namespace {

// A standard descriptor the program was started without would be the next one opened:
// the display connection, whose socket would then take our PNG bytes or Qt's warnings.
// Each closed one is held by /dev/null instead, opened for reading only, so that what
// is written to a closed standard output fails as a write does.
void holdClosedStandardDescriptors()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // Opens at the lowest free number, which is fd itself.
        if (::open("/dev/null", O_RDONLY) != fd)
            return;
    }
}

} // namespace

int main(int argc, char *argv[])
{
    holdClosedStandardDescriptors();
    if (argc > 1)
        return runCommandLine(argc, argv);
    // The window needs a display it can draw on; say so plainly where there is none.
    if (!displayCanShowWindows())
        return 1;
    // Qt reads the display's events on a thread of its own: without one, no window would
    // ever answer.
    if (const int error = ThreadPool::threadStartError()) {
        std::fprintf(stderr, "glimmora: no thread can be started: %s\n", std::strerror(error));
        return 1;
    }
    try {
        return moduleEntry(ModuleEntries::kWindowMain)(argc, argv);
    } catch (const Failure &failure) {
        // No window can say it: the window part itself is what is missing.
        std::fprintf(stderr, "glimmora: %s\n", oneLineText(failure.message()).toLocal8Bit().constData());
        return 1;
    }
}
