// Writes a file whole or not at all: the bytes go to a new file beside the target, which
// is renamed over the target only once everything is on disk.
#pragma once

#include "core/ErrorText.h"
#include "core/WriteAll.h"
#include "output/RemovedOnSignal.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <sys/types.h>

// One file being written. Until commit() succeeds the target is untouched; a writer
// that is destroyed without a successful commit removes its new file again, and so
// does a signal that ends the program meanwhile (RemovedOnSignal).
//
// The target name is replaced, never followed: a link at that name gives way to the new
// file instead of having its own target overwritten. A name held by something other
// than a regular file or a link (a folder, a device), a file this process may not
// write, or another user's name in a sticky folder is left alone and reported, before
// anything is written. The new file can be opened by its owner alone until it takes
// the name; then it has the permissions of the file it replaces, at most those of a
// new file (0666 less the umask), and that file's owner where only the folder's owner
// may write in the folder.
class AtomicFile {
public:
    // What commit() does when the target name is already taken.
    enum class IfTaken { Replace, Keep };

    explicit AtomicFile(QString path);
    ~AtomicFile();
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;

    // Creates the new file. Returns the failure text ("Cannot create file <path>").
    [[nodiscard]] std::optional<QString> open();
    // Appends bytes (buffered). False once a write has fallen short.
    [[nodiscard]] bool write(const char *data, qint64 size);
    // Flushes, syncs and renames the new file over the target, then syncs the folder.
    // Returns the failure text: "Stream write error" when bytes could not be stored (or
    // the folder not synced), "Cannot create file <path>" when the target could not be
    // replaced. With IfTaken::Keep an existing file at the name, also one made meanwhile
    // by someone else, is never replaced: the commit fails with "Cannot create file
    // <path>" and nameTaken() tells why.
    [[nodiscard]] std::optional<QString> commit(IfTaken ifTaken = IfTaken::Replace);
    bool nameTaken() const { return m_nameTaken; }
    // What the system said of the last failure ("No space left on device"), or empty.
    const QString &reason() const { return m_reason; }

    const QString &path() const { return m_path; }

private:
    struct Seen;
    // The steps of open(): refuse a name that may not be replaced, make the new file,
    // and take over the permissions and owner of the file it will replace.
    [[nodiscard]] std::optional<QString> lookAtTarget(Seen &seen);
    [[nodiscard]] std::optional<QString> createNewFile();
    void takeOverOwnership(const Seen &seen);
    [[nodiscard]] bool flush();
    // Writes bytes to the new file and has the disk start on them.
    [[nodiscard]] bool writeOut(const char *data, qint64 size);
    std::optional<QString> refuse(int error);
    void failWrite();
    void discard();

    QString m_path;
    QByteArray m_tempName; // encoded name of the new file
    RemovedOnSignal m_removedOnSignal;
    QByteArray m_buffer;
    int m_fd = -1;
    qint64 m_written = 0;    // bytes in the new file
    qint64 m_syncedUpTo = 0; // bytes whose writing back has been asked for
    mode_t m_finalMode = 0644;
    bool m_keepOwner = false; // of the file replaced
    uid_t m_owner = 0;
    gid_t m_group = 0;
    bool m_writeFailed = false;
    bool m_nameTaken = false;
    QString m_reason;
};

// Writes bytes to path as one whole file (an empty array gives an empty file).
[[nodiscard]] std::optional<QString> writeWholeFile(const QString &path, const QByteArray &bytes);

// The failure texts of file writing.
QString cannotCreateText(const QString &path);
// The system's own text for an errno value.
QString systemErrorText(int error);
