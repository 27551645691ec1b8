// Waiting on the program's one thread for an answer from outside.
#include "platform/AnswerWait.h"

#include <QSocketNotifier>
#include <QTimer>

#include <array>
#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace {

// A signal handler reaches nothing but storage of static duration: the write end of the
// pipe that tells the waiting loop which signal came, while a wait that takes signals runs.
std::atomic<int> g_interruptPipe{-1};

void tellTheWait(int signal)
{
    const int fd = g_interruptPipe.load();
    const unsigned char number = static_cast<unsigned char>(signal);
    if (fd >= 0) {
        [[maybe_unused]] const ssize_t written = ::write(fd, &number, 1);
    }
}

constexpr std::array<int, 3> kStopping = {SIGINT, SIGTERM, SIGHUP};

// The stopping signals taken for the length of one wait, and given back after it; one
// ignored (as under nohup) stays ignored.
class SignalsTaken {
public:
    SignalsTaken()
    {
        if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0 || g_interruptPipe.load() >= 0) {
            closePipe();
            return;
        }
        g_interruptPipe.store(m_pipe[1]);
        for (size_t i = 0; i < kStopping.size(); ++i) {
            struct sigaction action {};
            action.sa_handler = tellTheWait;
            sigfillset(&action.sa_mask);
            if (::sigaction(kStopping[i], nullptr, &m_before[i]) == 0 && m_before[i].sa_handler != SIG_IGN)
                m_taken[i] = ::sigaction(kStopping[i], &action, nullptr) == 0;
        }
    }
    ~SignalsTaken()
    {
        giveBack();
        closePipe();
    }
    SignalsTaken(const SignalsTaken &) = delete;
    SignalsTaken &operator=(const SignalsTaken &) = delete;

    int readEnd() const { return m_pipe[0]; }

    // The signal that came, if one did.
    std::optional<int> received() const
    {
        unsigned char number = 0;
        if (m_pipe[0] >= 0 && ::read(m_pipe[0], &number, 1) == 1)
            return int(number);
        return std::nullopt;
    }

    // The handlers from before the wait, back in place.
    void giveBack()
    {
        for (size_t i = 0; i < kStopping.size(); ++i)
            if (m_taken[i])
                ::sigaction(kStopping[i], &m_before[i], nullptr);
        m_taken = {};
        if (m_pipe[1] >= 0 && g_interruptPipe.load() == m_pipe[1])
            g_interruptPipe.store(-1);
    }

private:
    void closePipe()
    {
        for (int &fd : m_pipe) {
            if (fd >= 0)
                ::close(fd);
            fd = -1;
        }
    }

    int m_pipe[2] = {-1, -1};
    std::array<struct sigaction, kStopping.size()> m_before{};
    std::array<bool, kStopping.size()> m_taken{};
};

} // namespace

AnswerWait::AnswerWait(std::function<bool()> answered) : m_answered(std::move(answered)) {}

bool AnswerWait::run(std::chrono::milliseconds timeout)
{
    if (m_answered())
        return true;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &m_loop, &QEventLoop::quit);
    // A thread cannot wake the loop without an object of ours to outlive it; it is
    // looked for instead.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &m_loop, [this] { look(); });

    std::optional<SignalsTaken> taken;
    std::optional<QSocketNotifier> stop;
    std::optional<int> stopSignal;
    if (m_takeBack) {
        taken.emplace();
        if (taken->readEnd() >= 0) {
            stop.emplace(taken->readEnd(), QSocketNotifier::Read);
            QObject::connect(&*stop, &QSocketNotifier::activated, &m_loop, [&] {
                stopSignal = taken->received();
                if (stopSignal)
                    m_loop.quit();
            });
        }
    }
    deadline.start(timeout);
    poll.start(std::chrono::milliseconds(10));
    m_loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (stopSignal) {
        m_takeBack();
        stop.reset();
        taken.reset();
        ::raise(*stopSignal);
    }
    return m_answered();
}

void AnswerWait::look()
{
    if (m_answered())
        m_loop.quit();
}
