// The compositor's own capture route on wlroots desktops.
#include "platform/wayland/CompositorCapture.h"

#include "core/Failure.h"

#include <QFile>

#include "ext-image-capture-source-v1-client.h"
#include "ext-image-copy-capture-v1-client.h"
#include "wlr-screencopy-unstable-v1-client.h"
#include "xdg-output-unstable-v1-client.h"

#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// Versions this program speaks; a compositor's older one is taken as it is.
constexpr uint32_t kOutputVersion = 3;
// xdg-output sends an output's name from version 2 on; with a version 1 manager the name is not
// filled in.
constexpr uint32_t kXdgOutputVersion = 3;
// Version 3 is the first to send buffer_done; copy() makes up for it on an older manager.
constexpr uint32_t kScreencopyVersion = 3;

// One output with the protocol objects that describe it. The listeners keep its bare address, so
// it is held through a unique_ptr and must stay in place while handle or xdg can still deliver
// events.
struct Output {
    wl_output *handle = nullptr;
    // The registry's number for this output, the one thing registryGlobalRemove is told when it
    // goes.
    uint32_t global = 0;
    // Null until the xdg-output manager is bound; describe() takes null as the sign that the
    // object is still to be made.
    zxdg_output_v1 *xdg = nullptr;
    // Filled piece by piece as events come in; outputs() hands out copies of it.
    CompositorOutput described;
};

// One buffer in shared memory, mapped here.
struct SharedBuffer {
    // Null once takePicture has destroyed the protocol object; the mapping in data outlasts it.
    wl_buffer *buffer = nullptr;
    uchar *data = nullptr;
    size_t size = 0;
    int width = 0;
    int height = 0;
    // Bytes from the start of one row to the next. With wlr-screencopy the compositor names it, so
    // it need not equal width * 4.
    int stride = 0;
    uint32_t format = 0;
};

// The mapping of a shared buffer lives as long as the picture made over it.
void unmapPicture(void *info)
{
    // Takes a void pointer because it serves as the deleter of the picture's shared_ptr<void>;
    // destroyFrame calls it too, for a buffer that no picture took. The wl_buffer must be
    // destroyed before this, since the struct holding its pointer is freed here.
    auto *buffer = static_cast<SharedBuffer *>(info);
    ::munmap(buffer->data, buffer->size);
    delete buffer;
}

// A copy under way.
struct Frame {
    // The wlr route uses this one object, the ext route the session, frame and source below; those
    // of the route not taken stay null, which destroyFrame relies on.
    zwlr_screencopy_frame_v1 *wlr = nullptr;
    ext_image_copy_capture_session_v1 *session = nullptr;
    ext_image_copy_capture_frame_v1 *ext = nullptr;
    ext_image_capture_source_v1 *source = nullptr;
    wl_shm *shm = nullptr;
    SharedBuffer *buffer = nullptr; // owned until the picture takes it
    // What the compositor said of the buffer it wants.
    uint32_t format = 0;
    // A flag of its own, because 0 is a real wl_shm format (ARGB8888) and cannot stand for "none
    // yet".
    bool formatKnown = false;
    int width = 0;
    int height = 0;
    int stride = 0;
    bool yInverted = false;
    // copy() waits until each frame has either this or failed set, so a callback that gives up
    // must set failed or the wait runs to its time-out.
    bool ready = false;
    bool failed = false;
    QString problem;
};

bool formatCopiedAsIs(uint32_t format)
{
    // Both hold red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7 of a 32-bit word, the
    // layout of RGB32, so the picture can lie directly over the shared memory.
    return format == WL_SHM_FORMAT_XRGB8888 || format == WL_SHM_FORMAT_ARGB8888;
}

bool formatSwapped(uint32_t format)
{
    // Here red and blue have changed places; takePicture puts them back in a copy of its own.
    return format == WL_SHM_FORMAT_XBGR8888 || format == WL_SHM_FORMAT_ABGR8888;
}

// A new buffer in shared memory of the size and format the frame asked for; false, with
// the frame's problem said, when there is none.
bool makeBuffer(Frame &frame)
{
    // Widened before multiplying, so the product is not computed as an int. A stride of 7680 and
    // 1080 rows give 8294400 bytes.
    const size_t size = size_t(frame.stride) * size_t(frame.height);
    if (frame.width <= 0 || frame.height <= 0 || size == 0) {
        frame.problem = QStringLiteral("the compositor offered an empty picture");
        return false;
    }
    // Anonymous memory that has a descriptor, which is what the compositor needs to map the same
    // pages; close-on-exec keeps it out of programs started from here.
    const int fd = ::memfd_create("glimmora-copy", MFD_CLOEXEC);
    // A new memfd is 0 bytes long, and touching a mapping past the end of its file raises SIGBUS,
    // so the length is set before mapping.
    if (fd < 0 || ::ftruncate(fd, off_t(size)) != 0) {
        // The error text is built before close(), which may change errno.
        frame.problem = QStringLiteral("no shared memory for the picture: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    // Shared, not private: what the compositor writes through its own mapping must show up in this
    // one.
    void *data = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (data == MAP_FAILED) {
        frame.problem = QStringLiteral("no shared memory for the picture: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        ::close(fd);
        return false;
    }
    wl_shm_pool *pool = wl_shm_create_pool(frame.shm, fd, int32_t(size));
    auto *buffer = new SharedBuffer;
    buffer->buffer = wl_shm_pool_create_buffer(pool, 0, frame.width, frame.height, frame.stride, frame.format);
    // The buffer keeps the pool's memory alive at the compositor and the mapping keeps it alive
    // here, so neither the pool nor the descriptor is needed any longer.
    wl_shm_pool_destroy(pool);
    ::close(fd);
    buffer->data = static_cast<uchar *>(data);
    buffer->size = size;
    buffer->width = frame.width;
    buffer->height = frame.height;
    buffer->stride = frame.stride;
    buffer->format = frame.format;
    frame.buffer = buffer;
    return true;
}

// --- wlr-screencopy ---------------------------------------------------------------------

void wlrBuffer(void *data, zwlr_screencopy_frame_v1 *, uint32_t format, uint32_t width, uint32_t height,
               uint32_t stride)
{
    // A format copied as is beats a swapped one, and a swapped one beats an unreadable one. An
    // unreadable format that comes first is still recorded: a readable one may replace it later,
    // and otherwise wlrBufferDone refuses it.
    auto *frame = static_cast<Frame *>(data);
    // The first shared-memory format this program can read is taken.
    if (frame->formatKnown && formatCopiedAsIs(frame->format))
        return;
    if (!formatCopiedAsIs(format) && !formatSwapped(format) && frame->formatKnown)
        return;
    frame->format = format;
    frame->formatKnown = true;
    // Size and stride belong to the format they were announced with, so they are replaced together
    // with it.
    frame->width = int(width);
    frame->height = int(height);
    frame->stride = int(stride);
}

void wlrFlags(void *data, zwlr_screencopy_frame_v1 *, uint32_t flags)
{
    // Only noted here; the rows are not turned over, and copy() passes the flag on with the
    // picture.
    static_cast<Frame *>(data)->yInverted = (flags & ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT) != 0;
}

void wlrReady(void *data, zwlr_screencopy_frame_v1 *, uint32_t, uint32_t, uint32_t)
{
    // The three numbers dropped here are the time of the copy.
    static_cast<Frame *>(data)->ready = true;
}

void wlrFailed(void *data, zwlr_screencopy_frame_v1 *)
{
    auto *frame = static_cast<Frame *>(data);
    frame->failed = true;
    frame->problem = QStringLiteral("the compositor could not copy the output");
}

// Empty handlers still have to exist: libwayland aborts the program when an event arrives whose
// listener entry is null.
void wlrDamage(void *, zwlr_screencopy_frame_v1 *, uint32_t, uint32_t, uint32_t, uint32_t) {}
void wlrDmabuf(void *, zwlr_screencopy_frame_v1 *, uint32_t, uint32_t, uint32_t) {}

// Every kind of buffer is told: the copy is asked for.
void wlrBufferDone(void *data, zwlr_screencopy_frame_v1 *handle)
{
    // Also called directly by copy() for managers that send no buffer_done. A frame that already
    // has its buffer is left alone, so one frame leads to one copy request.
    auto *frame = static_cast<Frame *>(data);
    if (frame->buffer || frame->failed)
        return;
    if (!frame->formatKnown || (!formatCopiedAsIs(frame->format) && !formatSwapped(frame->format))) {
        frame->failed = true;
        frame->problem = QStringLiteral("the compositor offers no pixel format this program reads");
        return;
    }
    if (!makeBuffer(*frame)) {
        frame->failed = true;
        return;
    }
    // Returns at once; the outcome arrives later as wlrReady or wlrFailed.
    zwlr_screencopy_frame_v1_copy(handle, frame->buffer->buffer);
}

// The entries are matched to events by position, so their order must stay that of the protocol's
// events.
const zwlr_screencopy_frame_v1_listener wlrFrameListener = {wlrBuffer, wlrFlags, wlrReady, wlrFailed,
                                                            wlrDamage, wlrDmabuf, wlrBufferDone};

// --- ext-image-copy-capture --------------------------------------------------------------

void extBufferSize(void *data, ext_image_copy_capture_session_v1 *, uint32_t width, uint32_t height)
{
    auto *frame = static_cast<Frame *>(data);
    frame->width = int(width);
    frame->height = int(height);
    // The session announces no stride, so rows are packed: the formats accepted here take 4 bytes
    // a pixel, and a width of 1920 gives 7680.
    frame->stride = int(width) * 4;
}

void extShmFormat(void *data, ext_image_copy_capture_session_v1 *, uint32_t format)
{
    auto *frame = static_cast<Frame *>(data);
    // Unlike wlrBuffer, this records readable formats only, so formatKnown alone tells
    // extSessionDone whether there is one to use. A swapped format gives way to a later one copied
    // as is.
    if (frame->formatKnown && formatCopiedAsIs(frame->format))
        return;
    if (formatCopiedAsIs(format) || formatSwapped(format)) {
        frame->format = format;
        frame->formatKnown = true;
    }
}

void extDmabufDevice(void *, ext_image_copy_capture_session_v1 *, wl_array *) {}
void extDmabufFormat(void *, ext_image_copy_capture_session_v1 *, uint32_t, wl_array *) {}

void extFrameTransform(void *, ext_image_copy_capture_frame_v1 *, uint32_t) {}
void extFrameDamage(void *, ext_image_copy_capture_frame_v1 *, int32_t, int32_t, int32_t, int32_t) {}
void extFrameTime(void *, ext_image_copy_capture_frame_v1 *, uint32_t, uint32_t, uint32_t) {}
void extFrameReady(void *data, ext_image_copy_capture_frame_v1 *) { static_cast<Frame *>(data)->ready = true; }
void extFrameFailed(void *data, ext_image_copy_capture_frame_v1 *, uint32_t)
{
    auto *frame = static_cast<Frame *>(data);
    frame->failed = true;
    frame->problem = QStringLiteral("the compositor could not copy the output");
}

const ext_image_copy_capture_frame_v1_listener extFrameListener = {extFrameTransform, extFrameDamage, extFrameTime,
                                                                   extFrameReady, extFrameFailed};

void extSessionDone(void *data, ext_image_copy_capture_session_v1 *session)
{
    // Reached when the session has told its size and formats. A session may send them again when
    // they change; once a frame exists, the later rounds are ignored here.
    auto *frame = static_cast<Frame *>(data);
    if (frame->ext || frame->failed)
        return;
    if (!frame->formatKnown) {
        frame->failed = true;
        frame->problem = QStringLiteral("the compositor offers no pixel format this program reads");
        return;
    }
    if (!makeBuffer(*frame)) {
        frame->failed = true;
        return;
    }
    frame->ext = ext_image_copy_capture_session_v1_create_frame(session);
    // The listener goes on before capture is requested, so that neither ready nor failed can be
    // missed.
    ext_image_copy_capture_frame_v1_add_listener(frame->ext, &extFrameListener, frame);
    ext_image_copy_capture_frame_v1_attach_buffer(frame->ext, frame->buffer->buffer);
    // A new buffer holds nothing of the screen yet, so all of it is marked as needing to be
    // written. Buffer and damage must both be set before the capture request.
    ext_image_copy_capture_frame_v1_damage_buffer(frame->ext, 0, 0, frame->width, frame->height);
    ext_image_copy_capture_frame_v1_capture(frame->ext);
}

void extSessionStopped(void *data, ext_image_copy_capture_session_v1 *)
{
    auto *frame = static_cast<Frame *>(data);
    // A session that ends after its picture is complete takes nothing away from that picture.
    if (frame->ready)
        return;
    frame->failed = true;
    frame->problem = QStringLiteral("the compositor ended the copy");
}

const ext_image_copy_capture_session_v1_listener extSessionListener = {
    extBufferSize, extShmFormat, extDmabufDevice, extDmabufFormat, extSessionDone, extSessionStopped};

// Gives back whatever the frame still holds, the objects that use the buffer before the buffer
// itself. The reset at the end leaves nulls, so a second call does nothing. A picture already
// taken survives, because takePicture has cleared frame.buffer.
void destroyFrame(Frame &frame)
{
    if (frame.wlr)
        zwlr_screencopy_frame_v1_destroy(frame.wlr);
    if (frame.ext)
        ext_image_copy_capture_frame_v1_destroy(frame.ext);
    if (frame.session)
        ext_image_copy_capture_session_v1_destroy(frame.session);
    if (frame.source)
        ext_image_capture_source_v1_destroy(frame.source);
    if (frame.buffer) {
        wl_buffer_destroy(frame.buffer->buffer);
        unmapPicture(frame.buffer);
    }
    frame = Frame{};
}

// The frame's buffer as a picture of RGB32 pixels; the picture keeps the mapping.
Pixels takePicture(Frame &frame)
{
    // Ownership leaves the frame first, so that destroyFrame no longer frees the mapping the
    // picture stands on. Called once per frame, after ready, when a buffer is sure to be there.
    SharedBuffer *buffer = frame.buffer;
    frame.buffer = nullptr;
    // Ends only the protocol object; the pixels stay readable through the mapping.
    wl_buffer_destroy(buffer->buffer);
    buffer->buffer = nullptr;
    const uint32_t format = buffer->format;
    // No pixels are copied here: the shared_ptr carries the buffer, and its deleter unmaps the
    // memory when the last holder lets go.
    Pixels shared(static_cast<uchar *>(buffer->data), buffer->width, buffer->height, buffer->stride,
                  PixelFormat::RGB32, std::shared_ptr<void>(buffer, &unmapPicture));
    if (!formatSwapped(format))
        return shared;
    // Red first in memory: the bytes swapped into RGB32 words.
    Pixels words(shared.width(), shared.height(), PixelFormat::RGB32);
    if (words.isNull())
        throw std::bad_alloc();
    // Goes row by row through the scan lines, because the shared rows may be longer than those of
    // the new picture. The shared mapping is released when this function returns.
    for (int y = 0; y < words.height(); ++y) {
        const auto *in = reinterpret_cast<const quint32 *>(shared.constScanLine(y));
        auto *out = reinterpret_cast<quint32 *>(words.scanLine(y));
        // Red moves up 16 bits, blue down 16, green stays and the top byte is set to opaque:
        // 0x00332211 becomes 0xff112233.
        for (int x = 0; x < words.width(); ++x)
            out[x] = 0xff000000u | ((in[x] & 0xff) << 16) | (in[x] & 0xff00) | ((in[x] >> 16) & 0xff);
    }
    return words;
}

} // namespace

// --- The connection ------------------------------------------------------------------------

struct CompositorCapture::State {
    // Owned by this connection alone, and closed last, since the objects made on it must be
    // destroyed while it is still open.
    wl_display *display = nullptr;
    wl_registry *registry = nullptr;
    wl_shm *shm = nullptr;
    zxdg_output_manager_v1 *xdgOutputs = nullptr;
    zwlr_screencopy_manager_v1 *screencopy = nullptr;
    // The ext route needs this and extCopies together; connect() does not count one without the
    // other.
    ext_output_image_capture_source_manager_v1 *extSources = nullptr;
    ext_image_copy_capture_manager_v1 *extCopies = nullptr;
    // Held by pointer so that an Output keeps its address, which its listeners know, when the list
    // grows or shrinks.
    std::vector<std::unique_ptr<Output>> outputs;

    // Copes with a connection that got only part of the way, as when connect() gives up: each
    // global is checked for null before it is destroyed.
    ~State()
    {
        for (auto &output : outputs)
            release(*output);
        if (screencopy)
            zwlr_screencopy_manager_v1_destroy(screencopy);
        if (extCopies)
            ext_image_copy_capture_manager_v1_destroy(extCopies);
        if (extSources)
            ext_output_image_capture_source_manager_v1_destroy(extSources);
        if (xdgOutputs)
            zxdg_output_manager_v1_destroy(xdgOutputs);
        if (shm)
            wl_shm_destroy(shm);
        if (registry)
            wl_registry_destroy(registry);
        if (display)
            wl_display_disconnect(display);
    }

    static void release(Output &output)
    {
        if (output.xdg)
            zxdg_output_v1_destroy(output.xdg);
        // The release request exists from version 3 of wl_output on; sending it to an older one
        // would be a protocol error, so there the object is only dropped on this side.
        if (wl_output_get_version(output.handle) >= WL_OUTPUT_RELEASE_SINCE_VERSION)
            wl_output_release(output.handle);
        else
            wl_output_destroy(output.handle);
    }

    void describe(Output &output);

    // Dispatches events until done() holds; false when the compositor went away or
    // nothing came within timeout.
    template <typename Done>
    bool dispatchUntil(Done done, std::chrono::milliseconds timeout)
    {
        // A fixed end on the steady clock: events that do not satisfy done() use up the time
        // instead of starting it afresh, and a change of the system clock has no effect.
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (!done()) {
            if (wl_display_dispatch_pending(display) < 0)
                return false;
            if (done())
                return true;
            // prepare_read refuses while events are still queued, so these are dispatched until it
            // agrees. From then on each way out must either read or cancel.
            while (wl_display_prepare_read(display) != 0)
                if (wl_display_dispatch_pending(display) < 0)
                    return false;
            // Sends the requests made so far, without which the compositor would have nothing to
            // answer. EAGAIN only means the socket is full and does not end the wait.
            if (wl_display_flush(display) < 0 && errno != EAGAIN) {
                wl_display_cancel_read(display);
                return false;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                wl_display_cancel_read(display);
                return false;
            }
            pollfd fd{wl_display_get_fd(display), POLLIN, 0};
            const int ready = ::poll(&fd, 1, int(left.count()));
            if (ready <= 0) {
                wl_display_cancel_read(display);
                // A signal interrupted the wait: the loop starts over with the time that is left.
                // A result of 0 is the time-out.
                if (ready < 0 && errno == EINTR)
                    continue;
                return false;
            }
            // Only moves events from the socket into the queue; their callbacks run at the
            // dispatch on the next turn.
            if (wl_display_read_events(display) < 0)
                return false;
        }
        return true;
    }
};

namespace {

void outputGeometry(void *data, wl_output *, int32_t, int32_t, int32_t, int32_t, int32_t, const char *, const char *,
                    int32_t transform)
{
    // Kept for shownMode(), which needs it to tell width from height on a turned output.
    static_cast<Output *>(data)->described.transform = transform;
}

void outputMode(void *data, wl_output *, uint32_t flags, int32_t width, int32_t height, int32_t)
{
    // A compositor may list modes that are not in use; only the current one gives the size in
    // pixels.
    if (flags & WL_OUTPUT_MODE_CURRENT)
        static_cast<Output *>(data)->described.mode = QSize(width, height);
}

void outputDone(void *, wl_output *) {}
void outputScale(void *, wl_output *, int32_t) {}
// Sent from version 4 only, which is not asked for: xdg-output names the outputs.
void outputName(void *, wl_output *, const char *) {}
void outputDescription(void *, wl_output *, const char *) {}

const wl_output_listener outputListener = {outputGeometry, outputMode,  outputDone,
                                           outputScale,    outputName, outputDescription};

void xdgPosition(void *data, zxdg_output_v1 *, int32_t x, int32_t y)
{
    // Position and size arrive as separate events and each changes its own half of the rectangle,
    // in the compositor's logical coordinates, not in pixels.
    static_cast<Output *>(data)->described.logical.moveTo(x, y);
}

void xdgSize(void *data, zxdg_output_v1 *, int32_t width, int32_t height)
{
    static_cast<Output *>(data)->described.logical.setSize(QSize(width, height));
}

void xdgDone(void *, zxdg_output_v1 *) {}

void xdgName(void *data, zxdg_output_v1 *, const char *name)
{
    static_cast<Output *>(data)->described.name = QString::fromUtf8(name);
}

void xdgDescription(void *, zxdg_output_v1 *, const char *) {}

const zxdg_output_v1_listener xdgOutputListener = {xdgPosition, xdgSize, xdgDone, xdgName, xdgDescription};

template <typename Interface>
Interface *bind(wl_registry *registry, uint32_t name, const wl_interface *interface, uint32_t offered, uint32_t wanted)
{
    // Binding a version above the offered one is a protocol error, hence the smaller of the two:
    // offered 4 and wanted 3 binds 3, offered 2 binds 2.
    return static_cast<Interface *>(wl_registry_bind(registry, name, interface, std::min(offered, wanted)));
}

void registryGlobal(void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t version)
{
    // Runs during the first round trip of connect(), and again whenever a global appears later, so
    // an output plugged in afterwards joins the list too.
    auto *state = static_cast<CompositorCapture::State *>(data);
    const auto is = [interface](const wl_interface &known) { return std::strcmp(interface, known.name) == 0; };
    if (is(wl_shm_interface)) {
        state->shm = bind<wl_shm>(registry, name, &wl_shm_interface, version, 1);
    } else if (is(zxdg_output_manager_v1_interface)) {
        state->xdgOutputs = bind<zxdg_output_manager_v1>(registry, name, &zxdg_output_manager_v1_interface, version,
                                                         kXdgOutputVersion);
        // Globals come in no fixed order. Outputs announced before this manager get their xdg
        // object here, later ones in the wl_output branch.
        for (auto &output : state->outputs)
            state->describe(*output);
    } else if (is(zwlr_screencopy_manager_v1_interface)) {
        state->screencopy = bind<zwlr_screencopy_manager_v1>(registry, name, &zwlr_screencopy_manager_v1_interface,
                                                             version, kScreencopyVersion);
    } else if (is(ext_output_image_capture_source_manager_v1_interface)) {
        state->extSources = bind<ext_output_image_capture_source_manager_v1>(
            registry, name, &ext_output_image_capture_source_manager_v1_interface, version, 1);
    } else if (is(ext_image_copy_capture_manager_v1_interface)) {
        state->extCopies = bind<ext_image_copy_capture_manager_v1>(registry, name,
                                                                   &ext_image_copy_capture_manager_v1_interface, version, 1);
    } else if (is(wl_output_interface)) {
        auto output = std::make_unique<Output>();
        output->global = name;
        output->handle = bind<wl_output>(registry, name, &wl_output_interface, version, kOutputVersion);
        // The address handed over is that of the object on the heap, which stays the same when the
        // unique_ptr moves into the list.
        wl_output_add_listener(output->handle, &outputListener, output.get());
        state->describe(*output);
        state->outputs.push_back(std::move(output));
    }
}

void registryGlobalRemove(void *data, wl_registry *, uint32_t name)
{
    auto *state = static_cast<CompositorCapture::State *>(data);
    auto &outputs = state->outputs;
    // The number may belong to a global of another kind, in which case nothing is found and
    // nothing happens.
    const auto gone = std::find_if(outputs.begin(), outputs.end(), [name](const auto &o) { return o->global == name; });
    if (gone == outputs.end())
        return;
    // The protocol objects go before the Output they point to is freed. Erasing moves the later
    // outputs down one place, and with them the indexes that copy() takes.
    CompositorCapture::State::release(**gone);
    outputs.erase(gone);
}

const wl_registry_listener registryListener = {registryGlobal, registryGlobalRemove};

} // namespace

void CompositorCapture::State::describe(Output &output)
{
    // May be called more than once for an output: it does nothing until the manager is there, and
    // nothing again once the xdg object exists.
    if (!xdgOutputs || output.xdg)
        return;
    output.xdg = zxdg_output_manager_v1_get_xdg_output(xdgOutputs, output.handle);
    zxdg_output_v1_add_listener(output.xdg, &xdgOutputListener, &output);
}

QSize CompositorOutput::shownMode() const
{
    // The odd transforms (90, 270 and their flipped forms) turn the output a quarter.
    return (transform & 1) ? mode.transposed() : mode;
}

double CompositorOutput::scale() const
{
    // Pixels to a logical unit, from the turned mode so that both widths run the same way: 3840
    // pixels over a logical width of 2560 give 1.5. Without a logical size yet it is 1.
    return logical.width() > 0 ? double(shownMode().width()) / logical.width() : 1.0;
}

QString copyProtocolName(CopyProtocol protocol)
{
    switch (protocol) {
    case CopyProtocol::WlrScreencopy:
        return QStringLiteral("wlr-screencopy");
    case CopyProtocol::ExtImageCopyCapture:
        return QStringLiteral("ext-image-copy-capture");
    }
    // Reached only by a value that is none of the enumerators.
    return {};
}

CompositorCapture::CompositorCapture(std::unique_ptr<State> state) : m_state(std::move(state)) {}
CompositorCapture::~CompositorCapture() = default;

// Opens a connection of its own and returns null when the display cannot be reached or lacks
// something copy() needs; the State then cleans up after itself. An empty name leaves the choice
// to libwayland, which goes by the environment.
std::unique_ptr<CompositorCapture> CompositorCapture::connect(const QString &display)
{
    auto state = std::make_unique<State>();
    const QByteArray name = QFile::encodeName(display);
    state->display = wl_display_connect(name.isEmpty() ? nullptr : name.constData());
    if (!state->display)
        return nullptr;
    state->registry = wl_display_get_registry(state->display);
    // The listener keeps the State's address, which stays valid when the unique_ptr is moved into
    // the finished object.
    wl_registry_add_listener(state->registry, &registryListener, state.get());
    // The globals, then what each output says of itself.
    if (wl_display_roundtrip(state->display) < 0 || wl_display_roundtrip(state->display) < 0)
        return nullptr;
    // One complete route is enough: the wlr manager alone, or both ext managers together.
    const bool copies = state->screencopy || (state->extSources && state->extCopies);
    if (!copies || !state->shm || !state->xdgOutputs || state->outputs.empty())
        return nullptr;
    return std::unique_ptr<CompositorCapture>(new CompositorCapture(std::move(state)));
}

CopyProtocol CompositorCapture::protocol() const
{
    // Where both are offered, the one of wlroots' own, which every version of it has.
    return m_state->screencopy ? CopyProtocol::WlrScreencopy : CopyProtocol::ExtImageCopyCapture;
}

std::vector<CompositorOutput> CompositorCapture::outputs()
{
    // What arrived meanwhile, without waiting for the compositor: the outputs as they
    // were at the last exchange with it.
    wl_display_dispatch_pending(m_state->display);
    // A result other than 0 means events are still queued, and the read is then left for a later
    // call.
    if (wl_display_prepare_read(m_state->display) == 0) {
        pollfd fd{wl_display_get_fd(m_state->display), POLLIN, 0};
        // A time-out of 0 only looks whether something has arrived, so that the read below does
        // not wait.
        if (::poll(&fd, 1, 0) > 0)
            wl_display_read_events(m_state->display);
        else
            wl_display_cancel_read(m_state->display);
        wl_display_dispatch_pending(m_state->display);
    }
    // The order is that of the State's own list, so a position in this result is the index copy()
    // expects.
    std::vector<CompositorOutput> list;
    for (const auto &output : m_state->outputs)
        list.push_back(output->described);
    return list;
}

// Requests all the copies first and then waits for them together. The result follows the order of
// which, and one failed output fails the whole call. An empty which gives an empty result, since
// there is nothing to wait for.
std::vector<OutputCopy> CompositorCapture::copy(const std::vector<int> &which, bool withPointer)
{
    State &state = *m_state;
    // Made at full size at once: the listeners get the address of each frame, so this vector must
    // not grow afterwards.
    std::vector<Frame> frames(which.size());
    const auto endAll = [&frames] {
        for (Frame &frame : frames)
            destroyFrame(frame);
    };
    for (size_t i = 0; i < which.size(); ++i) {
        // Checked against the list as it is now, which may have become shorter since the caller
        // read outputs().
        if (which[i] < 0 || size_t(which[i]) >= state.outputs.size()) {
            endAll();
            throw notCaptured(QStringLiteral("the output is no longer there"));
        }
        wl_output *output = state.outputs[size_t(which[i])]->handle;
        Frame &frame = frames[i];
        frame.shm = state.shm;
        if (protocol() == CopyProtocol::WlrScreencopy) {
            frame.wlr = zwlr_screencopy_manager_v1_capture_output(state.screencopy, withPointer ? 1 : 0, output);
            zwlr_screencopy_frame_v1_add_listener(frame.wlr, &wlrFrameListener, &frame);
        } else {
            frame.source = ext_output_image_capture_source_manager_v1_create_source(state.extSources, output);
            // The session first announces what buffer it wants; the frame itself is made in
            // extSessionDone, not here.
            frame.session = ext_image_copy_capture_manager_v1_create_session(
                state.extCopies, frame.source,
                withPointer ? EXT_IMAGE_COPY_CAPTURE_MANAGER_V1_OPTIONS_PAINT_CURSORS : 0);
            ext_image_copy_capture_session_v1_add_listener(frame.session, &extSessionListener, &frame);
        }
    }
    // A compositor of version 1 or 2 of screencopy tells no buffer_done: its one buffer
    // event is all, and the copy is asked for once the round trip is back.
    const bool oldScreencopy = protocol() == CopyProtocol::WlrScreencopy
                               && zwlr_screencopy_manager_v1_get_version(state.screencopy) < 3;
    if (oldScreencopy) {
        // After the round trip the buffer events have been handled, so the call below finds the
        // format and size in place.
        wl_display_roundtrip(state.display);
        for (Frame &frame : frames)
            wlrBufferDone(&frame, frame.wlr);
    }
    const bool finished = state.dispatchUntil(
        [&frames] {
            return std::all_of(frames.begin(), frames.end(), [](const Frame &f) { return f.ready || f.failed; });
        },
        defaultTimeout);
    std::vector<OutputCopy> copies;
    for (Frame &frame : frames) {
        if (!finished || frame.failed) {
            // The text is copied out before endAll(), which resets the frames and the problem with
            // them.
            const QString problem = !finished ? QStringLiteral("the compositor did not answer in time") : frame.problem;
            endAll();
            throw notCaptured(problem);
        }
    }
    // Starts only after the loop above has found each frame ready, so no picture is taken from a
    // call that is going to fail.
    for (Frame &frame : frames) {
        OutputCopy copied;
        copied.yInverted = frame.yInverted;
        copied.pixels = takePicture(frame);
        copies.push_back(std::move(copied));
    }
    // The buffers have gone to the pictures by now; what is left to destroy are the protocol
    // objects of each copy.
    endAll();
    return copies;
}
