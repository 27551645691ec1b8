// Writing a whole buffer to a file descriptor: the one loop every writer of the program uses.
#pragma once

#include <QtGlobal>

// Writes size bytes to a file descriptor, retrying after interruptions and partial
// writes. False when the descriptor stores fewer bytes than given.
[[nodiscard]] bool writeAll(int fd, const char *data, qint64 size);
