// Test support: acting on a modal window from inside its own message loop.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>

// Runs action on the modal window as soon as it is on the screen. Call it just before
// the command that opens the window.
inline void whenModal(std::function<void(QWidget *)> action)
{
    auto *poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, action] {
        QWidget *window = QApplication::activeModalWidget();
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
