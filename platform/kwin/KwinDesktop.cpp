// The whole desktop for the command line on KWin, through its own screenshot interface.
#include "platform/kwin/KwinDesktop.h"

#include "platform/kwin/XwaylandWindows.h"

#include "core/Failure.h"
#include "platform/portal/DesktopBitmap.h"
#include "platform/portal/DesktopPicture.h"
#include "platform/portal/PortalScreen.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

int screenDepth()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    return screen && screen->depth() == 32 ? 32 : 24;
}

Failure smallerPicture()
{
    return notCaptured(QStringLiteral("KWin's picture is smaller than the screen"));
}

} // namespace

QImage KwinDesktop::fromKwin(const QRect &area, bool pointer)
{
    // The screens are laid out on the picture as the portal lays them out: at the scale
    // of the sharpest one.
    QScreen *primary = QGuiApplication::primaryScreen();
    const double scale = PortalScreen::pictureScale();
    const QList<QScreen *> screens = primary ? QGuiApplication::screens() : QList<QScreen *>();
    for (QScreen *screen : screens) {
        const QRect onPicture = screenInDesktopPicture(primary->virtualGeometry(), screen->geometry(), scale);
        if (!onPicture.contains(area))
            continue;
        const bool ownScale = qFuzzyCompare(PortalScreen::pixelScale(screen), scale);
        // A screen of lower scale than the picture's comes whole at its own scale; a
        // part of it is cut from the workspace's picture, as the portal's is.
        if (!ownScale && area != onPicture)
            break;
        QImage shot = m_kwin.screen(screen->name(), pointer);
        if (!ownScale)
            return shot;
        const QRect part = area.translated(-onPicture.topLeft());
        if (!shot.rect().contains(part))
            throw smallerPicture();
        return part == shot.rect() ? shot : shot.copy(part);
    }
    QImage shot = m_kwin.workspace(pointer);
    if (!shot.rect().contains(area))
        throw smallerPicture();
    return area == shot.rect() ? shot : shot.copy(area);
}

Bitmap KwinDesktop::take(const QRect &area, bool pointer)
{
    if (!m_refused) {
        try {
            return desktopBitmap(fromKwin(area, pointer), screenDepth());
        } catch (const KwinRefused &) {
            m_refused = true;
        }
    }
    return pointer ? m_portal.grabWithPointer(area) : m_portal.grab(area);
}

QImage KwinDesktop::xWindow(quint32 window, bool frame, bool pointer)
{
    if (std::optional<QImage> shot = m_kwin.window(window, frame, pointer))
        return std::move(*shot);
    const std::optional<quint32> managed = managedXWindowOf(window);
    if (managed && *managed != window)
        if (std::optional<QImage> shot = m_kwin.window(*managed, frame, pointer))
            return std::move(*shot);
    throw Failure(QStringLiteral("There is no window 0x%1").arg(window, 0, 16));
}

std::optional<Bitmap> KwinDesktop::grabOwnWindow(std::optional<quint32> window, WindowFrame frame, bool pointer)
{
    if (m_refused)
        return std::nullopt;
    const bool withFrame = frame == WindowFrame::Included;
    try {
        QImage shot = window ? xWindow(*window, withFrame, pointer) : m_kwin.activeWindow(withFrame, pointer);
        return desktopBitmap(std::move(shot), screenDepth());
    } catch (const KwinRefused &) {
        m_refused = true;
        return std::nullopt;
    }
}

std::optional<QString> KwinDesktop::pointerProblem() const
{
    // KWin draws the pointer when asked; KDE's portal always does.
    return m_refused ? m_portal.pointerProblem() : std::nullopt;
}
