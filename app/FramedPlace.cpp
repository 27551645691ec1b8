// Outer size and place of a top-level window, kept right once a window manager has put
// its frame around it (which happens only after the window is on the screen).
#include "app/FramedPlace.h"

#include "app/Layout.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

constexpr int kPollInterval = 10;
constexpr int kGiveUpAfter = 1000;

bool framed(const QWidget *window) { return window->frameGeometry() != window->geometry(); }

} // namespace

void fitFramed(QWidget *window, QSize outer, const std::function<void()> &place)
{
    setOuterSize(window, outer.width(), outer.height());
    place();
    if (framed(window) || window->windowFlags().testFlag(Qt::FramelessWindowHint))
        return;
    // No event tells when the frame arrives, so look for it for a short while.
    auto *poll = new QTimer(window);
    poll->setInterval(kPollInterval);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QPointer<QWidget> guard(window);
    QObject::connect(poll, &QTimer::timeout, window, [poll, guard, clock, outer, place] {
        const bool done = !guard || !guard->isVisible() || clock->elapsed() > kGiveUpAfter;
        if (!done && framed(guard)) {
            setOuterSize(guard, outer.width(), outer.height());
            place();
        } else if (!done) {
            return;
        }
        poll->stop();
        poll->deleteLater();
    });
    poll->start();
}
