// Area mode: a band dragged over a frozen copy of the screen, and the cut it gives.
//
// Give an AreaMode the surface it draws on (a BandSurface: the frozen copy and a way to
// draw a band by inversion, such as PictureSlotBand over a picture slot) and what to do
// once a band is released, then forward the surface's press, move and release points to
// it, in the surface's device pixels. While a button is held the band follows the pointer;
// a release removes the band, orders the press and release points into cropRect() and
// calls back. There, drawnBackwards() says whether the band's last move lay to the left of
// or above the press point, for a caller that accepts only bands drawn from the upper
// left, and cut() gives cropRect()'s pixels of the frozen copy in a new bitmap of the
// depth asked for. Nothing here needs a window: the main window and any other selection
// window use it alike.
#pragma once

#include "core/Bitmap.h"
#include "crop/AreaSelection.h"

#include <QPoint>
#include <QRect>
#include <functional>
#include <utility>

// What area mode draws on: a frozen picture, with bands inverted over it.
class BandSurface {
public:
    virtual ~BandSurface() = default;
    // Inverts the band's pixels; inverting the same rectangle again removes it.
    virtual void invertBand(const QRect &pixels) = 0;
    // The frozen copy the cut is taken from, or nullptr when there is none.
    virtual const Bitmap *frozenCopy() const = 0;
};

class AreaMode {
public:
    AreaMode(BandSurface &surface, std::function<void()> released)
        : m_surface(surface), m_released(std::move(released))
    {
    }

    void press(QPoint at);
    void move(QPoint at);
    // Ends the drag and calls back with cropRect() set.
    void release(QPoint at);
    // Sets cropRect() from the press and release points.
    void orderSelection();
    // Forgets a drag in progress without drawing (the surface is shown afresh).
    void reset() { m_selection.dragging = false; }

    // True when the band was dragged to the left of or above its press point.
    [[nodiscard]] bool drawnBackwards() const;
    // The press and release points in order, Right and Bottom exclusive.
    [[nodiscard]] const TRect &cropRect() const { return m_selection.cropRect; }
    // cropRect()'s pixels of the frozen copy, in a new bitmap of the given depth.
    [[nodiscard]] Bitmap cut(int depth) const;

    const AreaSelection &selection() const { return m_selection; }

private:
    void invertBand() { m_surface.invertBand(bandPixels()); }
    // Removes the band while one is drawn, that is while a button is held.
    void removeDrawnBand();
    QRect bandPixels() const;

    BandSurface &m_surface;
    std::function<void()> m_released;
    AreaSelection m_selection;
};
