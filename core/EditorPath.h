// Where the program looks for the image editor it hands pictures to.
#pragma once

#include <QString>
#include <functional>

// Reads the system directory into buffer, writing at most size bytes. Returns the length
// written, the size needed when size is too small, or 0 on failure.
using DirectoryReader = std::function<unsigned(char *buffer, unsigned size)>;

// The directory found through reader, or "c:\windows" when it cannot be read.
[[nodiscard]] QString findEditorFolder(const DirectoryReader &reader);

// The image editor's program file inside editorFolder: the first of the paint programs the
// desktops ship that exists there, or the first of them when none does (so the user is
// told it is missing).
[[nodiscard]] QString editorPathIn(const QString &editorFolder,
                                        const std::function<bool(const QString &path)> &exists);
