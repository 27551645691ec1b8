// The real desktop services: starting programs, opening addresses, the system directory.
#include "platform/desktop/DesktopServices.h"

#include "core/Failure.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include <cstring>

namespace {

// Where the image editor is looked for.
constexpr char kSystemDirectory[] = "/usr/bin";

// Qt words a failed start as "<what failed>: <the system's reason>"; the user needs the reason.
QString startFailureReason(const QString &qtText)
{
    const qsizetype colon = qtText.lastIndexOf(QLatin1String(": "));
    return colon >= 0 ? qtText.mid(colon + 2) : qtText;
}

} // namespace

void DesktopPrograms::start(const QString &program, const QStringList &args)
{
    // No shell: the arguments reach the program exactly as given.
    QProcess process;
    process.setProgram(program);
    process.setArguments(args);
    process.setWorkingDirectory(QDir::currentPath());
    if (!process.startDetached())
        throw Failure(QStringLiteral("The image editor %1 could not be started: %2")
                          .arg(program, startFailureReason(process.errorString())));
}

void DesktopPrograms::openAddress(const QString &address)
{
    // Qt says on standard error only that it found no browser; the user is told here.
    if (!QDesktopServices::openUrl(QUrl(address, QUrl::TolerantMode)))
        throw Failure(QStringLiteral("No web browser could be started to open %1").arg(address));
}

bool DesktopPrograms::fileExists(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && info.isFile();
}

unsigned DesktopSystemDirectory::read(char *buffer, unsigned size)
{
    const unsigned length = sizeof kSystemDirectory - 1;
    if (length + 1 > size)
        return length + 1;
    std::memcpy(buffer, kSystemDirectory, length + 1);
    return length;
}
