// Area mode: the band that follows the pointer and the cut it gives.
#include "crop/AreaMode.h"

#include "core/BitmapCut.h"
#include "crop/CropGeometry.h"

void AreaMode::press(QPoint at)
{
    // A second button pressed during a drag starts a new band: the one drawn goes first.
    removeDrawnBand();
    m_selection.dragging = true;
    m_selection.pressPoint = at;
    m_selection.band = {at.x(), at.y(), at.x(), at.y()};
    invertBand();
}

void AreaMode::move(QPoint at)
{
    if (!m_selection.dragging)
        return;
    invertBand();
    m_selection.band.Right = at.x();
    m_selection.band.Bottom = at.y();
    invertBand();
}

void AreaMode::release(QPoint at)
{
    // A release without a press leaves no band behind.
    removeDrawnBand();
    m_selection.dragging = false;
    m_selection.releasePoint = at;
    orderSelection();
    if (m_released)
        m_released();
}

void AreaMode::orderSelection()
{
    m_selection.cropRect = orderedRect(m_selection.pressPoint, m_selection.releasePoint);
}

bool AreaMode::drawnBackwards() const { return ::drawnBackwards(m_selection.band); }

Bitmap AreaMode::cut(int depth) const
{
    const TRect &r = m_selection.cropRect;
    const QSize size = rectSize(r);
    if (const Bitmap *source = m_surface.frozenCopy())
        return cutOut(*source, QRect(QPoint(r.Left, r.Top), size), depth);
    return makeBitmap(size.width(), size.height(), depth);
}

void AreaMode::removeDrawnBand()
{
    if (m_selection.dragging)
        invertBand();
}

QRect AreaMode::bandPixels() const { return ::bandPixels(m_selection.band); }
