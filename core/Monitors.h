// The monitors of a desktop and the choice of one of them (or of all) by number or name.
#pragma once

#include <QRect>
#include <QString>
#include <variant>
#include <vector>

// One monitor as the desktop lists it; its rectangle is in the pixels of the whole
// desktop's picture (the X root window, or the portal's picture on Wayland).
struct Monitor {
    QString name;
    QRect rect;
    bool primary = false;
};

// Which part of the desktop a capture takes.
struct MonitorChoice {
    enum class Kind { Primary, All, Number, Name };
    Kind kind = Kind::Primary;
    int number = 0; // for Number: the place in the desktop's own list, from 0; -1 for
                    // a number too large for int, whose digits are then in name
    QString name;   // for Name
};

// "primary", "all", a number from 0, or any other text as a monitor's name. Nothing for
// an empty text.
[[nodiscard]] std::variant<MonitorChoice, QString> parseMonitorChoice(const QString &text);

// The chosen part of the desktop whose picture is whole: a monitor's rectangle cut to the
// part of it that lies on the picture, or the whole picture for All. Primary falls back
// to the first monitor, and to the whole picture when the desktop lists none. The text
// says why nothing can be chosen.
[[nodiscard]] std::variant<QRect, QString> chooseMonitor(const std::vector<Monitor> &monitors, const QRect &whole,
                                                         const MonitorChoice &choice);

// How messages name the chosen part: "the primary monitor", "monitor 1", "monitor 'left'",
// "the whole screen".
[[nodiscard]] QString monitorLabel(const MonitorChoice &choice);
