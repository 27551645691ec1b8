// Whether the program can show its windows at all, asked before Qt is started: without a
// display, or on one no window can be drawn on, Qt would abort or leave a dead window.
#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <optional>

// What start-up found out about the display it is to use.
struct DisplayFacts {
    QString qtPlatform;     // QT_QPA_PLATFORM, empty for Qt's own choice
    QString x11Display;     // DISPLAY
    QString waylandDisplay; // WAYLAND_DISPLAY
    bool x11Opened = false; // the X server took our connection
    QString x11Refusal;     // what a refusing server said, if anything
    int visualClass = -1;   // of the root window's visual (X11 numbering: 4 TrueColor, 5 DirectColor)
    int visualDepth = 0;
};

// The one wording, for the window and the command line alike, of a display that could
// not be opened: "cannot open display :1", then the reason when one is known.
[[nodiscard]] QString cannotOpenDisplayText(const QString &display, const QString &reason);

// The one line to print when no window can be shown, or nothing when start-up may go on.
[[nodiscard]] std::optional<QString> displayProblem(const DisplayFacts &facts);

// Opens the X display named in environment (if any) and reads its root visual.
[[nodiscard]] DisplayFacts probeDisplay(const QProcessEnvironment &environment);

// For main(): prints the problem on stderr and returns false when no window can be shown.
[[nodiscard]] bool displayCanShowWindows(
    const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());
