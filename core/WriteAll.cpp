// Writing a whole buffer to a file descriptor.
#include "core/WriteAll.h"

#include <cerrno>
#include <unistd.h>

// Steps past whatever each write() took until nothing is left: of 10 bytes, a first write of 4
// leaves 6 to send from data + 4.
bool writeAll(int fd, const char *data, qint64 size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (written == 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}
