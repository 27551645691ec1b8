// Writing a picture slot's graphic to a file in the graphic's own format.
#pragma once

#include "core/Graphic.h"

#include <QString>
#include <optional>

// A bitmap becomes a bitmap file, JPEG data its encoded bytes unchanged, whatever the
// name's extension says; without a graphic nothing is written. Returns the failure text.
[[nodiscard]] std::optional<QString> writeGraphicFile(const Graphic &graphic, const QString &path);
