// Where the program looks for the image editor it hands pictures to.
#include "core/WindowsDir.h"

#include <cstring>

QString findWindowsDir(const DirectoryReader &reader)
{
    char buffer[256];
    std::memset(buffer, 0, sizeof buffer);
    buffer[0] = ' ';
    // A directory longer than the limit is reported as success with the size needed;
    // the buffer then stays as it was, a single space.
    const unsigned result = reader(buffer, 200);
    if (result == 0)
        return QStringLiteral("c:\\windows");
    buffer[sizeof buffer - 1] = '\0';
    return QString::fromLocal8Bit(buffer);
}

QString paintbrushPathFor(const QString &windowsDir)
{
#ifdef Q_OS_WIN
    return windowsDir + QStringLiteral("\\pbrush.exe");
#else
    return windowsDir + QStringLiteral("/kolourpaint");
#endif
}
