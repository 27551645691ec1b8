// Baseline JPEG encoding of a bitmap with libjpeg.
#pragma once

#include "core/Bitmap.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>
#include <thread>

class RowFeed;

struct JpegEncoding {
    QByteArray bytes;
    std::optional<int> errorCode; // libjpeg's message code when encoding failed
};

// Encodes the bitmap's pixels as 24-bit RGB at the given quality (1 to 100) with the
// library's defaults and baseline forced; nothing else is changed. A bitmap without
// pixels gives empty data and no error.
[[nodiscard]] JpegEncoding encodeJpeg(const Bitmap &bitmap, int quality);

// The same encoding on a thread of its own, while the picture's rows are still coming
// in: rowsArrived is told each time more of them are there, from the top down, the
// first time with the bitmap that is being filled, whose pixels are filled in place
// (never detached or moved) until finish(). Only 32-bit pixels are encoded this way; for
// others, and where no thread can be started, finish() gives nothing and the finished
// bitmap is for encodeJpeg.
class JpegEncodingThread {
public:
    explicit JpegEncodingThread(int quality);
    // Stops an encoding whose rows will not all come.
    ~JpegEncodingThread();
    JpegEncodingThread(const JpegEncodingThread &) = delete;
    JpegEncodingThread &operator=(const JpegEncodingThread &) = delete;

    void rowsArrived(const Bitmap &filling, int rows);
    // Once every row has arrived: the encoding, or nothing where none was started.
    [[nodiscard]] std::optional<JpegEncoding> finish();

private:
    int m_quality;
    std::unique_ptr<RowFeed> m_feed;
    Pixels m_pixels;
    std::thread m_thread;
    bool m_refused = false; // no thread could be started
    JpegEncoding m_result;
};

// The same encoding fed with the picture's rows as they are read, from the top down,
// holding none of them: RGB32 rows of width pixels, height rows in all. Once libjpeg
// gives up, the rows still to come are let go and finish() tells its error.
class JpegBandEncoder {
public:
    JpegBandEncoder(int width, int height, int quality);
    ~JpegBandEncoder();
    JpegBandEncoder(const JpegBandEncoder &) = delete;
    JpegBandEncoder &operator=(const JpegBandEncoder &) = delete;

    // The next count rows, each stride bytes after the one before.
    void write(const uchar *rows, qsizetype stride, int count);
    // Once every row is written: the encoding (fewer rows are an error of libjpeg's).
    [[nodiscard]] JpegEncoding finish();

private:
    struct State;
    std::unique_ptr<State> d;
};

// The failure text for an encoder error: "JPEG error #<code>".
QString jpegErrorText(int code);
