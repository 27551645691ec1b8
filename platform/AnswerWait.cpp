// Waiting on the program's one thread for an answer from outside.
#include "platform/AnswerWait.h"

#include <QTimer>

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
    deadline.start(timeout);
    poll.start(std::chrono::milliseconds(10));
    m_loop.exec(QEventLoop::ExcludeUserInputEvents);
    return m_answered();
}

void AnswerWait::look()
{
    if (m_answered())
        m_loop.quit();
}
