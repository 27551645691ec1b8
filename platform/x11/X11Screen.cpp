// The primary screen read straight from the X server: MIT-SHM when the server offers it,
// plain GetImage otherwise.
#include "platform/x11/X11Screen.h"

#include "core/Failure.h"
#include "platform/x11/DisplayCheck.h"
#include "platform/x11/SegmentPool.h"
#include "platform/x11/ServerPixels.h"
#include "platform/x11/XConnection.h"

#include <QElapsedTimer>
#include <QThread>

#include <xcb/randr.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <memory>
#include <sys/mman.h>
#include <cstring>
#include <vector>

namespace {

// XWayland from version 23 offers an extension of its name; before, it is known by the
// names it gives its outputs ("XWAYLAND0" ...).
bool isXWaylandServer(xcb_connection_t *c, xcb_window_t root)
{
    static const char name[] = "XWAYLAND";
    const size_t length = sizeof name - 1;
    const xcb_query_extension_cookie_t asked = xcb_query_extension(c, uint16_t(length), name);
    // The extensions looked at next go out with it: one round trip for all three.
    xcb_prefetch_extension_data(c, &xcb_randr_id);
    xcb_prefetch_extension_data(c, &xcb_shm_id);
    auto *extension = xcb_query_extension_reply(c, asked, nullptr);
    bool xwayland = extension && extension->present;
    free(extension);
    const xcb_query_extension_reply_t *randr = xcb_get_extension_data(c, &xcb_randr_id);
    if (xwayland || !randr || !randr->present)
        return xwayland;
    auto *monitors = xcb_randr_get_monitors_reply(c, xcb_randr_get_monitors(c, root, 1), nullptr);
    if (!monitors)
        return false;
    std::vector<xcb_get_atom_name_cookie_t> names;
    for (auto it = xcb_randr_get_monitors_monitors_iterator(monitors); it.rem; xcb_randr_monitor_info_next(&it))
        names.push_back(xcb_get_atom_name(c, it.data->name));
    free(monitors);
    for (const xcb_get_atom_name_cookie_t cookie : names) {
        if (auto *atom = xcb_get_atom_name_reply(c, cookie, nullptr)) {
            const auto size = size_t(xcb_get_atom_name_name_length(atom));
            xwayland = xwayland || (size >= length && std::memcmp(xcb_get_atom_name_name(atom), name, length) == 0);
            free(atom);
        }
    }
    return xwayland;
}

// A new bitmap's memory in large pages is faulted in a few hundred times fewer while the
// rows are copied into it. Only advice: where the kernel has none, nothing changes.
void adviseLargePages(uchar *bits, size_t bytes)
{
    constexpr uintptr_t kLarge = 2 * 1024 * 1024;
    const auto from = (reinterpret_cast<uintptr_t>(bits) + kLarge - 1) & ~(kLarge - 1);
    const auto to = (reinterpret_cast<uintptr_t>(bits) + bytes) & ~(kLarge - 1);
    if (to > from)
        (void)::madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE);
}

// The requests for area of the root window in bands of rows, at most a few at a time:
// the server sends the next while the last is being used, and the replies waiting in
// the connection's buffer stay few. Asked for all at once, the bands of an 8K screen
// cost the server seconds of its own time, and their replies pile up in ours.
class BandRequests {
public:
    BandRequests(xcb_connection_t *c, xcb_window_t root, const QRect &area, int band, int inFlight)
        : m_c(c), m_root(root), m_area(area), m_band(band), m_inFlight(std::max(1, inFlight))
    {
        while (int(m_cookies.size()) < m_inFlight && askNext()) {
        }
        xcb_flush(c);
    }
    ~BandRequests()
    {
        for (const xcb_get_image_cookie_t cookie : m_cookies)
            xcb_discard_reply(m_c, cookie.sequence);
    }
    BandRequests(const BandRequests &) = delete;
    BandRequests &operator=(const BandRequests &) = delete;

    // The next band's reply in order (nullptr when the server refused it); once it is in,
    // another band is asked for in its place.
    xcb_get_image_reply_t *next()
    {
        const xcb_get_image_cookie_t cookie = m_cookies.front();
        m_cookies.pop_front();
        auto *reply = xcb_get_image_reply(m_c, cookie, nullptr);
        if (askNext())
            xcb_flush(m_c);
        return reply;
    }

private:
    bool askNext()
    {
        if (m_asked >= m_area.height())
            return false;
        const int rows = std::min(m_band, m_area.height() - m_asked);
        m_cookies.push_back(xcb_get_image(m_c, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, int16_t(m_area.x()),
                                          int16_t(m_area.y() + m_asked), uint16_t(m_area.width()), uint16_t(rows),
                                          ~0u));
        m_asked += rows;
        return true;
    }

    xcb_connection_t *m_c;
    xcb_window_t m_root;
    QRect m_area;
    int m_band;
    int m_inFlight;
    int m_asked = 0; // rows asked for so far
    std::deque<xcb_get_image_cookie_t> m_cookies;
};

} // namespace

struct X11Screen::State {
    xcb_connection_t *connection = nullptr;
    xcb_window_t root = 0;
    int rootDepth = 24;
    int bitsPerPixel = 32;
    bool shm = false;
    bool xwayland = false;
    std::unique_ptr<SegmentPool> segments;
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

X11Screen::X11Screen(xcb_connection_t *borrowed) : d(std::make_unique<State>())
{
    attach(borrowed);
}

X11Screen::X11Screen(const QByteArray &displayName) : d(std::make_unique<State>())
{
    const XConnection x = connectToX(displayName);
    if (!x.connection) {
        const QByteArray name = displayName.isEmpty() ? qgetenv("DISPLAY") : displayName;
        throw Failure(cannotOpenDisplayText(QString::fromLocal8Bit(name), x.refusal));
    }
    d->ownsConnection = true;
    attach(x.connection);
}

std::unique_ptr<X11Screen> X11Screen::adopting(xcb_connection_t *connection)
{
    auto screen = std::make_unique<X11Screen>(connection);
    screen->d->ownsConnection = true;
    return screen;
}

void X11Screen::attach(xcb_connection_t *connection)
{
    d->connection = connection;
    d->segments = std::make_unique<SegmentPool>(connection);
    const xcb_setup_t *setup = xcb_get_setup(d->connection);
    const xcb_screen_t *screen = xcb_setup_roots_iterator(setup).data;
    d->root = screen->root;
    d->rootDepth = screen->root_depth;
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it)) {
        if (it.data->depth == screen->root_depth)
            d->bitsPerPixel = it.data->bits_per_pixel;
    }
    d->xwayland = isXWaylandServer(d->connection, d->root);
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

ColorTable X11Screen::palette()
{
    // Asked at every capture of a palette display: other programs change the colour map
    // while we run.
    if (d->rootDepth > 8)
        return {};
    const int n = 1 << d->rootDepth;
    std::vector<uint32_t> pixels(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        pixels[size_t(i)] = uint32_t(i);
    ColorTable table(n, opaqueRgb(0, 0, 0));
    auto *reply = xcb_query_colors_reply(
        d->connection, xcb_query_colors(d->connection, d->colormap, uint32_t(n), pixels.data()), nullptr);
    if (reply) {
        const xcb_rgb_t *colors = xcb_query_colors_colors(reply);
        const int count = xcb_query_colors_colors_length(reply);
        for (int i = 0; i < count && i < n; ++i)
            table[i] = opaqueRgb(colors[i].red >> 8, colors[i].green >> 8, colors[i].blue >> 8);
        free(reply);
    }
    return table;
}

X11Screen::~X11Screen()
{
    // Segments still held by pictures are detached by the server when we disconnect.
    d->segments.reset();
    if (d->ownsConnection)
        xcb_disconnect(d->connection);
}

bool X11Screen::isXWayland() const { return d->xwayland; }

xcb_connection_t *X11Screen::connection() const { return d->connection; }

quint32 X11Screen::rootWindow() const { return d->root; }

void X11Screen::grabArea(Bitmap &target, QPoint origin)
{
    if (target.width() > 0 && target.height() > 0)
        grabAt(target, origin);
}

void X11Screen::grabAreaInBands(Bitmap &target, QPoint origin, const std::function<void(int rows)> &rowsIn,
                                int inFlight)
{
    const int w = target.width();
    const int h = target.height();
    if (w <= 0 || h <= 0)
        return;
    const int stride = ((w * d->bitsPerPixel + 31) / 32) * 4;
    if (target.pixels.format() != PixelFormat::RGB32 || target.pixels.bytesPerLine() != stride) {
        grabAt(target, origin);
        rowsIn(h);
        return;
    }
    uchar *bits = target.pixels.bits();
    adviseLargePages(bits, size_t(stride) * size_t(h));
    int filled = 0;
    const bool read = readAreaInBands(
        QRect(origin, QSize(w, h)),
        [&](const uchar *rows, qsizetype, int count) {
            std::memcpy(bits + size_t(filled) * size_t(stride), rows, size_t(stride) * size_t(count));
            filled += count;
            rowsIn(filled);
        },
        inFlight);
    if (!read) {
        grabAt(target, origin);
        rowsIn(h);
    }
}

bool X11Screen::readAreaInBands(const QRect &area, const BandRows &take, int inFlight)
{
    if (!isRgb32Words(d->format))
        return false;
    const int w = area.width();
    const int h = area.height();
    if (w <= 0 || h <= 0)
        return true;
    const int stride = w * 4;
    // Bands of about a quarter of a megabyte, in whole rows of the encoder's blocks.
    constexpr int kBandBytes = 256 * 1024;
    constexpr int kBlockRows = 16;
    const int band = std::max(kBlockRows, kBandBytes / stride / kBlockRows * kBlockRows);
    BandRequests requests(d->connection, d->root, area, band, inFlight);
    for (int y = 0; y < h; y += band) {
        const int rows = std::min(band, h - y);
        std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(requests.next(), &std::free);
        if (!reply || xcb_get_image_data_length(reply.get()) < stride * rows)
            throw Failure(QStringLiteral("The screen could not be read"));
        take(xcb_get_image_data(reply.get()), stride, rows);
    }
    return true;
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


PixelFormat X11Screen::keepingFormat()
{
    return keepingEveryBit(d->format, formatForDepth(depth()));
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
    target.pixels = Pixels(xcb_get_image_data(reply), area.width(), area.height(), stride, PixelFormat::RGB32,
                           std::shared_ptr<void>(reply, [](void *r) { free(r); }));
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

// The read paths. Where the server's pixels are the bitmap's own format (RGB32 words),
// they are read straight into the bitmap's memory: into its own segment when it has one
// that nothing else shares, else into new memory that becomes the bitmap's. Otherwise
// they are read into the scratch segment, or plainly, and converted into the bitmap.
void X11Screen::grabAt(Bitmap &target, QPoint origin)
{
    const int w = target.width();
    const int h = target.height();
    const Area area{QRect(origin, QSize(w, h)), ((w * d->bitsPerPixel + 31) / 32) * 4};
    if (d->shm && isRgb32Words(d->format) && target.pixels.format() == PixelFormat::RGB32
        && readIntoBitmapMemory(target, area))
        return;
    if (d->shm && readThroughScratch(target, area))
        return;
    readPlainAndConvert(target, area);
}

bool X11Screen::readIntoBitmapMemory(Bitmap &target, const Area &area)
{
    const size_t bytes = area.bytes();
    if (SegmentPool::Segment *own = d->segments->reusable(target.pixels, bytes);
        own && target.pixels.bytesPerLine() == area.stride) {
        if (!shmRead(own->seg, area.rect))
            throw Failure(QStringLiteral("The screen could not be read"));
        target.pixels.bits(); // the pixels changed: let caches know
        return true;
    }
    if (target.pixels.isNull() || !target.pixels.isDetached() || !d->segmentsInUse) {
        // The first capture of a bitmap: a plain read wrapped as the bitmap's memory
        // costs less than faulting in a fresh shared segment. Later captures then get
        // a segment of their own and reuse it.
        d->segmentsInUse = true;
        if (grabPlainInto(target, area.rect, area.stride))
            return true;
    }
    SegmentPool::Segment *fresh = d->segments->attach(bytes);
    if (!fresh)
        return false;
    if (!shmRead(fresh->seg, area.rect)) {
        d->segments->release(fresh);
        throw Failure(QStringLiteral("The screen could not be read"));
    }
    target.pixels = d->segments->lend(fresh, area.rect.width(), area.rect.height(), area.stride);
    return true;
}

bool X11Screen::readThroughScratch(Bitmap &target, const Area &area)
{
    SegmentPool::Segment *scratch = d->segments->scratch(area.bytes());
    if (!scratch || !shmRead(scratch->seg, area.rect))
        return false;
    copyServerRows(scratch->address, area.stride, d->format, target.pixels, palette());
    return true;
}

void X11Screen::readPlainAndConvert(Bitmap &target, const Area &area)
{
    xcb_connection_t *c = d->connection;
    const QRect &r = area.rect;
    auto *reply = xcb_get_image_reply(c,
                                      xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, d->root, int16_t(r.x()),
                                                    int16_t(r.y()), uint16_t(r.width()), uint16_t(r.height()), ~0u),
                                      nullptr);
    if (!reply)
        throw Failure(QStringLiteral("The screen could not be read"));
    copyServerRows(xcb_get_image_data(reply), area.stride, d->format, target.pixels, palette());
    free(reply);
}

void X11Screen::waitUntilGone(quint32 window)
{
    if (!window)
        return;
    xcb_connection_t *c = d->connection;
    const xcb_window_t id = window;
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
