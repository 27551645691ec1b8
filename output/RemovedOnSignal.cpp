// Files removed when the program is ended by SIGINT, SIGTERM or SIGHUP.
#include "output/RemovedOnSignal.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <limits.h>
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

void removeHeldAndExit(int signal)
{
    for (Slot &slot : g_slots)
        if (slot.state.load() == kHeld)
            ::unlink(slot.path);
    ::_exit(128 + signal);
}

void installOnce()
{
    if (g_installed.exchange(true))
        return;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL
            || (current.sa_flags & SA_SIGINFO))
            continue;
        struct sigaction action {};
        action.sa_handler = removeHeldAndExit;
        sigfillset(&action.sa_mask);
        ::sigaction(signal, &action, nullptr);
    }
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

void RemovedOnSignal::release()
{
    if (m_slot < 0)
        return;
    g_slots[m_slot].state.store(kFree);
    m_slot = -1;
}
