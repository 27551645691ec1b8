// Test support: acting on a modal window from inside its own message loop.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>

// Runs act as soon as window is on the screen, from inside whatever loop is spinning
// then (a modal dialog's exec() included). Deleting the returned timer calls it off.
inline QPointer<QTimer> whenShown(QWidget *window, std::function<void()> act)
{
    auto *timer = new QTimer(window);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, window, act] {
        if (!window->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        act();
    });
    timer->start(5);
    return timer;
}

// Runs action on the modal window as soon as one of the kind Window is on the screen
// (any modal window for QWidget). Call it just before the command that opens the window.
template <class T>
struct NotDeduced {
    using type = T;
};

template <class Window = QWidget>
void whenModal(std::function<void(typename NotDeduced<Window>::type *)> action)
{
    auto *poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, action] {
        auto *window = qobject_cast<Window *>(QApplication::activeModalWidget());
        if (!window || !window->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        QPointer<QWidget> guard(window);
        action(window);
        // A failed check returns early from action: let the command go on rather than hang.
        if (QTest::currentTestFailed() && guard && guard->isVisible())
            guard->close();
    });
    poll->start();
}

// A key pressed as the user would: it goes to the window's focused control first.
inline void pressKey(QWidget *window, Qt::Key key)
{
    QWidget *target = window->focusWidget() ? window->focusWidget() : window;
    QTest::keyClick(target, key);
}
