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

QString paintbrushPathFor(const QString &windowsDir, const std::function<bool(const QString &path)> &exists)
{
#ifdef Q_OS_WIN
    Q_UNUSED(exists);
    return windowsDir + QStringLiteral("\\pbrush.exe");
#else
    // KDE's, then the ones GNOME and the lighter desktops ship.
    static const char *const editors[] = {"kolourpaint", "pinta", "gimp", "mtpaint", "drawing"};
    for (const char *editor : editors) {
        const QString path = windowsDir + QLatin1Char('/') + QLatin1String(editor);
        if (exists(path))
            return path;
    }
    return windowsDir + QLatin1Char('/') + QLatin1String(editors[0]);
#endif
}
