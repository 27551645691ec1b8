// The whole Wayland desktop for the command line, as the desktop portal pictures it.
#include "platform/portal/PortalDesktop.h"

#include "core/Failure.h"
#include "core/PixelsImage.h"
#include "platform/portal/DesktopBitmap.h"
#include "platform/portal/DesktopPicture.h"

#include <QGuiApplication>
#include <QScreen>

QRect PortalDesktop::wholeRect()
{
    QScreen *primary = QGuiApplication::primaryScreen();
    if (!primary)
        return {};
    const QRect desktop = primary->virtualGeometry();
    return QRect(QPoint(0, 0), screenInDesktopPicture(desktop, desktop, PortalScreen::pictureScale()).size());
}

std::vector<Monitor> PortalDesktop::monitors()
{
    std::vector<Monitor> list;
    QScreen *primary = QGuiApplication::primaryScreen();
    if (!primary)
        return list;
    const double scale = PortalScreen::pictureScale();
    for (QScreen *screen : QGuiApplication::screens())
        list.push_back({screen->name(), screenInDesktopPicture(primary->virtualGeometry(), screen->geometry(), scale),
                        screen == primary});
    return list;
}

Bitmap PortalDesktop::grab(const QRect &area)
{
    const QImage picture = m_screen.desktopPicture();
    if (!picture.rect().contains(area))
        throw Failure(QStringLiteral("The screen could not be captured: the desktop's picture is smaller than the screen"));
    QImage part = picture.copy(area);
    // A whole output of lower scale than the sharpest one is drawn enlarged in the
    // picture; it is given back at its own size, as the window captures it.
    const double scale = PortalScreen::pictureScale();
    QScreen *primary = QGuiApplication::primaryScreen();
    for (QScreen *screen : QGuiApplication::screens()) {
        const double own = PortalScreen::pixelScale(screen);
        if (own >= scale || screenInDesktopPicture(primary->virtualGeometry(), screen->geometry(), scale) != area)
            continue;
        const QSize size(qRound(screen->geometry().width() * own), qRound(screen->geometry().height() * own));
        part = part.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        break;
    }
    return desktopBitmap(std::move(part), m_screen.depth());
}

Bitmap PortalDesktop::grabFrozen(const QRect &area, bool withPointer, std::vector<OutputPicture> &outputs)
{
    Bitmap bitmap = withPointer ? grabWithPointer(area) : grab(area);
    outputs = screenPictures(bitmap, area);
    return bitmap;
}

std::vector<OutputPicture> PortalDesktop::screenPictures(const Bitmap &picture, const QRect &area)
{
    QScreen *primary = QGuiApplication::primaryScreen();
    if (!primary)
        return {};
    std::vector<LaidOutScreen> screens;
    for (const QScreen *screen : QGuiApplication::screens())
        screens.push_back({screen->name(), screen->geometry(), PortalScreen::pixelScale(screen),
                           screen->devicePixelRatio()});
    std::vector<OutputPicture> outputs;
    for (const ScreenPart &part :
         screenPartsOfPicture(primary->virtualGeometry(), screens, PortalScreen::pictureScale(), area)) {
        if (!picture.pixels.rect().contains(part.onPicture))
            return {};
        Bitmap pixels;
        pixels.depth = picture.depth;
        pixels.pixels = picture.pixels.copy(part.onPicture);
        // A screen of lower scale than the picture's is enlarged in it.
        if (part.own != part.onPicture.size())
            pixels.pixels = pixelsOf(imageOf(pixels.pixels).scaled(part.own, Qt::IgnoreAspectRatio,
                                                                    Qt::SmoothTransformation));
        outputs.push_back({part.name, part.logical, std::move(pixels)});
    }
    return outputs;
}

ScreenPixels PortalDesktop::screenPixels()
{
    return PortalScreen::layout() == DesktopLayout::Physical ? ScreenPixels::Laid : ScreenPixels::Scaled;
}

QRect PortalDesktop::windowRect(quint32, WindowFrame)
{
    throw Failure(QStringLiteral("A window cannot be chosen by its id on Wayland"));
}

quint32 PortalDesktop::activeWindow()
{
    throw Failure(QStringLiteral("The active window cannot be told on Wayland"));
}

std::optional<QString> PortalDesktop::pointerProblem() const
{
    // KDE's portal has KWin draw the pointer into every picture.
    if (PortalScreen::onKwin())
        return std::nullopt;
    return QStringLiteral("The pointer cannot be included: the desktop portal does not picture it");
}

void PortalDesktop::drawPointer(Pixels &, QPoint)
{
    // Where the portal pictures the pointer it is in the picture already.
    if (const auto problem = pointerProblem())
        throw Failure(*problem);
}

std::optional<Bitmap> PortalDesktop::pickInteractively()
{
    // Only the portal can tell whether its desktop lets the user choose (GNOME's and
    // KDE's do; wlroots' refuses any interactive request).
    try {
        return desktopBitmap(m_screen.desktopPicture(true), m_screen.depth());
    } catch (const Failure &) {
        // A dialog nobody answered is said as such: the desktop does let the user choose.
        if (m_screen.lastResponse() == 2 && !m_screen.lastTimedOut())
            return std::nullopt;
        if (m_screen.lastResponse() == 1)
            throw Failure(QStringLiteral("The selection was cancelled; nothing was written"));
        throw;
    }
}
