// Baseline JPEG encoding of a bitmap with libjpeg.
//
// libjpeg reports errors by calling error_exit, which must not return; ours jumps back
// into compress() below. Only plain C data lives in compress() across that jump, so no
// destructor is ever skipped: everything with a destructor is made before and released
// after it, in encodeJpeg().
#include "output/JpegEncoder.h"

#include "core/RowFeed.h"
#include "output/PixelRows.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <system_error>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

namespace {

struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

[[noreturn]] void jumpOut(j_common_ptr cinfo)
{
    auto *errors = reinterpret_cast<ErrorManager *>(cinfo->err);
    std::longjmp(errors->jump, 1);
}

// Warnings and traces are not shown anywhere.
void keepQuiet(j_common_ptr) {}

// RGB32 pixels as libjpeg names their byte order: the library reads red, green
// and blue straight out of them, and no copy of the picture is made.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr J_COLOR_SPACE kRgb32Order = JCS_EXT_BGRX;
#else
constexpr J_COLOR_SPACE kRgb32Order = JCS_EXT_XRGB;
#endif

constexpr int kRowsPerCall = 16;

// The encoded bytes collect in one growing malloc block that this file owns, so that it
// can be freed whatever point libjpeg stopped at.
struct MemoryDestination {
    jpeg_destination_mgr base;
    unsigned char *data;
    size_t capacity;
    size_t size; // bytes finished, set at the end
};

constexpr size_t kSmallestBlock = 64 * 1024;

void startOutput(j_compress_ptr cinfo)
{
    auto *dest = reinterpret_cast<MemoryDestination *>(cinfo->dest);
    // Room for a typical screen picture from the start, so that it is rarely moved.
    const size_t first = std::max(kSmallestBlock, size_t(cinfo->image_width) * cinfo->image_height / 8);
    dest->data = static_cast<unsigned char *>(std::malloc(first));
    if (!dest->data)
        ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 10);
    dest->capacity = first;
    dest->base.next_output_byte = dest->data;
    dest->base.free_in_buffer = dest->capacity;
}

boolean growOutput(j_compress_ptr cinfo)
{
    auto *dest = reinterpret_cast<MemoryDestination *>(cinfo->dest);
    const size_t used = dest->capacity;
    auto *bigger = static_cast<unsigned char *>(std::realloc(dest->data, used * 2));
    if (!bigger)
        ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 10);
    dest->data = bigger;
    dest->capacity = used * 2;
    dest->base.next_output_byte = bigger + used;
    dest->base.free_in_buffer = dest->capacity - used;
    return TRUE;
}

void finishOutput(j_compress_ptr cinfo)
{
    auto *dest = reinterpret_cast<MemoryDestination *>(cinfo->dest);
    dest->size = dest->capacity - dest->base.free_in_buffer;
}

struct CompressJob {
    const uchar *bits; // Format_RGB32 rows
    qsizetype stride;
    int width, height;
    int quality;
    RowFeed *feed; // where the rows are still being filled, or null
    MemoryDestination dest;
    int errorCode;
    bool abandoned;
};

// Returns false with job->errorCode set when libjpeg gave up.
bool compress(CompressJob *job)
{
    jpeg_compress_struct cinfo;
    ErrorManager errors;
    cinfo.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = jumpOut;
    errors.base.output_message = keepQuiet;
    if (setjmp(errors.jump)) {
        job->errorCode = errors.base.msg_code;
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    job->dest.base.init_destination = startOutput;
    job->dest.base.empty_output_buffer = growOutput;
    job->dest.base.term_destination = finishOutput;
    cinfo.dest = &job->dest.base;
    cinfo.image_width = JDIMENSION(job->width);
    cinfo.image_height = JDIMENSION(job->height);
    cinfo.input_components = 4;
    cinfo.in_color_space = kRgb32Order;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, job->quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    JSAMPROW rows[kRowsPerCall];
    while (cinfo.next_scanline < cinfo.image_height) {
        const int first = int(cinfo.next_scanline);
        int count = std::min(kRowsPerCall, int(cinfo.image_height) - first);
        if (job->feed) {
            const int filled = job->feed->waitFor(first + 1);
            if (filled < 0) {
                job->abandoned = true;
                jpeg_destroy_compress(&cinfo);
                return false;
            }
            count = std::min(count, filled - first);
        }
        for (int i = 0; i < count; ++i)
            rows[i] = const_cast<JSAMPLE *>(job->bits + (first + i) * job->stride);
        jpeg_write_scanlines(&cinfo, rows, JDIMENSION(count));
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

JpegEncoding encodeRows(const uchar *bits, qsizetype stride, int width, int height, int quality, RowFeed *feed)
{
    JpegEncoding result;
    CompressJob job{bits, stride, width, height, quality, feed, {}, 0, false};
    if (compress(&job))
        result.bytes = QByteArray(reinterpret_cast<const char *>(job.dest.data), qsizetype(job.dest.size));
    else if (!job.abandoned)
        result.errorCode = job.errorCode;
    std::free(job.dest.data);
    return result;
}

} // namespace

// libjpeg's state is plain C data, which its jumps leave behind in any state; it is
// only ever used by one thread at a time. The bands wait for the encoder in a few
// buffers of their own, reused from band to band, so that the screen is read on while
// the last band is encoded.
struct JpegBandEncoder::State {
    static constexpr int kBuffers = 3;

    jpeg_compress_struct cinfo;
    ErrorManager errors;
    MemoryDestination dest{};
    int errorCode = 0;
    bool failed = false;
    bool done = false;

    std::thread worker;
    std::mutex mutex;
    std::condition_variable changed;
    struct Band {
        int slot;
        qsizetype stride;
        int count;
    };
    std::vector<uchar> buffers[kBuffers];
    std::deque<Band> ready;   // filled, in order, the first one being encoded
    std::vector<int> unused{0, 1, 2};
    bool closed = false;      // no more bands will come
    bool abandoned = false;   // nor is the encoding wanted

    // After libjpeg jumped out: what it said, and its state let go.
    void fail()
    {
        errorCode = errors.base.msg_code;
        jpeg_destroy_compress(&cinfo);
        failed = true;
    }

    void writeRows(const uchar *rows, qsizetype stride, int count)
    {
        JSAMPROW pointers[kRowsPerCall];
        for (int first = 0; first < count; first += kRowsPerCall) {
            const int n = std::min(kRowsPerCall, count - first);
            for (int i = 0; i < n; ++i)
                pointers[i] = const_cast<JSAMPLE *>(rows + (first + i) * stride);
            jpeg_write_scanlines(&cinfo, pointers, JDIMENSION(n));
        }
    }

    // The worker: the bands in order as they come, then the end of the file.
    void encodeBands()
    {
        if (setjmp(errors.jump)) {
            const std::lock_guard<std::mutex> lock(mutex);
            fail();
            ready.clear();
            changed.notify_all();
            return;
        }
        for (;;) {
            Band band{};
            {
                std::unique_lock<std::mutex> lock(mutex);
                changed.wait(lock, [this] { return !ready.empty() || closed; });
                if (abandoned || ready.empty())
                    break;
                band = ready.front();
            }
            writeRows(buffers[band.slot].data(), band.stride, band.count);
            const std::lock_guard<std::mutex> lock(mutex);
            ready.pop_front();
            unused.push_back(band.slot);
            changed.notify_all();
        }
        if (abandoned)
            return;
        jpeg_finish_compress(&cinfo);
        jpeg_destroy_compress(&cinfo);
        done = true;
    }
};

JpegBandEncoder::JpegBandEncoder(int width, int height, int quality) : d(std::make_unique<State>())
{
    jpeg_compress_struct &cinfo = d->cinfo;
    cinfo.err = jpeg_std_error(&d->errors.base);
    d->errors.base.error_exit = jumpOut;
    d->errors.base.output_message = keepQuiet;
    if (setjmp(d->errors.jump)) {
        d->fail();
        return;
    }
    jpeg_create_compress(&cinfo);
    d->dest.base.init_destination = startOutput;
    d->dest.base.empty_output_buffer = growOutput;
    d->dest.base.term_destination = finishOutput;
    cinfo.dest = &d->dest.base;
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = 4;
    cinfo.in_color_space = kRgb32Order;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
}

JpegBandEncoder::~JpegBandEncoder()
{
    if (d->worker.joinable()) {
        {
            const std::lock_guard<std::mutex> lock(d->mutex);
            d->closed = true;
            d->abandoned = true;
            d->changed.notify_all();
        }
        d->worker.join();
    }
    if (!d->failed && !d->done)
        jpeg_destroy_compress(&d->cinfo);
    std::free(d->dest.data);
}

void JpegBandEncoder::write(const uchar *rows, qsizetype stride, int count)
{
    if (count <= 0)
        return;
    if (!d->worker.joinable() && !d->failed && !d->done) {
        try {
            d->worker = std::thread([state = d.get()] { state->encodeBands(); });
        } catch (const std::system_error &) {
            // No thread can be had: the bands are encoded here, as they come.
            if (setjmp(d->errors.jump)) {
                d->fail();
                return;
            }
            d->writeRows(rows, stride, count);
            return;
        }
    }
    if (!d->worker.joinable())
        return;
    std::unique_lock<std::mutex> lock(d->mutex);
    d->changed.wait(lock, [this] { return !d->unused.empty() || d->failed; });
    if (d->failed)
        return;
    const int slot = d->unused.back();
    d->unused.pop_back();
    lock.unlock();
    std::vector<uchar> &buffer = d->buffers[slot];
    buffer.resize(size_t(stride) * size_t(count));
    std::memcpy(buffer.data(), rows, buffer.size());
    lock.lock();
    d->ready.push_back(State::Band{slot, stride, count});
    d->changed.notify_all();
}

JpegEncoding JpegBandEncoder::finish()
{
    JpegEncoding result;
    if (d->worker.joinable()) {
        {
            const std::lock_guard<std::mutex> lock(d->mutex);
            d->closed = true;
            d->changed.notify_all();
        }
        d->worker.join();
    } else if (!d->failed && !d->done) {
        if (setjmp(d->errors.jump)) {
            d->fail();
        } else {
            jpeg_finish_compress(&d->cinfo);
            jpeg_destroy_compress(&d->cinfo);
            d->done = true;
        }
    }
    if (d->failed) {
        result.errorCode = d->errorCode;
        return result;
    }
    result.bytes = QByteArray(reinterpret_cast<const char *>(d->dest.data), qsizetype(d->dest.size));
    std::free(d->dest.data);
    d->dest.data = nullptr;
    return result;
}

QString jpegErrorText(int code)
{
    return QStringLiteral("JPEG error #%1").arg(code);
}

JpegEncoding encodeJpeg(const Bitmap &bitmap, int quality)
{
    JpegEncoding result;
    if (bitmap.isEmpty())
        return result;
    // Every depth reaches the encoder as 24-bit colour, held as RGB32.
    const Pixels pixels = inRgb32(bitmap.pixels);
    if (pixels.isNull())
        return result;
    return encodeRows(pixels.constBits(), pixels.bytesPerLine(), pixels.width(), pixels.height(), quality, nullptr);
}

JpegEncodingThread::JpegEncodingThread(int quality) : m_quality(quality), m_feed(std::make_unique<RowFeed>()) {}

JpegEncodingThread::~JpegEncodingThread()
{
    if (m_thread.joinable()) {
        m_feed->giveUp();
        m_thread.join();
    }
}

void JpegEncodingThread::rowsArrived(const Bitmap &filling, int rows)
{
    if (!m_thread.joinable()) {
        // Other depths are converted first, which needs the whole picture.
        if (filling.isEmpty() || filling.pixels.format() != PixelFormat::RGB32)
            return;
        // The pixels are held here, so that they outlive a read that fails half-way; the
        // thread reads them through their address only, while the rows are filled.
        if (m_refused)
            return;
        m_pixels = filling.pixels;
        try {
            m_thread = std::thread([this, bits = m_pixels.constBits(), stride = m_pixels.bytesPerLine(),
                                    width = m_pixels.width(), height = m_pixels.height()] {
                m_result = encodeRows(bits, stride, width, height, m_quality, m_feed.get());
            });
        } catch (const std::system_error &) {
            // No thread can be had: the finished bitmap is encoded afterwards instead.
            m_refused = true;
            m_pixels = Pixels();
            return;
        }
    }
    m_feed->arrived(rows);
}

std::optional<JpegEncoding> JpegEncodingThread::finish()
{
    if (!m_thread.joinable())
        return std::nullopt;
    m_thread.join();
    return std::move(m_result);
}
