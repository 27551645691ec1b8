// The picture file a desktop portal names: read and removed only when it was made for us.
#include "platform/portal/PortalFile.h"

#include "core/Failure.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

qint64 fileClockSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return qint64(now.tv_sec);
}

QImage takePortalFile(const QString &path, qint64 requestSecond)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ELOOP)
            throw notCaptured(QStringLiteral("the desktop's picture is not a regular file"));
        throw notCaptured(QStringLiteral("the desktop's picture cannot be read"));
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw notCaptured(QStringLiteral("the desktop's picture cannot be read"));
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        throw notCaptured(QStringLiteral("the desktop's picture is not a regular file"));
    if (qint64(info.st_mtim.tv_sec) < requestSecond)
        throw notCaptured(QStringLiteral("the desktop named a file that was not made for this capture"));
    QByteArray bytes = file.readAll();
    file.close();
    // The portal leaves its file for us to dispose of; the capture lives in memory only.
    // Removed only while the name still stands for the file read.
    struct stat now {};
    if (::lstat(name.constData(), &now) == 0 && now.st_dev == info.st_dev && now.st_ino == info.st_ino)
        ::unlink(name.constData());

    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    // The whole desktop can be larger than Qt decodes by default (two 8K monitors pass
    // 128 MiB): the limit is lifted for this picture, allowing 8 bytes a pixel.
    const QSize size = reader.size();
    const int usualLimit = QImageReader::allocationLimit();
    const qint64 needed = size.isValid() ? qint64(size.width()) * size.height() * 8 / (1024 * 1024) + 1 : 0;
    if (needed > usualLimit)
        QImageReader::setAllocationLimit(int(qMin<qint64>(needed, std::numeric_limits<int>::max())));
    QImage picture = reader.read();
    QImageReader::setAllocationLimit(usualLimit);
    if (picture.isNull())
        throw notCaptured(QStringLiteral("the desktop's picture cannot be read"));
    return picture;
}

void removePortalFile(const QString &path, qint64 requestSecond)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::lstat(name.constData(), &info) == 0 && S_ISREG(info.st_mode) && qint64(info.st_mtim.tv_sec) >= requestSecond)
        ::unlink(name.constData());
}
