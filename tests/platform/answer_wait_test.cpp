// The wait for an answer from outside: it ends when the answer is in, whether a handler
// of its own loop or another thread gave it, or at the deadline; timers and repaints
// go on meanwhile.
#include "platform/AnswerWait.h"

#include <QTest>
#include <QTimer>

#include <atomic>
#include <thread>

using namespace std::chrono_literals;

class AnswerWaitTest : public QObject {
    Q_OBJECT

private slots:
    void answerFromTheLoopEndsTheWait()
    {
        bool answered = false;
        AnswerWait wait([&] { return answered; });
        int ticks = 0;
        QTimer tick;
        connect(&tick, &QTimer::timeout, this, [&] {
            if (++ticks == 3) {
                answered = true;
                wait.look();
            }
        });
        tick.start(5ms);
        QVERIFY(wait.run(60s));
        QCOMPARE(ticks, 3);
    }

    void answerFromAnotherThreadEndsTheWait()
    {
        std::atomic<bool> answered{false};
        std::thread helper([&] {
            std::this_thread::sleep_for(50ms);
            answered = true;
        });
        AnswerWait wait([&] { return answered.load(); });
        const bool result = wait.run(60s);
        helper.join();
        QVERIFY(result);
    }

    void silenceEndsAtTheDeadlineWithEventsHandled()
    {
        int ticks = 0;
        QTimer tick;
        connect(&tick, &QTimer::timeout, this, [&] { ++ticks; });
        tick.start(5ms);
        AnswerWait wait([] { return false; });
        QVERIFY(!wait.run(200ms));
        QVERIFY(ticks > 0);
    }
};

QTEST_GUILESS_MAIN(AnswerWaitTest)
#include "answer_wait_test.moc"
