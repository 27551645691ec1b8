// What the program is asked to do on its command line, read from the arguments alone.
#pragma once

#include "core/Monitors.h"
#include "platform/Desktop.h"

#include <QDateTime>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

// The exit statuses of a command-line run.
constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1; // display, capture, rectangle or file
constexpr int kExitUsage = 2;

// One window of the desktop: an X window id, or the one the window manager calls active.
struct WindowChoice {
    enum class Kind { Id, Active };
    Kind kind = Kind::Id;
    quint32 id = 0;
};

struct CaptureRequest {
    QString output;                // a file, an existing folder, "-" for standard output,
                                   // or empty for the clipboard alone; may hold % fields
    int quality = 75;              // JPEG quality, 1 to 100
    bool qualityGiven = false;     // WebP is lossy only when a quality is given
    double delaySeconds = 0;       // before the capture
    std::optional<QRect> geometry; // a part of the chosen monitor, in its own pixels
    MonitorChoice monitor;
    std::optional<WindowChoice> window;
    // With -w, and for a window picked in -s: its frame or its own area (--no-frame).
    WindowFrame windowFrame = WindowFrame::Included;
    bool select = false;           // the user drags the rectangle on a frozen copy
    bool adjust = false;           // the selection's band stays to be adjusted
    bool lastRegion = false;       // the last selection's rectangle again
    bool pointer = false;          // the mouse pointer drawn into the capture
    bool clipboard = false;        // the capture also goes to the clipboard
};

struct CommandLine {
    enum class Action { Capture, Help, Version, UsageError };
    Action action = Action::UsageError;
    CaptureRequest capture;
    QString error; // for UsageError, without the program's name
};

// Reads the arguments that follow the program's name, left to right: the first of a
// usage error, -h or -v decides. Values follow their option as the next argument, or
// joined to it (-q90, --quality=90); short options may be bundled (-pc, -cd 2). An
// option given twice keeps its last value, but the output is named once: by -o or as
// the one argument that is not an option.
[[nodiscard]] CommandLine parseCommandLine(const QStringList &arguments);

enum class OutputFormat { Png, Jpeg, Bmp, Webp, Ppm };

// Where and how a capture is written.
struct OutputTarget {
    enum class Kind { StandardOutput, File, Folder };
    Kind kind = Kind::File;
    QString path;
    OutputFormat format = OutputFormat::Png;
};

// The target that -o names; isFolder tells whether the name is an existing folder.
// A file name without one of the known extensions is a usage error (its text).
[[nodiscard]] std::variant<OutputTarget, QString> outputTarget(const QString &output, bool isFolder);

// What to say when -q was given for a format it does not change (format nothing: the
// clipboard's PNG alone), or nothing.
[[nodiscard]] std::optional<QString> qualityNotice(const CaptureRequest &request, std::optional<OutputFormat> format);

// The name of the attempt-th candidate file in a folder for a capture taken at time:
// glimmora-YYYYMMDD-HHMMSS.png, then glimmora-YYYYMMDD-HHMMSS-1.png and so on.
[[nodiscard]] QString folderFileName(const QDateTime &time, int attempt);

// Why a rectangle cannot be captured from a screen of the given size, or nothing; where
// names the screen in the message.
[[nodiscard]] std::optional<QString> geometryProblem(const QRect &geometry, QSize screen,
                                                     const QString &where = QStringLiteral("the primary monitor"));

// The rectangle written as WxH+X+Y.
[[nodiscard]] QString geometryText(const QRect &geometry);

// What -h and -v print.
[[nodiscard]] QString usageText();
[[nodiscard]] QString versionText();
