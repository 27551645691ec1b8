// The program's string resources: short texts looked up by number when they are needed.
#pragma once

#include <QString>

// Ids of the catalogue's download addresses, one per entry from top to bottom.
inline constexpr unsigned kDownloadFirst = 101;

// The text of string resource id, or an empty string when there is none. The table is
// read at every call, as a resource would be.
[[nodiscard]] QString loadString(unsigned id, const QString &table = QStringLiteral(":/strings/strings.txt"));
