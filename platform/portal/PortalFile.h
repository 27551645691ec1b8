// The picture file a desktop portal names: read and removed only when it was made for us.
#pragma once

#include <QImage>
#include <QString>

// The wall-clock time file systems stamp files with, to whole seconds: some file systems
// keep no finer times.
[[nodiscard]] qint64 fileClockSeconds();

// Reads the picture the portal named and removes the file, provided it is a regular file
// modified no earlier than requestSecond (from fileClockSeconds() before the request).
// Anything else stays as it is and is reported by throwing Failure; opening never waits,
// so a named pipe cannot stop the program.
[[nodiscard]] QImage takePortalFile(const QString &path, qint64 requestSecond);

// Removes the picture the portal named for a request given up on, provided it is a regular
// file modified no earlier than requestSecond; anything else stays.
void removePortalFile(const QString &path, qint64 requestSecond);
