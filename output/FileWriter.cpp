// Writes a file whole or not at all: new file beside the target, renamed over it at the end,
// and the folder synced.
#include "output/FileWriter.h"

#include "core/FileName.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 kBufferSize = 256 * 1024;
// Bytes written between two requests to start writing them back to the disk.
constexpr qint64 kWritebackBytes = 1024 * 1024;

// A name beside the target that no other writer uses: hidden, with a random tail, and
// short whatever the target's length, so any name the file system takes can be saved.
QByteArray newNameBeside(const QString &path)
{
    const QString name = QStringLiteral("%1/.glimmora-%2.part")
                             .arg(QFileInfo(path).path())
                             .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
    return encodeFileName(name);
}

// Gives the new file the target name only if that name is free, in one step; on file
// systems that cannot do that, a hard link does the same. errno tells why it failed.
bool moveWithoutReplacing(const QByteArray &from, const QByteArray &to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    if (::link(from.constData(), to.constData()) != 0)
        return false;
    ::unlink(from.constData());
    return true;
}

// Syncs the folder that holds path, so that a rename done in it is on disk as well. File
// systems that cannot sync a folder (EINVAL) have nothing to sync.
bool syncFolderOf(const QString &path)
{
    const QByteArray folder = encodeFileName(QFileInfo(path).path());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
    ::close(fd);
    return synced;
}

// The permissions a new file gets are 0666 less the umask; it is read where the system
// shows it, since setting it to read it back would race with other threads.
mode_t currentUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mode_t(mask & 0777);
            }
        }
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

} // namespace

QString cannotCreateText(const QString &path)
{
    return QStringLiteral("Cannot create file %1").arg(path);
}

QString systemErrorText(int error)
{
    char buffer[256];
    return QString::fromLocal8Bit(::strerror_r(error, buffer, sizeof buffer));
}

AtomicFile::AtomicFile(QString path) : m_path(std::move(path)) {}

AtomicFile::~AtomicFile()
{
    discard();
}

// What held the target name, and the folder it is in, before anything was written.
struct AtomicFile::Seen {
    bool exists = false;
    struct stat file {};
    struct stat folder {};
};

std::optional<QString> AtomicFile::open()
{
    Seen seen;
    if (auto refused = lookAtTarget(seen))
        return refused;
    if (auto refused = createNewFile())
        return refused;
    takeOverOwnership(seen);
    m_buffer.reserve(kBufferSize);
    return std::nullopt;
}

std::optional<QString> AtomicFile::lookAtTarget(Seen &seen)
{
    const QFileInfo info(m_path);
    if (m_path.isEmpty() || info.fileName().isEmpty())
        return refuse(ENOENT);
    const QByteArray target = encodeFileName(m_path);
    const struct stat &existing = seen.file;
    seen.exists = ::lstat(target.constData(), &seen.file) == 0;
    const bool exists = seen.exists;
    // A name that cannot even be looked at (too long, under a file, out of reach) is
    // one that cannot be written.
    if (!exists && errno != ENOENT)
        return refuse(errno);
    if (exists && S_ISDIR(existing.st_mode))
        return refuse(EISDIR);
    if (exists && !S_ISREG(existing.st_mode) && !S_ISLNK(existing.st_mode)) {
        m_reason = QStringLiteral("not a regular file");
        return cannotCreateText(m_path);
    }
    // A file that could not be opened for writing is not replaced behind its back either.
    if (exists && S_ISREG(existing.st_mode) && ::access(target.constData(), W_OK) != 0)
        return refuse(errno);
    if (::stat(encodeFileName(info.path()).constData(), &seen.folder) != 0)
        return refuse(errno);
    // In a sticky folder (as /tmp) only the owner of a name, or of the folder, may
    // replace it: found out now, before a single byte of the picture is on disk.
    const uid_t self = ::geteuid();
    if (exists && (seen.folder.st_mode & S_ISVTX) && self != 0 && existing.st_uid != self
        && seen.folder.st_uid != self)
        return refuse(EPERM);
    return std::nullopt;
}

// O_EXCL never follows a link that someone has put at the new name. Only its owner
// may open the new file while it is being written; it gets its final permissions
// just before it takes the name.
std::optional<QString> AtomicFile::createNewFile()
{
    for (int attempt = 0; attempt < 16 && m_fd < 0; ++attempt) {
        m_tempName = newNameBeside(m_path);
        // Held before it exists, so that no moment is left in which it could stay behind.
        m_removedOnSignal.hold(m_tempName);
        m_fd = ::open(m_tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (m_fd < 0 && errno != EEXIST)
            break;
    }
    if (m_fd < 0) {
        const int error = errno;
        m_removedOnSignal.release();
        m_tempName.clear();
        return refuse(error);
    }
    return std::nullopt;
}

// A replaced file keeps its permissions, as it would had it been rewritten in place,
// but never more than a new file gets; and its owner, unless others may write in
// the folder: root's picture is never handed to whoever left a file there.
void AtomicFile::takeOverOwnership(const Seen &seen)
{
    const struct stat &existing = seen.file;
    const bool replacing = seen.exists && S_ISREG(existing.st_mode);
    m_finalMode = (replacing ? existing.st_mode & 0666 : 0666) & ~currentUmask();
    if (replacing && !(seen.folder.st_mode & (S_IWGRP | S_IWOTH))
        && (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid())) {
        m_owner = existing.st_uid;
        m_group = existing.st_gid;
        m_keepOwner = true;
    }
}

bool AtomicFile::write(const char *data, qint64 size)
{
    if (m_fd < 0 || m_writeFailed)
        return false;
    if (m_buffer.size() + size > kBufferSize && !flush())
        return false;
    // Large blocks go out directly rather than through one more copy.
    if (m_buffer.isEmpty() && size >= kBufferSize / 4)
        return writeOut(data, size);
    m_buffer.append(data, size);
    return true;
}

bool AtomicFile::flush()
{
    if (!m_buffer.isEmpty()) {
        (void)writeOut(m_buffer.constData(), m_buffer.size());
        m_buffer.clear();
    }
    return !m_writeFailed;
}

bool AtomicFile::writeOut(const char *data, qint64 size)
{
    if (!writeAll(m_fd, data, size)) {
        failWrite();
        return false;
    }
    // The disk starts on the bytes while the rest are still being made, so that the sync
    // at the end waits for little more than the last of them. It is a hint only: where
    // it is not supported, or fails, the sync does it all, as it would anyway.
    if (m_written + size >= m_syncedUpTo + kWritebackBytes) {
        (void)::sync_file_range(m_fd, m_syncedUpTo, m_written + size - m_syncedUpTo, SYNC_FILE_RANGE_WRITE);
        m_syncedUpTo = m_written + size;
    }
    m_written += size;
    return true;
}

std::optional<QString> AtomicFile::commit(IfTaken ifTaken)
{
    if (m_fd < 0)
        return m_reason.isEmpty() ? refuse(EBADF) : cannotCreateText(m_path);
    // The owner first: a change of owner clears permission bits.
    if (m_keepOwner)
        (void)::fchown(m_fd, m_owner, m_group);
    (void)::fchmod(m_fd, m_finalMode);
    // Space that the file system only claims at sync or close also counts as a short write.
    bool stored = flush();
    if (stored && ::fdatasync(m_fd) != 0) {
        failWrite();
        stored = false;
    }
    const bool closed = ::close(m_fd) == 0;
    if (stored && !closed)
        failWrite();
    m_fd = -1;
    if (!stored || !closed) {
        discard();
        return streamWriteErrorText();
    }
    const QByteArray target = encodeFileName(m_path);
    const bool moved = ifTaken == IfTaken::Replace ? ::rename(m_tempName.constData(), target.constData()) == 0
                                                   : moveWithoutReplacing(m_tempName, target);
    if (!moved) {
        const int error = errno;
        m_nameTaken = error == EEXIST;
        discard();
        return refuse(error);
    }
    m_removedOnSignal.release();
    m_tempName.clear();
    if (!syncFolderOf(m_path)) {
        failWrite();
        return streamWriteErrorText();
    }
    return std::nullopt;
}

std::optional<QString> AtomicFile::refuse(int error)
{
    m_reason = systemErrorText(error);
    return cannotCreateText(m_path);
}

void AtomicFile::failWrite()
{
    if (!m_writeFailed || m_reason.isEmpty())
        m_reason = systemErrorText(errno);
    m_writeFailed = true;
}

void AtomicFile::discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_tempName.isEmpty()) {
        ::unlink(m_tempName.constData());
        m_removedOnSignal.release();
        m_tempName.clear();
    }
}

std::optional<QString> writeWholeFile(const QString &path, const QByteArray &bytes)
{
    AtomicFile file(path);
    if (auto failure = file.open())
        return failure;
    if (!file.write(bytes.constData(), bytes.size()))
        return streamWriteErrorText();
    return file.commit();
}
