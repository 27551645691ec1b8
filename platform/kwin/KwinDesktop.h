// The whole desktop for the command line on KWin, where this program's desktop file lets
// it use KWin's own screenshot interface: the screens and windows as KWin draws them,
// without a dialog, the pointer only when asked. Where KWin refuses after all, the desktop
// portal takes over for the rest of the run.
#pragma once

#include "platform/Desktop.h"
#include "platform/kwin/KwinScreenshot.h"
#include "platform/portal/PortalDesktop.h"

class KwinDesktop final : public Desktop {
public:
    QRect wholeRect() override { return m_portal.wholeRect(); }
    std::vector<Monitor> monitors() override { return m_portal.monitors(); }
    Bitmap grab(const QRect &area) override { return take(area, false); }
    Bitmap grabWithPointer(const QRect &area) override { return take(area, true); }
    Bitmap grabFrozen(const QRect &area, bool withPointer, std::vector<OutputPicture> &outputs) override
    {
        Bitmap bitmap = take(area, withPointer);
        outputs = PortalDesktop::screenPictures(bitmap, area);
        return bitmap;
    }
    QRect windowRect(quint32 window, WindowFrame frame) override { return m_portal.windowRect(window, frame); }
    quint32 activeWindow() override { return m_portal.activeWindow(); }
    std::optional<Bitmap> grabOwnWindow(std::optional<quint32> window, WindowFrame frame, bool pointer) override;
    void drawPointer(Pixels &picture, QPoint origin) override { m_portal.drawPointer(picture, origin); }
    std::optional<QString> pointerProblem() const override;
    bool keepsWindowsToItself() const override { return true; }
    std::optional<Bitmap> pickInteractively() override { return m_portal.pickInteractively(); }

private:
    // area of the picture, from KWin or, once it has refused, from the portal.
    Bitmap take(const QRect &area, bool pointer);
    // area of the picture from KWin: of the one screen it lies on where it lies on one,
    // of the whole workspace otherwise.
    QImage fromKwin(const QRect &area, bool pointer);
    // An X window of XWayland's by its id, or by the id of a window inside it or around
    // it, which KWin does not know, as the X server tells which window it belongs to.
    // Throws Failure when there is no such window.
    QImage xWindow(quint32 window, bool frame, bool pointer);

    KwinScreenshot m_kwin;
    PortalDesktop m_portal;
    bool m_refused = false;
};
