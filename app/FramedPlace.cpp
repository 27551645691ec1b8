// Outer size and place of a top-level window, kept right once a window manager has put
// its frame around it (which happens only after the window is on the screen).
#include "app/FramedPlace.h"

#include "app/Layout.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace {

constexpr int kPollInterval = 10;
constexpr int kGiveUpAfter = 1000;
// Ticks the frame must stay where it belongs before the window is left alone.
constexpr int kSettledTicks = 10;

void apply(QWidget *window, QSize outer, const std::function<QPoint()> &where)
{
    setOuterSize(window, outer.width(), outer.height());
    window->move(where());
}

} // namespace

QPoint centredOnScreen(QSize outer)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    return {screen.x() + qMax(0, (screen.width() - outer.width()) / 2),
            screen.y() + qMax(0, (screen.height() - outer.height()) / 2)};
}

QPoint onScreen(int x, int y)
{
    return QGuiApplication::primaryScreen()->geometry().topLeft() + QPoint(x, y);
}

void fitFramed(QWidget *window, QSize outer, const std::function<QPoint()> &where)
{
    apply(window, outer, where);
    if (window->windowFlags().testFlag(Qt::FramelessWindowHint))
        return;
    // No event tells when the frame arrives or when the manager has done placing it.
    auto *poll = new QTimer(window);
    poll->setInterval(kPollInterval);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    auto settled = std::make_shared<int>(0);
    QPointer<QWidget> guard(window);
    QObject::connect(poll, &QTimer::timeout, window, [=] {
        if (guard && guard->isVisible() && clock->elapsed() < kGiveUpAfter && *settled < kSettledTicks) {
            const bool framed = guard->frameGeometry() != guard->geometry();
            if (framed && guard->frameGeometry() == QRect(where(), outer)) {
                ++*settled;
            } else {
                *settled = 0;
                if (framed)
                    apply(guard, outer, where);
            }
            return;
        }
        poll->stop();
        poll->deleteLater();
    });
    poll->start();
}
