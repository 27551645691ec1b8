// A picture put on the X clipboard by a process that stays in the background to serve
// it, as xclip does, until another program takes the clipboard or the desktop's
// clipboard manager keeps a copy.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Offers png as image/png on the CLIPBOARD selection of the X server displayName from a
// process of its own, and returns once that process owns the clipboard: nothing then, or
// why it could not. Pictures of any size are handed over, large ones in parts (INCR).
[[nodiscard]] std::optional<QString> serveClipboardInBackground(const QByteArray &displayName, const QByteArray &png);
