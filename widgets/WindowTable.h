// A window's layout table: one row per control (the member it is kept in, its name, its
// place on its parent, its text) and the one builder that makes the controls from it.
#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <cstddef>
#include <type_traits>
#include <variant>

class GlyphButton;
class QLabel;
class QWidget;

// One control of Window (a window's struct of controls). What a window's table needs
// beyond the four columns (a group it lies in, a hint, a handler, a font) goes in more. A
// control nobody reads after it is made (a fixed text) has no member.
template <class Window, class Control, class More = std::monostate>
struct TableRow {
    Control *Window::*member;
    const char *name;
    QRect place;
    const char *text;
    More more{};
};

// A control on parent named name, at place, showing text: a group box with text as its
// caption, a button, a radio button, a memo holding text; a label word-wrapped at the top
// left of its box; a glyph button without its glyph yet.
template <class Control>
Control *makeTableControl(QWidget *parent, const char *name, const QRect &place, const char *text)
{
    auto *control = new Control(QString::fromLatin1(text), parent);
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(place);
    return control;
}
template <>
QLabel *makeTableControl<QLabel>(QWidget *parent, const char *name, const QRect &place, const char *text);
template <>
GlyphButton *makeTableControl<GlyphButton>(QWidget *parent, const char *name, const QRect &place,
                                           const char *text);

// Makes the rows' controls in table order, each on the parent that parentOf names (a
// widget, or a function of the row), keeps each in its member and hands it with its row
// to finish for what the window adds (font, hint, handler).
template <class Window, class Control, class More, std::size_t N, class ParentOf, class Finish>
void buildTable(Window &window, const TableRow<Window, Control, More> (&rows)[N], ParentOf parentOf,
                Finish finish)
{
    for (const TableRow<Window, Control, More> &row : rows) {
        QWidget *parent;
        if constexpr (std::is_invocable_v<ParentOf, const TableRow<Window, Control, More> &>)
            parent = parentOf(row);
        else
            parent = parentOf;
        Control *control = makeTableControl<Control>(parent, row.name, row.place, row.text);
        if (row.member)
            window.*row.member = control;
        finish(control, row);
    }
}

template <class Window, class Control, class More, std::size_t N, class ParentOf>
void buildTable(Window &window, const TableRow<Window, Control, More> (&rows)[N], ParentOf parentOf)
{
    buildTable(window, rows, parentOf, [](Control *, const TableRow<Window, Control, More> &) {});
}
