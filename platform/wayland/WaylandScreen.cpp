// The compositor's primary output as the window's screen.
#include "platform/wayland/WaylandScreen.h"

#include "core/Failure.h"

#include <QGuiApplication>
#include <QThread>

#include <cstring>

WaylandScreen::WaylandScreen(std::unique_ptr<CompositorDesktop> desktop) : m_desktop(std::move(desktop)) {}

QSize WaylandScreen::size()
{
    return m_desktop->primarySize();
}

void WaylandScreen::grab(Bitmap &target)
{
    const Pixels picture = m_desktop->grabPrimary();
    const QSize wanted(target.width(), target.height());
    if (picture.width() < wanted.width() || picture.height() < wanted.height())
        throw notCaptured(QStringLiteral("the output is smaller than the screen"));
    const Pixels part = wanted == picture.size() ? picture : picture.copy(QRect(QPoint(0, 0), wanted));
    target.depth = 24;
    // Overwrite the bitmap's own pixels unless a copy elsewhere shares them (Screen::grab).
    Pixels &pixels = target.pixels;
    if (pixels.isDetached() && pixels.size() == part.size() && pixels.format() == part.format()
        && pixels.bytesPerLine() == part.bytesPerLine())
        std::memcpy(pixels.bits(), part.constBits(), size_t(part.sizeInBytes()));
    else
        pixels = part;
}

void WaylandScreen::waitUntilGone(QWindow *window)
{
    if (!window)
        return;
    // As on any Wayland desktop, the compositor says nothing of when a hidden surface
    // has left the screen: the round trip makes sure it has the request, the pause lets
    // it draw a frame without the window.
    if (qGuiApp)
        QGuiApplication::sync();
    QThread::msleep(100);
}
