// The Windows bitmap file of a bitmap, in the bitmap's own depth.
#pragma once

#include "core/Bitmap.h"
#include "output/ByteSink.h"

#include <QByteArray>
#include <QString>
#include <optional>

// How a bitmap is laid out in its file.
struct BitmapFileLayout {
    int bitsPerPixel = 24;
    quint32 compression = 0; // 0 plain, 3 bit fields
    int maskCount = 0;       // 32-bit colour masks after the information header
    int tableEntries = 0;    // colour table entries (2^bits at 8 bits or fewer)
    qint64 rowBytes = 0;     // one stored row, padded to a multiple of 4
    quint32 pixelOffset = 0; // from the start of the file
    qint64 fileSize = 0;
};

[[nodiscard]] BitmapFileLayout bitmapFileLayout(const Bitmap &bitmap);

// Whether the file's sizes fit the 32-bit fields of its headers (a file of 4 GiB at most).
[[nodiscard]] bool fitsBitmapFile(const BitmapFileLayout &layout);

// File header, information header and masks or colour table.
[[nodiscard]] QByteArray bitmapHeaders(const Bitmap &bitmap, const BitmapFileLayout &layout);

// The whole file in memory. A bitmap without pixels gives an empty array.
[[nodiscard]] QByteArray encodeBitmapFile(const Bitmap &bitmap);

// Writes the bitmap file to sink a few rows at a time; a bitmap without pixels writes
// nothing. False when sink stopped taking bytes. The caller checks fitsBitmapFile first.
[[nodiscard]] bool writeBitmap(const Bitmap &bitmap, const ByteSink &sink);

// Writes the bitmap file to path, replacing any file there only once the new one is
// complete. A bitmap without pixels gives an empty file. Returns the failure text; a
// picture whose file would not fit the headers' sizes is refused and nothing is written.
[[nodiscard]] std::optional<QString> writeBitmapFile(const Bitmap &bitmap, const QString &path);
