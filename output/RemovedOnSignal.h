// Files removed when the program is ended by a signal: the new files of writes in
// progress, which would otherwise be left behind half written.
#pragma once

#include <QByteArray>

// Holds one file name while it exists. On the first hold the program takes every signal
// whose default ends it, where nothing else has (a signal ignored, as under nohup, stays
// ignored), and ignores SIGXFSZ, so that a write past a file size limit fails with its
// reason. From then on such a signal removes every held file and ends the program with
// status 128 + the signal's number; the program's own faults (SIGSEGV, SIGABRT ...)
// then take their default course. A few names can be held at once; one more is not
// protected.
class RemovedOnSignal {
public:
    RemovedOnSignal() = default;
    ~RemovedOnSignal() { release(); }
    RemovedOnSignal(const RemovedOnSignal &) = delete;
    RemovedOnSignal &operator=(const RemovedOnSignal &) = delete;

    // Holds path (an encoded file name) from now on, in place of any name held before.
    void hold(const QByteArray &path);
    // No longer removes the name: it was removed, or it became the finished file.
    void release();

    // Removes every held file now, for a program about to end without unwinding (_exit).
    // Safe in a signal handler.
    static void removeAllHeld();

private:
    int m_slot = -1;
};
