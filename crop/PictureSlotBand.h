// Area mode's surface on a picture slot: the slot's picture is the frozen copy, and
// bands are its focus rectangles.
#pragma once

#include "crop/AreaMode.h"
#include "widgets/PictureSlot.h"

class PictureSlotBand final : public BandSurface {
public:
    explicit PictureSlotBand(PictureSlot &slot) : m_slot(slot) {}

    void invertBand(const QRect &pixels) override { m_slot.drawFocusRect(pixels); }
    const Bitmap *frozenCopy() const override { return m_slot.bitmap(); }

private:
    PictureSlot &m_slot;
};
