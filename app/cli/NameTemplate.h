// File names with time fields in them, filled in when the capture is taken.
#pragma once

#include <QString>
#include <ctime>
#include <optional>

// name with its % fields filled in for the local time when, as strftime(3) fills them
// (%Y%m%d-%H%M%S, %% for a percent sign); a name without % comes back as it is. The name
// goes through the file system's own encoding, so bytes that are not UTF-8 stay as they
// were. Nothing when the filled-in name would be empty or longer than any path.
[[nodiscard]] std::optional<QString> expandNameTemplate(const QString &name, std::time_t when);
