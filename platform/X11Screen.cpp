// The primary screen read straight from the X server: MIT-SHM when the server offers it,
// plain GetImage otherwise.
#include "platform/X11Screen.h"

#include "core/Failure.h"
#include "platform/ServerPixels.h"

#include <QGuiApplication>
#include <QWindow>
#include <QElapsedTimer>
#include <QThread>
#include <qguiapplication_platform.h>

#include <xcb/randr.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstring>
#include <unordered_map>
#include <vector>

namespace {

// A SysV segment attached on both sides. Images built over it release it when the last
// copy that shares it goes away.
struct Segment;

// The segments handed out as bitmap memory, found again by their address.
struct Registry {
    xcb_connection_t *connection = nullptr;
    bool connectionAlive = true;
    std::unordered_map<const uchar *, Segment *> byAddress;
};

struct Segment {
    std::shared_ptr<Registry> registry;
    xcb_shm_seg_t seg = 0;
    uchar *address = nullptr;
    size_t bytes = 0;
};

Segment *attachSegment(const std::shared_ptr<Registry> &registry, size_t bytes)
{
    xcb_connection_t *c = registry->connection;
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0)
        return nullptr;
    void *address = shmat(id, nullptr, 0);
    if (address == reinterpret_cast<void *>(-1)) {
        shmctl(id, IPC_RMID, nullptr);
        return nullptr;
    }
    auto *s = new Segment{registry, xcb_generate_id(c), static_cast<uchar *>(address), bytes};
    xcb_generic_error_t *error =
        xcb_request_check(c, xcb_shm_attach_checked(c, s->seg, uint32_t(id), 0));
    // Marked for removal at once: the kernel frees it when both sides have detached,
    // also if the program dies.
    shmctl(id, IPC_RMID, nullptr);
    if (error) {
        free(error);
        shmdt(address);
        delete s;
        return nullptr;
    }
    registry->byAddress[s->address] = s;
    return s;
}

void releaseSegment(void *info)
{
    auto *s = static_cast<Segment *>(info);
    s->registry->byAddress.erase(s->address);
    if (s->registry->connectionAlive) {
        xcb_shm_detach(s->registry->connection, s->seg);
        xcb_flush(s->registry->connection);
    }
    shmdt(s->address);
    delete s;
}

} // namespace

struct X11Screen::State {
    xcb_connection_t *connection = nullptr;
    xcb_window_t root = 0;
    int rootDepth = 24;
    int bitsPerPixel = 32;
    bool shm = false;
    std::shared_ptr<Registry> registry = std::make_shared<Registry>();
    // Segment used when pixels must be converted after the read (16-bit and palette
    // displays); kept for the run.
    Segment *scratch = nullptr;
    xcb_colormap_t colormap = 0;
    ServerPixelFormat format;
    bool segmentsInUse = false;
    bool ownsConnection = false;
    QRect lastPrimary; // as the last answer gave it
};

struct X11Screen::RectQuery {
    xcb_get_geometry_cookie_t geometry;
    xcb_randr_get_monitors_cookie_t monitors;
    bool randr = false;
};

X11Screen::X11Screen() : d(std::make_unique<State>())
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        throw Failure(QStringLiteral("This program needs an X11 display"));
    attach(x11->connection());
}

X11Screen::X11Screen(const QByteArray &displayName) : d(std::make_unique<State>())
{
    xcb_connection_t *c = xcb_connect(displayName.isEmpty() ? nullptr : displayName.constData(), nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        throw Failure(QStringLiteral("This program needs an X11 display"));
    }
    d->ownsConnection = true;
    attach(c);
}

void X11Screen::attach(xcb_connection_t *connection)
{
    d->connection = connection;
    d->registry->connection = d->connection;
    const xcb_setup_t *setup = xcb_get_setup(d->connection);
    const xcb_screen_t *screen = xcb_setup_roots_iterator(setup).data;
    d->root = screen->root;
    d->rootDepth = screen->root_depth;
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it)) {
        if (it.data->depth == screen->root_depth)
            d->bitsPerPixel = it.data->bits_per_pixel;
    }
    const xcb_query_extension_reply_t *ext = xcb_get_extension_data(d->connection, &xcb_shm_id);
    d->shm = ext && ext->present;

    d->colormap = screen->default_colormap;
    d->format = {d->rootDepth, d->bitsPerPixel, setup->bitmap_format_bit_order == XCB_IMAGE_ORDER_LSB_FIRST};
    // Colour visuals are read by their channel masks: at depth 30 a channel has 10 bits,
    // and some servers put blue above red.
    for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem; xcb_depth_next(&depths)) {
        for (auto v = xcb_depth_visuals_iterator(depths.data); v.rem; xcb_visualtype_next(&v)) {
            if (v.data->visual_id != screen->root_visual)
                continue;
            if (v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR || v.data->_class == XCB_VISUAL_CLASS_DIRECT_COLOR) {
                d->format.redMask = v.data->red_mask;
                d->format.greenMask = v.data->green_mask;
                d->format.blueMask = v.data->blue_mask;
            }
        }
    }
}

QVector<QRgb> X11Screen::palette()
{
    // Asked at every capture of a palette display: other programs change the colour map
    // while we run.
    if (d->rootDepth > 8)
        return {};
    const int n = 1 << d->rootDepth;
    std::vector<uint32_t> pixels(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        pixels[size_t(i)] = uint32_t(i);
    QVector<QRgb> table(n, qRgb(0, 0, 0));
    auto *reply = xcb_query_colors_reply(
        d->connection, xcb_query_colors(d->connection, d->colormap, uint32_t(n), pixels.data()), nullptr);
    if (reply) {
        const xcb_rgb_t *colors = xcb_query_colors_colors(reply);
        const int count = xcb_query_colors_colors_length(reply);
        for (int i = 0; i < count && i < n; ++i)
            table[i] = qRgb(colors[i].red >> 8, colors[i].green >> 8, colors[i].blue >> 8);
        free(reply);
    }
    return table;
}

X11Screen::~X11Screen()
{
    if (d->scratch)
        releaseSegment(d->scratch);
    d->registry->connectionAlive = false;
    // Segments still held by pictures are detached by the server when we disconnect.
    if (d->ownsConnection)
        xcb_disconnect(d->connection);
}

bool X11Screen::usesSharedMemory() const { return d->shm; }

xcb_connection_t *X11Screen::connection() const { return d->connection; }

quint32 X11Screen::rootWindow() const { return d->root; }

void X11Screen::grabArea(Bitmap &target, QPoint origin)
{
    if (target.width() > 0 && target.height() > 0)
        grabAt(target, origin);
}

X11Screen::RectQuery X11Screen::askPrimaryRect()
{
    // Both requests go out together: one round trip for the answer.
    xcb_connection_t *c = d->connection;
    RectQuery query;
    query.geometry = xcb_get_geometry(c, d->root);
    const xcb_query_extension_reply_t *ext = xcb_get_extension_data(c, &xcb_randr_id);
    query.randr = ext && ext->present;
    if (query.randr)
        query.monitors = xcb_randr_get_monitors(c, d->root, 1);
    return query;
}

QRect X11Screen::answer(const RectQuery &query)
{
    // The primary monitor, else the first one, else the whole root window. Qt's own
    // screen geometry is in scaled pixels, and follows the server later.
    xcb_connection_t *c = d->connection;
    QRect whole;
    if (auto *geo = xcb_get_geometry_reply(c, query.geometry, nullptr)) {
        whole = QRect(0, 0, geo->width, geo->height);
        free(geo);
    }
    auto *reply = query.randr ? xcb_randr_get_monitors_reply(c, query.monitors, nullptr) : nullptr;
    QRect primary, first;
    if (reply) {
        for (auto it = xcb_randr_get_monitors_monitors_iterator(reply); it.rem;
             xcb_randr_monitor_info_next(&it)) {
            const QRect r(it.data->x, it.data->y, it.data->width, it.data->height);
            if (first.isNull())
                first = r;
            if (it.data->primary && primary.isNull())
                primary = r;
        }
        free(reply);
    }
    d->lastPrimary = !primary.isNull() ? primary : first.isNull() ? whole : first;
    // A monitor may reach past the root window (a layout set larger than the screen):
    // what lies on the root is what the user sees of it.
    if (!whole.isNull())
        d->lastPrimary &= whole;
    return d->lastPrimary;
}

QRect X11Screen::primaryRect()
{
    // Asked of the server itself at every call: monitors come and go and the screen is
    // resized while we run.
    return answer(askPrimaryRect());
}

QSize X11Screen::size() { return primaryRect().size(); }

int X11Screen::depth()
{
    if (d->rootDepth <= 1)
        return 1;
    if (d->rootDepth <= 4)
        return 4;
    if (d->rootDepth <= 8)
        return 8;
    if (d->rootDepth <= 16)
        return 16;
    return d->rootDepth == 32 ? 32 : 24;
}


bool X11Screen::shmRead(unsigned seg, const QRect &area)
{
    xcb_connection_t *c = d->connection;
    xcb_generic_error_t *error = nullptr;
    auto *reply = xcb_shm_get_image_reply(
        c,
        xcb_shm_get_image(c, d->root, int16_t(area.x()), int16_t(area.y()),
                          uint16_t(area.width()), uint16_t(area.height()), ~0u,
                          XCB_IMAGE_FORMAT_Z_PIXMAP, seg, 0),
        &error);
    free(error);
    const bool ok = reply != nullptr;
    free(reply);
    return ok;
}

bool X11Screen::grabPlainInto(Bitmap &target, const QRect &area, int stride)
{
    xcb_connection_t *c = d->connection;
    auto *reply = xcb_get_image_reply(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, d->root, int16_t(area.x()), int16_t(area.y()),
                      uint16_t(area.width()), uint16_t(area.height()), ~0u),
        nullptr);
    if (!reply)
        return false;
    if (xcb_get_image_data_length(reply) < stride * area.height()) {
        free(reply);
        return false;
    }
    target.pixels = QImage(xcb_get_image_data(reply), area.width(), area.height(), stride,
                           QImage::Format_RGB32, [](void *r) { free(r); }, reply);
    return true;
}

void X11Screen::grab(Bitmap &target)
{
    if (target.width() <= 0 || target.height() <= 0)
        return;
    // The primary monitor is asked for together with the read at the place it had last
    // time, so that both cost one round trip; only when it has moved is it read again.
    const RectQuery query = askPrimaryRect();
    const QRect guess = d->lastPrimary;
    bool read = false;
    if (!guess.isNull()) {
        try {
            grabAt(target, guess.topLeft());
            read = true;
        } catch (const Failure &) {
            // Perhaps the screen changed under us: the answer below tells.
        }
    }
    const QRect now = answer(query);
    if (!read || now.topLeft() != guess.topLeft())
        grabAt(target, now.topLeft());
}

void X11Screen::grabAt(Bitmap &target, QPoint origin)
{
    const int w = target.width();
    const int h = target.height();
    const QRect area(origin, QSize(w, h));
    const int stride = ((w * d->bitsPerPixel + 31) / 32) * 4;
    const size_t bytes = size_t(stride) * size_t(h);

    if (d->shm && isRgb32Words(d->format) && target.pixels.format() == QImage::Format_RGB32) {
        // Read straight into the bitmap's own memory when it is one of our segments and
        // nothing else shares it; otherwise give the bitmap a fresh segment first, so a
        // copy held elsewhere never changes.
        Segment *s = nullptr;
        if (target.pixels.isDetached() && target.pixels.bytesPerLine() == stride) {
            auto it = d->registry->byAddress.find(target.pixels.constBits());
            if (it != d->registry->byAddress.end() && it->second->bytes >= bytes)
                s = it->second;
        }
        if (s) {
            if (!shmRead(s->seg, area))
                throw Failure(QStringLiteral("The screen could not be read"));
            target.pixels.bits(); // the pixels changed: let caches know
            return;
        }
        if (target.pixels.isNull() || !target.pixels.isDetached() || !d->segmentsInUse) {
            // The first capture of a bitmap: a plain read wrapped as the bitmap's memory
            // costs less than faulting in a fresh shared segment. Later captures then get
            // a segment of their own and reuse it.
            d->segmentsInUse = true;
            if (grabPlainInto(target, area, stride))
                return;
        }
        if ((s = attachSegment(d->registry, bytes))) {
            if (!shmRead(s->seg, area)) {
                releaseSegment(s);
                throw Failure(QStringLiteral("The screen could not be read"));
            }
            target.pixels = QImage(s->address, w, h, stride, QImage::Format_RGB32, &releaseSegment, s);
            return;
        }
    }

    if (d->shm) {
        if (d->scratch && d->scratch->bytes < bytes) {
            releaseSegment(d->scratch);
            d->scratch = nullptr;
        }
        if (!d->scratch)
            d->scratch = attachSegment(d->registry, bytes);
        if (d->scratch && shmRead(d->scratch->seg, area)) {
            copyServerRows(d->scratch->address, stride, d->format, target.pixels, palette());
            return;
        }
    }

    xcb_connection_t *c = d->connection;
    auto *reply = xcb_get_image_reply(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, d->root, int16_t(area.x()), int16_t(area.y()),
                      uint16_t(w), uint16_t(h), ~0u),
        nullptr);
    if (!reply)
        throw Failure(QStringLiteral("The screen could not be read"));
    copyServerRows(xcb_get_image_data(reply), stride, d->format, target.pixels, palette());
    free(reply);
}

void X11Screen::waitUntilGone(QWindow *window)
{
    if (!window)
        return;
    xcb_connection_t *c = d->connection;
    const xcb_window_t id = xcb_window_t(window->winId());
    xcb_flush(c);
    QElapsedTimer timer;
    timer.start();
    // With a window manager our window sits inside a frame; the frame goes when the
    // manager has seen the withdrawal. Wait until no ancestor below the root is viewable.
    while (timer.elapsed() < 3000) {
        xcb_window_t top = id;
        bool ok = true;
        for (;;) {
            auto *tree = xcb_query_tree_reply(c, xcb_query_tree(c, top), nullptr);
            if (!tree) {
                ok = false;
                break;
            }
            const xcb_window_t parent = tree->parent;
            free(tree);
            if (parent == d->root || parent == 0)
                break;
            top = parent;
        }
        if (!ok)
            return;
        auto *attrs = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, top), nullptr);
        const bool viewable = attrs && attrs->map_state == XCB_MAP_STATE_VIEWABLE;
        free(attrs);
        if (!viewable)
            return;
        QThread::msleep(1);
    }
}
