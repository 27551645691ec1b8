// The program's look: the style every window is drawn in, and its fonts, asked for by the
// designed faces' names and given the nearest installed ones.
#pragma once

#include "core/Colors.h"

#include <QFont>

class QAbstractButton;

// A font as a layout table gives it: the designed face, its size and its colour.
struct FontSpec {
    const char *family = "MS Sans Serif";
    int pixelHeight = 11; // character height, without internal leading
    bool bold = false;
    bool italic = false;
    TColor color = clBlack;
};

// Draws every window in the classic style, whose group frames and 3-D buttons this grey
// layout is made for.
void useProgramStyle();

// A font asked for by name; fontconfig supplies the nearest installed face.
QFont makeFont(const FontSpec &wanted);

// Narrows the face of a button's caption, keeping its character height, just as far as
// the caption needs to fit the room its fixed box leaves it: the faces that stand in for
// the designed one run wider than it in places.
void fitCaption(QAbstractButton *button);
