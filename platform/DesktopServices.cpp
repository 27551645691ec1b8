// The real desktop services: starting programs, opening addresses, the system directory.
#include "platform/DesktopServices.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include <cstring>

void DesktopPrograms::start(const QString &program, const QStringList &args)
{
    // No shell: the arguments reach the program exactly as given.
    QProcess::startDetached(program, args, QDir::currentPath());
}

void DesktopPrograms::openAddress(const QString &address)
{
    QDesktopServices::openUrl(QUrl(address, QUrl::TolerantMode));
}

bool DesktopPrograms::fileExists(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && info.isFile();
}

unsigned DesktopSystemDirectory::read(char *buffer, unsigned size)
{
#ifdef Q_OS_WIN
    const char *dir = "C:\\Windows";
#else
    const char *dir = "/usr/bin";
#endif
    const unsigned length = unsigned(std::strlen(dir));
    if (length + 1 > size)
        return length + 1;
    std::memcpy(buffer, dir, length + 1);
    return length;
}
