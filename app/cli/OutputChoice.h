// Where the command line writes its capture: the name's time fields filled in, a folder
// told from a file, standard output refused when it is a terminal.
#pragma once

#include "app/cli/CommandLine.h"

#include <ctime>
#include <optional>
#include <variant>

// The target the request's output names for a capture taken at when; nothing when the
// capture goes to the clipboard alone. The text is a usage error.
[[nodiscard]] std::variant<std::optional<OutputTarget>, QString> chooseOutput(const CaptureRequest &request,
                                                                              std::time_t when);
