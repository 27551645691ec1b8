// A picture put on the Wayland clipboard through wl-copy, which stays in the background
// to serve it.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Why the clipboard cannot be reached through wl-copy (it is not installed), or nothing.
[[nodiscard]] std::optional<QString> wlCopyProblem();

// Hands png to wl-copy as image/png and returns once wl-copy has taken the clipboard:
// nothing then, or why not (wl-copy missing, failed).
[[nodiscard]] std::optional<QString> copyWithWlCopy(const QByteArray &png);
