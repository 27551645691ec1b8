// What the program is asked to do on its command line, read from the arguments alone.
#pragma once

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

struct CaptureRequest {
    QString output;                // a file, an existing folder, or "-" for standard output
    int quality = 75;              // JPEG quality, 1 to 100
    double delaySeconds = 0;       // before the capture
    std::optional<QRect> geometry; // a part of the primary screen, in its own pixels
};

struct CommandLine {
    enum class Action { Capture, Help, Version, UsageError };
    Action action = Action::UsageError;
    CaptureRequest capture;
    QString error; // for UsageError, without the program's name
};

// Reads the arguments that follow the program's name, left to right: the first of a
// usage error, -h or -v decides. Values follow their option as the next argument, or
// joined to it (-q90, --quality=90). An option given twice keeps its last value.
[[nodiscard]] CommandLine parseCommandLine(const QStringList &arguments);

enum class OutputFormat { Png, Jpeg, Bmp };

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

// The name of the attempt-th candidate file in a folder for a capture taken at time:
// glimmora-YYYYMMDD-HHMMSS.png, then glimmora-YYYYMMDD-HHMMSS-1.png and so on.
[[nodiscard]] QString folderFileName(const QDateTime &time, int attempt);

// Why a rectangle cannot be captured from a screen of the given size, or nothing.
[[nodiscard]] std::optional<QString> geometryProblem(const QRect &geometry, QSize screen);

// The rectangle written as WxH+X+Y.
[[nodiscard]] QString geometryText(const QRect &geometry);

// What -h and -v print.
[[nodiscard]] QString usageText();
[[nodiscard]] QString versionText();
