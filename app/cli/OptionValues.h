// The values of the command line's options, read from their text. Each gives nothing
// for a text that is not such a value.
#pragma once

#include "app/cli/CommandLine.h"

#include <QRect>
#include <QString>
#include <optional>

// A whole number from 1 to 100.
[[nodiscard]] std::optional<int> parseQuality(const QString &text);
// Plain decimal seconds, 0 or more.
[[nodiscard]] std::optional<double> parseDelay(const QString &text);
// WxH+X+Y with a width and height above 0, the far corner within int.
[[nodiscard]] std::optional<QRect> parseGeometry(const QString &text);
// "active", or an X window id in decimal or 0x hexadecimal, above 0 and within 32 bits.
[[nodiscard]] std::optional<WindowChoice> parseWindow(const QString &text);
