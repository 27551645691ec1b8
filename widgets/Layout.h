// Helpers that build windows from their layout tables: places, fonts, colours.
#pragma once

#include "core/Colors.h"

#include <QFont>
#include <QPoint>
#include <QSize>
#include <QString>
#include <optional>

class QAbstractButton;
class QWidget;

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

// Sets a control's font and its text colour.
void applyFont(QWidget *widget, const FontSpec &wanted);

// Sets a widget's background colour.
void applyBackground(QWidget *widget, TColor color);

// Sets a window's outer size (frame included) as far as the frame is known.
void setOuterSize(QWidget *window, int width, int height);

// Centres a window on the primary screen, never above or left of its origin.
void centreOnScreen(QWidget *window);

// Places a top-level window with its outer top-left corner at x, y of the screen.
void placeOnScreen(QWidget *window, int x, int y);

// Gives a window its outer size and its place when it is first shown: centred on the
// screen, or with its outer top-left corner at *at. A window manager's frame is only known
// once the window is on the screen, so both are applied again when it has arrived.
void placeWhenFirstShown(QWidget *window, QSize outer, std::optional<QPoint> at = std::nullopt);

// Screen's logical resolution in pixels per inch.
int screenPixelsPerInch();
