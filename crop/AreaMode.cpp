// Area mode: the band that follows the pointer and the cut it gives.
#include "crop/AreaMode.h"

#include "crop/CropGeometry.h"

void AreaMode::press(QPoint at)
{
    // A second button pressed during a drag starts a new band: the one drawn goes first.
    removeDrawnBand();
    m_selection.Dragging = true;
    m_selection.DownPoint = at;
    m_selection.SelRect = {at.x(), at.y(), at.x(), at.y()};
    invertBand();
}

void AreaMode::move(QPoint at)
{
    if (!m_selection.Dragging)
        return;
    invertBand();
    m_selection.SelRect.Right = at.x();
    m_selection.SelRect.Bottom = at.y();
    invertBand();
}

void AreaMode::release(QPoint at)
{
    // A release without a press leaves no band behind.
    removeDrawnBand();
    m_selection.Dragging = false;
    m_selection.UpPoint = at;
    OrderSelection();
    if (m_released)
        m_released();
}

void AreaMode::OrderSelection()
{
    m_selection.CropRect = orderedRect(m_selection.DownPoint, m_selection.UpPoint);
}

bool AreaMode::drawnBackwards() const { return ::drawnBackwards(m_selection.SelRect); }

Bitmap AreaMode::cut(int depth) const
{
    const QSize size = rectSize(m_selection.CropRect);
    Bitmap crop = makeBitmap(size.width(), size.height(), depth);
    if (const Bitmap *source = m_surface.frozenCopy())
        copyBlock(crop, *source, m_selection.CropRect);
    return crop;
}

void AreaMode::removeDrawnBand()
{
    if (m_selection.Dragging)
        invertBand();
}

QRect AreaMode::bandPixels() const { return ::bandPixels(m_selection.SelRect); }
