// The whole Wayland desktop for the command line, as the desktop portal pictures it: the
// outputs placed on that picture, any part of it, and the desktop's own dialog for a
// window or an area where it has one.
#pragma once

#include "platform/Desktop.h"
#include "platform/portal/PortalScreen.h"

class PortalDesktop final : public Desktop {
public:
    QRect wholeRect() override;
    std::vector<Monitor> monitors() override;
    Bitmap grab(const QRect &area) override;
    Bitmap grabFrozen(const QRect &area, bool withPointer, std::vector<OutputPicture> &outputs) override;
    QRect windowRect(quint32 window, WindowFrame frame) override;
    quint32 activeWindow() override;
    void drawPointer(Pixels &picture, QPoint origin) override;
    std::optional<QString> pointerProblem() const override;
    bool keepsWindowsToItself() const override { return true; }
    ScreenPixels screenPixels() override;
    std::optional<Bitmap> pickInteractively() override;

    // Where picture (of area) spans screens that draw at scales of their own, each one's
    // part of it at that screen's own pixels, for the frozen copy to show each screen 1:1;
    // nothing elsewhere.
    static std::vector<OutputPicture> screenPictures(const Bitmap &picture, const QRect &area);

private:
    PortalScreen m_screen;
};
