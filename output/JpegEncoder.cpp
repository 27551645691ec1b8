// Baseline JPEG encoding of a bitmap with libjpeg.
//
// libjpeg reports errors by calling error_exit, which must not return; ours jumps back
// into compress() below. Only plain C data lives in compress() across that jump, so no
// destructor is ever skipped: everything with a destructor is made before and released
// after it, in encodeJpeg().
#include "output/JpegEncoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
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

// Puts picture row y into row as red, green, blue samples.
using RowSource = void (*)(const QImage &pixels, int y, JSAMPLE *row);

void rowFromRgb32(const QImage &pixels, int y, JSAMPLE *row)
{
    const auto *in = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
    for (int x = 0, w = pixels.width(); x < w; ++x, row += 3) {
        const QRgb p = in[x];
        row[0] = JSAMPLE(p >> 16);
        row[1] = JSAMPLE(p >> 8);
        row[2] = JSAMPLE(p);
    }
}

// The encoded bytes collect in one growing malloc block that this file owns, so that it
// can be freed whatever point libjpeg stopped at.
struct MemoryDestination {
    jpeg_destination_mgr base;
    unsigned char *data;
    size_t capacity;
    size_t size; // bytes finished, set at the end
};

constexpr size_t kFirstBlock = 64 * 1024;

void startOutput(j_compress_ptr cinfo)
{
    auto *dest = reinterpret_cast<MemoryDestination *>(cinfo->dest);
    dest->data = static_cast<unsigned char *>(std::malloc(kFirstBlock));
    if (!dest->data)
        ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 10);
    dest->capacity = kFirstBlock;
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
    const QImage *pixels;
    RowSource rowSource;
    JSAMPLE *row;
    int quality;
    MemoryDestination dest;
    int errorCode;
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
    cinfo.image_width = JDIMENSION(job->pixels->width());
    cinfo.image_height = JDIMENSION(job->pixels->height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, job->quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    JSAMPROW rows[1] = {job->row};
    while (cinfo.next_scanline < cinfo.image_height) {
        job->rowSource(*job->pixels, int(cinfo.next_scanline), job->row);
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

} // namespace

QString jpegErrorText(int code)
{
    return QStringLiteral("JPEG error #%1").arg(code);
}

JpegEncoding encodeJpeg(const Bitmap &bitmap, int quality)
{
    JpegEncoding result;
    if (bitmap.isEmpty())
        return result;
    // Every depth reaches the encoder through 24-bit pixels, held as RGB32.
    const QImage pixels = bitmap.pixels.format() == QImage::Format_RGB32
                              ? bitmap.pixels
                              : bitmap.pixels.convertToFormat(QImage::Format_RGB32);
    std::vector<JSAMPLE> row(size_t(pixels.width()) * 3);
    CompressJob job{&pixels, rowFromRgb32, row.data(), quality, {}, 0};
    if (compress(&job))
        result.bytes = QByteArray(reinterpret_cast<const char *>(job.dest.data), qsizetype(job.dest.size));
    else
        result.errorCode = job.errorCode;
    std::free(job.dest.data);
    return result;
}
