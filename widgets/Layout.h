// Helpers that build windows from their layout tables: fixed controls, fonts and colours.
#pragma once

#include "core/Colors.h"
#include "widgets/ProgramStyle.h"

#include <QRect>

class QGroupBox;
class QLabel;
class QWidget;

// Sets a control's font and its text colour.
void applyFont(QWidget *widget, const FontSpec &wanted);

// A control's text colour, as its caption shows it.
[[nodiscard]] TColor fontColor(const QWidget *widget);
// Sets the colour of a control's text: its label, caption and typed text alike.
void setFontColor(QWidget *widget, TColor color);

// Sets a widget's background colour.
void applyBackground(QWidget *widget, TColor color);

// Fixed controls of a layout table. Labels wrap their text and stand at the top left of
// their box; a font given replaces the one the control would take from its parent.
QLabel *addLabel(QWidget *parent, const char *name, const QRect &place, const char *text,
                 const FontSpec *font = nullptr);
QGroupBox *addGroup(QWidget *parent, const char *name, const QRect &place, const char *caption,
                    const FontSpec *font = nullptr);

// Screen's logical resolution in pixels per inch.
int screenPixelsPerInch();
