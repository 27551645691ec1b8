// Program entry. Any argument means the command line, which needs no widgets: the window
// part is a module of its own, opened only when the program runs without arguments, so
// a capture from the command line loads none of the window's libraries.
#include "app/CommandLineRun.h"
#include "core/Failure.h"
#include "platform/DisplayCheck.h"
#include "platform/Modules.h"

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc > 1)
        return runCommandLine(argc, argv);
    // The window needs a display it can draw on; say so plainly where there is none.
    if (!displayCanShowWindows())
        return 1;
    try {
        return runWindowModule(argc, argv);
    } catch (const Failure &failure) {
        // No window can say it: the window part itself is what is missing.
        std::fprintf(stderr, "glimmora: %s\n", failure.message().toLocal8Bit().constData());
        return 1;
    }
}
