// The end of a run whose work is done, without the program's own teardown.
#include "app/cli/QuickEnd.h"

#include <cstdio>
#include <unistd.h>

// Part of the sanitizers' run-time interfaces, defined only where one of them is linked
// in (sanitizer/lsan_interface.h, sanitizer/tsan_interface.h): AddressSanitizer brings
// LeakSanitizer's, which checks for leaks as the process exits.
extern "C" {
__attribute__((weak)) void __lsan_do_leak_check();
__attribute__((weak)) void __tsan_acquire(void *address);
}

bool endsWithoutTeardown()
{
    return __lsan_do_leak_check == nullptr && __tsan_acquire == nullptr;
}

void endWithoutTeardown(int status)
{
    if (!endsWithoutTeardown())
        return;
    std::fflush(nullptr);
    ::_exit(status);
}
