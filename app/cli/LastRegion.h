// The last rectangle chosen with -s, kept for --last-region with the monitor layout it was
// chosen on: a small text file under $XDG_STATE_HOME/glimmora/ (~/.local/state by default).
#pragma once

#include "core/Monitors.h"

#include <QByteArray>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <optional>
#include <variant>
#include <vector>

// The desktop's layout as a selection saw it: the whole picture and its monitors.
struct MonitorLayout {
    QRect whole;
    std::vector<Monitor> monitors;
};

bool operator==(const MonitorLayout &a, const MonitorLayout &b);

struct LastRegion {
    QRect rect; // on the whole desktop's picture
    MonitorLayout layout;
};

// The file's text, and the region read back from it (nothing when it is not one).
[[nodiscard]] QByteArray lastRegionText(const LastRegion &region);
[[nodiscard]] std::optional<LastRegion> parseLastRegion(const QByteArray &text);

// Where the file lives: $XDG_STATE_HOME/glimmora/last-region, where XDG_STATE_HOME is an
// absolute path, else ~/.local/state/glimmora/last-region.
[[nodiscard]] QString lastRegionPath(const QProcessEnvironment &environment);

// Keeps region at path, written whole or not at all; the folder is made if need be.
// Returns why it could not be kept.
[[nodiscard]] std::optional<QString> keepLastRegion(const QString &path, const LastRegion &region);

// The region kept at path when it was chosen on layout, or why it cannot be taken again.
[[nodiscard]] std::variant<QRect, QString> recallLastRegion(const QString &path, const MonitorLayout &layout);
