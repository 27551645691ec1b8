// Area mode: the band that follows the pointer and the cut it gives.
#include "crop/AreaMode.h"

#include "crop/CropGeometry.h"

void AreaMode::press(QPoint at)
{
    AreaSelection &s = m_selection;
    // A second button pressed during a drag starts a new band: the one drawn goes first.
    if (s.Dragging)
        invertBand();
    s.Dragging = true;
    s.DownPoint = at;
    s.SelRect = {at.x(), at.y(), at.x(), at.y()};
    invertBand();
}

void AreaMode::move(QPoint at)
{
    AreaSelection &s = m_selection;
    if (!s.Dragging)
        return;
    invertBand();
    s.SelRect.Right = at.x();
    s.SelRect.Bottom = at.y();
    invertBand();
}

void AreaMode::release(QPoint at)
{
    AreaSelection &s = m_selection;
    // Only a band that was drawn is removed: a release without a press leaves none behind.
    if (s.Dragging)
        invertBand();
    s.Dragging = false;
    s.UpPoint = at;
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

QRect AreaMode::bandPixels() const { return ::bandPixels(m_selection.SelRect); }
