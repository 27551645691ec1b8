// Helpers that build windows from their layout tables: fixed controls, fonts and colours.
#include "widgets/Layout.h"

#include "widgets/WindowTable.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <QScreen>
#include <QWidget>

// Sets fonts and colours on widgets and builds labels and group boxes from layout table entries.
// Colours are changed on a copy of the widget's palette that is then set back, so roles not named
// here keep their values. addLabel and addGroup create the control first and then pass it through
// withFont, which leaves the font alone when given none.
void applyFont(QWidget *widget, const FontSpec &wanted)
{
    widget->setFont(makeFont(wanted));
    setFontColor(widget, wanted.color);
}

TColor fontColor(const QWidget *widget)
{
    // Any of the three roles setFontColor writes would do here, as it gives them one colour.
    const QColor c = widget->palette().color(QPalette::ButtonText);
    return RGB(c.red(), c.green(), c.blue());
}

void setFontColor(QWidget *widget, TColor color)
{
    QPalette pal = widget->palette();
    const QColor c = toQColor(color);
    pal.setColor(QPalette::WindowText, c);
    pal.setColor(QPalette::ButtonText, c);
    pal.setColor(QPalette::Text, c);
    widget->setPalette(pal);
}

void applyBackground(QWidget *widget, TColor color)
{
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, toQColor(color));
    widget->setPalette(pal);
    // Without this a child widget lets its parent show through and the Window colour is not
    // painted.
    widget->setAutoFillBackground(true);
}

namespace {

template <class Control>
Control *withFont(Control *control, const FontSpec *font)
{
    if (font)
        applyFont(control, *font);
    return control;
}

} // namespace

QLabel *addLabel(QWidget *parent, const char *name, const QRect &place, const char *text,
                 const FontSpec *font)
{
    return withFont(makeTableControl<QLabel>(parent, name, place, text), font);
}

QGroupBox *addGroup(QWidget *parent, const char *name, const QRect &place, const char *caption,
                    const FontSpec *font)
{
    return withFont(makeTableControl<QGroupBox>(parent, name, place, caption), font);
}

int screenPixelsPerInch()
{
    return qRound(QGuiApplication::primaryScreen()->logicalDotsPerInch());
}
