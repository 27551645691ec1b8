// Waiting on the program's one thread for an answer from outside (the desktop portal, the
// print server): the windows go on repainting meanwhile, and the user's input waits until
// the answer is in.
#pragma once

#include <QEventLoop>

#include <chrono>
#include <functional>

class AnswerWait {
public:
    // answered tells whether the answer is in; it may be set by the event loop's own
    // handlers or by a thread of its own.
    explicit AnswerWait(std::function<bool()> answered);

    // Runs the event loop until answered() holds or timeout has passed; returns answered().
    // An answer set by another thread is seen within 10 ms.
    bool run(std::chrono::milliseconds timeout);

    // Makes run() end when the program is told to stop (Ctrl+C, SIGTERM, SIGHUP) while it
    // waits: onInterrupt runs in the loop, to take back what the program asked the desktop
    // for, and then the signal takes its course as it would have without the wait.
    void onInterrupt(std::function<void()> takeBack) { m_takeBack = std::move(takeBack); }

    // Ends the wait at once if answered() holds: for handlers run by the wait's own loop.
    void look();

private:
    std::function<bool()> m_answered;
    std::function<void()> m_takeBack;
    QEventLoop m_loop;
};
