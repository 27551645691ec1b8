// Files removed when the program is ended by a signal.
#include "output/RemovedOnSignal.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <limits.h>
#include <pthread.h>
#include <unistd.h>

namespace {

enum SlotState : int { kFree, kFilling, kHeld };

struct Slot {
    std::atomic<int> state{kFree};
    char path[PATH_MAX];
};

// A signal handler reaches nothing but storage of static duration: the held names live
// here, each written before it is marked held, and read by the handler only then.
constexpr int kSlots = 8;
Slot g_slots[kSlots];
std::atomic<bool> g_installed{false};

// The signals whose default ends the program without a core: it ends as 128 + the
// signal's number, as a shell reports it.
constexpr int kEnding[] = {SIGHUP, SIGINT, SIGTERM, SIGQUIT, SIGUSR1, SIGUSR2, SIGPIPE, SIGALRM,
                           SIGVTALRM, SIGPROF, SIGXCPU, SIGIO, SIGPWR, SIGSTKFLT};
// The program's own faults: after the files go, the signal takes its course (a core).
constexpr int kFaults[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS};

void removeHeld()
{
    for (Slot &slot : g_slots)
        if (slot.state.load() == kHeld)
            ::unlink(slot.path);
}

void removeHeldAndExit(int signal)
{
    removeHeld();
    ::_exit(128 + signal);
}

void removeHeldAndFault(int signal)
{
    removeHeld();
    ::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
}

// Takes signal where nothing else has: one ignored (as under nohup) stays ignored.
void take(int signal, void (*handler)(int))
{
    struct sigaction current {};
    if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL
        || (current.sa_flags & SA_SIGINFO))
        return;
    struct sigaction action {};
    action.sa_handler = handler;
    sigfillset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
}

void installOnce()
{
    if (g_installed.exchange(true))
        return;
    for (const int signal : kEnding)
        take(signal, removeHeldAndExit);
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
        take(signal, removeHeldAndExit);
    for (const int signal : kFaults)
        take(signal, removeHeldAndFault);
    // Past a file size limit a write fails with its reason (EFBIG) instead of the
    // program being ended by SIGXFSZ.
    struct sigaction current {};
    if (::sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL
        && !(current.sa_flags & SA_SIGINFO))
        ::signal(SIGXFSZ, SIG_IGN);
}

} // namespace

void RemovedOnSignal::hold(const QByteArray &path)
{
    release();
    if (path.size() >= PATH_MAX)
        return;
    installOnce();
    for (int i = 0; i < kSlots; ++i) {
        int expected = kFree;
        if (!g_slots[i].state.compare_exchange_strong(expected, kFilling))
            continue;
        std::memcpy(g_slots[i].path, path.constData(), size_t(path.size()) + 1);
        g_slots[i].state.store(kHeld);
        m_slot = i;
        return;
    }
}

void RemovedOnSignal::removeAllHeld()
{
    removeHeld();
}

void RemovedOnSignal::release()
{
    if (m_slot < 0)
        return;
    g_slots[m_slot].state.store(kFree);
    m_slot = -1;
}
