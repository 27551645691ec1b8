// Pictures of the crop dialogs, drawn at start: the hand pointing at the crop and the
// writing hand on the add-text button.
#pragma once

#include <QIcon>
#include <QPixmap>

// 32 x 32: a white hand pointing left, outlined in black, on a transparent background,
// drawn at ratio device pixels to the pixel.
[[nodiscard]] QPixmap pointingHand(qreal ratio);

// 16 x 16: a hand writing with a pencil on a sheet of paper, with a greyed image for
// the disabled state, at every usual screen scale.
[[nodiscard]] QIcon writingHandGlyph();
