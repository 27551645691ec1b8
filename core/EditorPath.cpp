// Where the program looks for the image editor it hands pictures to.
#include "core/EditorPath.h"

#include <cstring>

namespace {

// The editors looked for: KDE's, then the ones GNOME and the lighter desktops ship.
constexpr char kSeparator = '/';
const char *const kEditors[] = {"kolourpaint", "pinta", "gimp", "mtpaint", "drawing"};

} // namespace

QString findEditorFolder(const DirectoryReader &reader)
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

QString editorPathIn(const QString &editorFolder, const std::function<bool(const QString &path)> &exists)
{
    for (const char *editor : kEditors) {
        const QString path = editorFolder + QLatin1Char(kSeparator) + QLatin1String(editor);
        if (exists(path))
            return path;
    }
    return editorFolder + QLatin1Char(kSeparator) + QLatin1String(kEditors[0]);
}
