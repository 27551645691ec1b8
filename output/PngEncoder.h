// Lossless PNG encoding of a bitmap, for files, standard output and the clipboard.
#pragma once

#include "core/Bitmap.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// How the picture is cut up and compressed. The defaults are what every caller wants;
// the rest is there to compare one way with another.
struct PngSettings {
    // Horizontal strips, compressed at the same time one a core; 0 takes one a core
    // (fewer for pictures too small to gain from it, up to four a core for large ones,
    // so that a core held up by other work delays only a small part).
    int strips = 0;
    // The deflate level, 1 (fastest) to 9 (smallest).
    int level = 3;
    // Asked before a strip's compressor takes memory; false refuses it, and the strip,
    // and so the whole encoding, fails as when memory runs out. Called from the strips'
    // threads. Empty: always allowed.
    std::function<bool(int strip)> mayAllocate;
};

// Takes the file's bytes in order; false when they could not be stored, which ends the
// encoding.
using PngSink = std::function<bool(const char *data, qint64 size)>;

// Writes the PNG file of the bitmap's pixels to sink, every pixel kept exactly: 8-bit
// RGB for colour bitmaps (16-bit ones widened to 8 bits a channel), palette bitmaps as a
// PNG palette of their colour table. Nothing reaches sink unless every strip was
// compressed. Returns the failure text.
[[nodiscard]] std::optional<QString> writePng(const Bitmap &bitmap, const PngSink &sink,
                                              const PngSettings &settings = {});

// The PNG file as bytes; empty for a bitmap without pixels or when encoding failed.
[[nodiscard]] QByteArray encodePng(const Bitmap &bitmap, const PngSettings &settings = {});
