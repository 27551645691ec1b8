// One output's own picture of a part of a desktop whose outputs each have a scale of their
// own (a Wayland compositor's logical layout): where the part lies on the layout and the
// output's device pixels of it, as the output itself shows them.
#pragma once

#include "core/Bitmap.h"

#include <QRect>
#include <QString>

struct OutputPicture {
    QString name;  // the output's, as the compositor names it
    QRect logical; // on the layout, in the desktop's rectangles (logical pixels)
    Bitmap pixels; // upright, at the output's own scale
};
