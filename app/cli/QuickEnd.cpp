// The end of a run whose work is done, without the program's own teardown.
#include "app/cli/QuickEnd.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

// Part of the sanitizers' run-time interfaces, defined only where one of them is linked
// in (sanitizer/lsan_interface.h, sanitizer/tsan_interface.h): AddressSanitizer brings
// LeakSanitizer's, which checks for leaks as the process exits.
extern "C" {
__attribute__((weak)) void __lsan_do_leak_check();
__attribute__((weak)) void __tsan_acquire(void *address);
}

namespace {

// The holder's whole life, on a stack of its own in the memory it shares with the run:
// it closes every descriptor but the read end of its pipe, waits until the run has ended
// (the run's write end closes with the rest of its descriptors as it ends), and ends
// itself, the last to hold the memory. It makes system calls alone: it shares the run's
// memory, the state of the run's thread included. The read end comes as the argument's
// value, for the run's stack may be gone by the time the holder runs.
int holdUntilTheRunHasEnded(void *readEndAsArgument)
{
    const auto readEnd = unsigned(reinterpret_cast<std::intptr_t>(readEndAsArgument));
    syscall(SYS_close_range, 0u, readEnd - 1, 0u);
    syscall(SYS_close_range, readEnd + 1, ~0u, 0u);
    char byte = 0;
    while (syscall(SYS_read, readEnd, &byte, 1) > 0) {
    }
    return 0;
}

// What the process has resident now, in KiB; 0 where that cannot be read. (Not the peak
// getrusage() gives, which counts what the process that started this one had mapped.)
long residentKiB()
{
    const int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    char text[128] = {};
    const ssize_t got = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (got <= 0)
        return 0;
    // The whole size in pages, then the resident pages.
    char *end = nullptr;
    (void)std::strtol(text, &end, 10);
    const long pages = std::strtol(end, nullptr, 10);
    return pages * (::sysconf(_SC_PAGESIZE) / 1024);
}

// Starts the holder where the run holds much. Nothing where it cannot be started: the run
// then gives its memory back itself as it ends.
void handMemoryToAHolder()
{
    if (residentKiB() < kBackgroundReturnKiB)
        return;
    int ends[2];
    // The descriptors are the holder's own business, never a program's this one starts.
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return;
    // No handler of the run's runs in the holder: it starts with every signal held, as
    // the run has them for the moment it has left.
    sigset_t every;
    sigfillset(&every);
    ::pthread_sigmask(SIG_BLOCK, &every, nullptr);
    constexpr size_t kStackBytes = 64 * 1024;
    // Given back with the rest of the memory, by the holder's own end.
    char *stack = static_cast<char *>(std::malloc(kStackBytes));
    if (stack)
        (void)::clone(holdUntilTheRunHasEnded, stack + kStackBytes, CLONE_VM | SIGCHLD,
                      reinterpret_cast<void *>(std::intptr_t(ends[0])));
    // The write end stays open until the run ends.
    ::close(ends[0]);
}

} // namespace

bool endsWithoutTeardown()
{
    return __lsan_do_leak_check == nullptr && __tsan_acquire == nullptr;
}

void endWithoutTeardown(int status)
{
    if (!endsWithoutTeardown())
        return;
    std::fflush(nullptr);
    handMemoryToAHolder();
    ::_exit(status);
}
