// The whole X11 desktop for the command line: RandR's monitors, the root window's pixels,
// windows placed through their frames and the pointer's image from XFixes.
#pragma once

#include "platform/Desktop.h"
#include "platform/x11/X11Screen.h"

#include <memory>

class X11Desktop final : public Desktop {
public:
    // Reads through screen's connection.
    explicit X11Desktop(std::unique_ptr<X11Screen> screen);
    ~X11Desktop() override;

    QRect wholeRect() override;
    std::vector<Monitor> monitors() override;
    Bitmap grab(const QRect &area) override;
    Bitmap grabInBands(const QRect &area, const RowsArrived &arrived) override;
    bool readsInBands() const override { return true; }
    bool readRgb32InBands(const QRect &area, const BandRows &band) override;
    QRect windowRect(quint32 window, WindowFrame frame) override;
    std::vector<QRect> windowsTopFirst(WindowFrame frame) override;
    quint32 activeWindow() override;
    void drawPointer(Pixels &picture, QPoint origin) override;
    std::optional<QString> pointerProblem() const override { return std::nullopt; }
    // Windows and areas are chosen by the program itself on X11.
    bool keepsWindowsToItself() const override { return false; }
    std::optional<Bitmap> pickInteractively() override { return std::nullopt; }

private:
    Bitmap unfilledCapture(const QRect &area);
    quint32 topLevelOf(quint32 window);
    QRect withFrameExtents(quint32 window, const QRect &rect);
    // The windows the manager lists in _NET_CLIENT_LIST_STACKING, bottom first; none
    // without a manager.
    std::vector<quint32> clientsStacked();
    // Where each of windows (bottom first) shows, the top-most first: with their border
    // and frame extents, or their own area alone.
    std::vector<QRect> shownTopFirst(const std::vector<quint32> &windows, WindowFrame frame);
    std::unique_ptr<X11Screen> m_screen;
};
