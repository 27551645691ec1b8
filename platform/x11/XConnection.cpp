// A connection of the program's own to an X server, opened before or without Qt.
#include "platform/x11/XConnection.h"

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <poll.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kAnswerSeconds = 5;
using Clock = std::chrono::steady_clock;

// The X library's connect waits for the server's first answer without any limit. It
// runs on a thread of its own, so that a server that takes the connection and never
// answers is given up on; the thread then closes its connection itself if it ever gets
// one, and otherwise ends with the process.
struct Attempt {
    std::mutex mutex;
    std::condition_variable answered;
    bool done = false;
    bool abandoned = false;
    xcb_connection_t *connection = nullptr;
};

xcb_connection_t *connect(const QByteArray &display)
{
    return xcb_connect(display.isEmpty() ? nullptr : display.constData(), nullptr);
}

xcb_connection_t *connectUntil(const QByteArray &display, Clock::time_point deadline, bool &timedOut)
{
    auto attempt = std::make_shared<Attempt>();
    try {
        std::thread([attempt, display] {
            xcb_connection_t *c = connect(display);
            const std::lock_guard<std::mutex> lock(attempt->mutex);
            if (attempt->abandoned) {
                xcb_disconnect(c);
                return;
            }
            attempt->connection = c;
            attempt->done = true;
            attempt->answered.notify_one();
        }).detach();
    } catch (const std::system_error &) {
        // No thread can be had (a process limit): the connection is made here, its
        // wait then without a limit; the first request's answer is still bounded.
        timedOut = false;
        return connect(display);
    }
    std::unique_lock<std::mutex> lock(attempt->mutex);
    timedOut = !attempt->answered.wait_until(lock, deadline, [&] { return attempt->done; });
    if (timedOut)
        attempt->abandoned = true;
    return attempt->connection;
}

// Whether the server answers a first request before the deadline: one that accepts the
// connection and then reads nothing more would hang every later call.
bool answersBefore(xcb_connection_t *c, Clock::time_point deadline)
{
    const xcb_get_input_focus_cookie_t cookie = xcb_get_input_focus(c);
    if (xcb_flush(c) <= 0)
        return false;
    for (;;) {
        void *reply = nullptr;
        xcb_generic_error_t *error = nullptr;
        if (xcb_poll_for_reply(c, cookie.sequence, &reply, &error)) {
            const bool answered = reply != nullptr;
            std::free(reply);
            std::free(error);
            return answered;
        }
        if (xcb_connection_has_error(c))
            return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
        (void)::poll(&p, 1, int(left));
    }
}

QString noAnswerText()
{
    return QStringLiteral("no answer within %1 seconds").arg(kAnswerSeconds);
}

} // namespace

XConnection connectToX(const QByteArray &display)
{
    XConnection result;
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(kAnswerSeconds);
    int pipeFds[2];
    const int savedStderr = ::dup(STDERR_FILENO);
    const bool catching = savedStderr >= 0 && ::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) == 0;
    if (catching)
        ::dup2(pipeFds[1], STDERR_FILENO);
    bool timedOut = false;
    xcb_connection_t *c = connectUntil(display, deadline, timedOut);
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
    if (timedOut) {
        result.refusal = noAnswerText();
        return result;
    }
    if (c && !xcb_connection_has_error(c)) {
        if (answersBefore(c, deadline)) {
            result.connection = c;
            return result;
        }
        result.refusal = noAnswerText();
    }
    if (c)
        xcb_disconnect(c);
    return result;
}
