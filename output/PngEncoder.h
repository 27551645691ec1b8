// Lossless PNG encoding of a bitmap, for files, standard output and the clipboard.
#pragma once

#include "core/Bitmap.h"
#include "output/ByteSink.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <thread>

class RowFeed;
class ThreadPool;

// How the picture is cut up and compressed. The defaults are what every caller wants;
// the rest is there to compare one way with another.
struct PngSettings {
    // Horizontal strips, compressed at the same time one a core; 0 takes one a core
    // (fewer for pictures too small to gain from it, up to four a core for large ones,
    // so that a core held up by other work delays only a small part).
    int strips = 0;
    // The deflate level, 1 (fastest) to 9 (smallest).
    int level = 3;
    // Colour rows filtered, each as a cheap measure chooses; false leaves every row
    // unfiltered.
    bool filtered = true;
    // Asked before a strip's compressor takes memory; false refuses it, and the strip,
    // and so the whole encoding, fails as when memory runs out. Called from the strips'
    // threads. Empty: always allowed.
    std::function<bool(int strip)> mayAllocate;
    // The threads the strips are compressed on, the caller being one of them; for
    // callers that encode again and again. Only one encoding at a time may use it.
    // Empty: threads started for this encoding alone.
    ThreadPool *pool = nullptr;
    // The rows of a picture still being filled, from the top down: each batch of a
    // strip's rows is compressed once they are there, and the strip fails once the
    // filler gives up. Pictures whose rows are all looked at first (with an alpha
    // channel, or a palette) wait for every row. Empty: every row is there.
    RowFeed *feed = nullptr;
};

using PngSink = ByteSink;

// Writes the PNG file of the bitmap's pixels to sink, every pixel kept exactly: 8-bit
// RGB for colour bitmaps (16-bit ones widened to 8 bits a channel), 16-bit RGB with an
// sBIT chunk for 10 bits a channel, RGBA for pictures with transparent parts, palette
// bitmaps as a PNG palette of their colour table. The bytes reach sink as the strips are compressed,
// each strip as soon as those above it are out, and its memory is freed then; sink is
// called from the strips' threads, one call at a time. When a strip fails, sink has
// heard at most the strips above it and never the file's end. Returns the failure text.
[[nodiscard]] std::optional<QString> writePng(const Bitmap &bitmap, const PngSink &sink,
                                              const PngSettings &settings = {});

// writePng on a thread of its own while the picture's rows are still coming in:
// rowsArrived is told each time more of them are there, from the top down, the first
// time with the bitmap that is being filled, whose pixels are filled in place (never
// detached or moved) until finish(). Each strip is compressed as soon as its rows are
// in, and the file reaches sink as writePng hands it out. Where no thread can be
// started, nothing is encoded: started() says so, and the finished bitmap is for
// writePng.
//
// It pays only where cores are free for the strips besides the thread that reads the rows
// and the server that sends them: on a busy machine the read then waited on the server
// band after band, and the whole took longer than reading at once and encoding after.
class PngEncodingThread {
public:
    explicit PngEncodingThread(PngSink sink);
    // Stops an encoding whose rows will not all come.
    ~PngEncodingThread();
    PngEncodingThread(const PngEncodingThread &) = delete;
    PngEncodingThread &operator=(const PngEncodingThread &) = delete;

    void rowsArrived(const Bitmap &filling, int rows);
    bool started() const { return m_thread.joinable() || m_finished; }
    // Once every row has arrived, or the filler has given up: writePng's failure text.
    [[nodiscard]] std::optional<QString> finish();

private:
    PngSink m_sink;
    std::unique_ptr<RowFeed> m_feed;
    Bitmap m_bitmap;
    std::thread m_thread;
    bool m_refused = false;  // no thread could be started
    bool m_finished = false; // joined by finish()
    std::optional<QString> m_failure;
};

// Whether PngEncodingThread has the cores it needs on cores of which load (the system's
// load average) are taken: one for each of its strips at once, the reader's and the
// server's.
[[nodiscard]] bool encodingWhileArrivingPays(double load, int cores);

// The PNG file as bytes; empty for a bitmap without pixels or when encoding failed. The
// strips are freed as they are joined.
[[nodiscard]] QByteArray encodePng(const Bitmap &bitmap, const PngSettings &settings = {});
