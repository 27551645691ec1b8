// A subsurface of device pixels over a Qt window, through wp_viewporter. Its objects are
// made on a queue of their own on Qt's connection, so that Qt's dispatching never runs
// their listeners and ours never runs Qt's.
#include "platform/wayland/DevicePixelLayer.h"

#include "viewporter-client.h"

#include <QGuiApplication>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

#include <wayland-client.h>

#include <algorithm>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

// One shared-memory buffer of the layer, and what of the picture it does not yet hold.
struct LayerBuffer {
    // Stays valid until ~State destroys it, before the mapping behind it goes.
    wl_buffer *buffer = nullptr;
    uchar *data = nullptr;
    size_t size = 0;
    bool busy = false; // held by the compositor until it releases it
    quint64 attached = 0; // when it was last attached, in the layer's frames
    // In the picture's device pixels. show() adds each change to every buffer's region and empties
    // only that of the buffer it has just filled.
    QRegion stale;
};

// Runs only while the layer's own queue is dispatched, which freeBuffer() does, so busy can lag
// behind what the compositor has already sent.
void released(void *data, wl_buffer *)
{
    static_cast<LayerBuffer *>(data)->busy = false;
}

const wl_buffer_listener bufferListener = {released};

} // namespace

// A pointer is null until over() has obtained its object, so over() can give up at any step and
// leave the cleaning up to the destructor.
struct DevicePixelLayer::State {
    // Qt's connection, borrowed: it is flushed at the end but never disconnected here.
    wl_display *display = nullptr;
    wl_event_queue *queue = nullptr;
    wl_display *wrapper = nullptr;
    wl_registry *registry = nullptr;
    wl_compositor *compositor = nullptr;
    uint32_t compositorVersion = 0;
    wl_subcompositor *subcompositor = nullptr;
    wp_viewporter *viewporter = nullptr;
    wl_shm *shm = nullptr;
    wl_surface *surface = nullptr;
    wl_subsurface *subsurface = nullptr;
    wp_viewport *viewport = nullptr;
    QImage picture;
    // Held by pointer because each buffer's listener keeps the LayerBuffer's address, which must
    // not move when the vector grows.
    std::vector<std::unique_ptr<LayerBuffer>> buffers;
    quint64 frames = 0;

    // The viewport and subsurface go before the surface they extend, and every proxy on the queue,
    // the wrapper included, goes before the queue itself. The flush sends the destroy requests
    // without waiting for Qt's next one.
    ~State()
    {
        if (viewport)
            wp_viewport_destroy(viewport);
        if (subsurface)
            wl_subsurface_destroy(subsurface);
        if (surface)
            wl_surface_destroy(surface);
        for (const auto &b : buffers) {
            wl_buffer_destroy(b->buffer);
            ::munmap(b->data, b->size);
        }
        if (viewporter)
            wp_viewporter_destroy(viewporter);
        if (subcompositor)
            wl_subcompositor_destroy(subcompositor);
        if (compositor)
            wl_compositor_destroy(compositor);
        if (shm)
            wl_shm_destroy(shm);
        if (registry)
            wl_registry_destroy(registry);
        if (display)
            wl_display_flush(display);
        if (wrapper)
            wl_proxy_wrapper_destroy(wrapper);
        if (queue)
            wl_event_queue_destroy(queue);
    }

    // A buffer the compositor does not hold, made when none is free; where it holds
    // kMostBuffers even after a round trip, the one attached longest ago all the same (the
    // compositor reads its pixels as they are then). nullptr when no shared memory can be
    // had.
    static constexpr size_t kMostBuffers = 3;
    LayerBuffer *freeBuffer()
    {
        // Handles only releases already read from the socket and sorted into this queue, so it
        // does not block; the round trip below does wait for the compositor.
        wl_display_dispatch_queue_pending(display, queue);
        if (LayerBuffer *b = unheld())
            return b;
        if (buffers.size() < kMostBuffers)
            return madeBuffer();
        wl_display_roundtrip_queue(display, queue);
        if (LayerBuffer *b = unheld())
            return b;
        // The list holds kMostBuffers entries by now, so there is always a smallest frame number
        // to find.
        return std::min_element(buffers.begin(), buffers.end(),
                                [](const auto &a, const auto &b) { return a->attached < b->attached; })
            ->get();
    }

    LayerBuffer *unheld() const
    {
        for (const auto &b : buffers)
            if (!b->busy)
                return b.get();
        return nullptr;
    }

    LayerBuffer *madeBuffer()
    {
        // The buffer takes the picture's own stride, so the same offsets serve both in show(). A
        // picture of 1920x1080 gives 7680 bytes a row and 8294400 in all.
        const int stride = int(picture.bytesPerLine());
        const size_t size = size_t(stride) * size_t(picture.height());
        const int fd = ::memfd_create("glimmora-layer", MFD_CLOEXEC);
        if (fd < 0)
            return nullptr;
        // A new memfd is empty, so it has to be given its length before its pages can be touched.
        void *data = ::ftruncate(fd, off_t(size)) == 0 ? ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0)
                                                       : MAP_FAILED;
        if (data == MAP_FAILED) {
            ::close(fd);
            return nullptr;
        }
        wl_shm_pool *pool = wl_shm_create_pool(shm, fd, int32_t(size));
        auto b = std::make_unique<LayerBuffer>();
        b->buffer = wl_shm_pool_create_buffer(pool, 0, picture.width(), picture.height(), stride, WL_SHM_FORMAT_XRGB8888);
        // The wl_buffer keeps the pool's memory in use and the mapping outlives the descriptor, so
        // neither the pool nor fd is needed any longer.
        wl_shm_pool_destroy(pool);
        ::close(fd);
        wl_buffer_add_listener(b->buffer, &bufferListener, b.get());
        b->data = static_cast<uchar *>(data);
        b->size = size;
        // Nothing has been copied yet, so the first show() with this buffer writes the whole
        // picture whatever region it was given.
        b->stale = QRegion(picture.rect());
        buffers.push_back(std::move(b));
        return buffers.back().get();
    }
};

namespace {

void global(void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t version)
{
    auto *s = static_cast<DevicePixelLayer::State *>(data);
    if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
        // Version 4 brings wl_surface.damage_buffer, the newest request used here; show() looks at
        // the bound version before it sends one.
        s->compositorVersion = std::min<uint32_t>(version, 4);
        s->compositor = static_cast<wl_compositor *>(
            wl_registry_bind(registry, name, &wl_compositor_interface, s->compositorVersion));
    } else if (std::strcmp(interface, wl_subcompositor_interface.name) == 0) {
        s->subcompositor = static_cast<wl_subcompositor *>(wl_registry_bind(registry, name, &wl_subcompositor_interface, 1));
    } else if (std::strcmp(interface, wp_viewporter_interface.name) == 0) {
        s->viewporter = static_cast<wp_viewporter *>(wl_registry_bind(registry, name, &wp_viewporter_interface, 1));
    } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
        s->shm = static_cast<wl_shm *>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    }
}

// Nothing to do, but libwayland calls through the listener table, so the entry must not be null.
void globalRemove(void *, wl_registry *, uint32_t) {}

const wl_registry_listener registryListener = {global, globalRemove};

} // namespace

std::unique_ptr<DevicePixelLayer> DevicePixelLayer::over(QWindow *window, QSize devicePixels)
{
    if (!window || devicePixels.isEmpty() || QGuiApplication::platformName() != QLatin1String("wayland"))
        return nullptr;
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    if (!native)
        return nullptr;
    auto s = std::make_unique<State>();
    s->display = static_cast<wl_display *>(native->nativeResourceForIntegration(QByteArrayLiteral("wl_display")));
    auto *parent = static_cast<wl_surface *>(native->nativeResourceForWindow(QByteArrayLiteral("surface"), window));
    if (!s->display || !parent)
        return nullptr;
    s->queue = wl_display_create_queue(s->display);
    // The queue is set on a wrapper, not on Qt's wl_display, so only objects made through it land
    // on our queue. The registry inherits that queue, and so does everything bound or created from
    // it.
    s->wrapper = static_cast<wl_display *>(wl_proxy_create_wrapper(s->display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy *>(s->wrapper), s->queue);
    s->registry = wl_display_get_registry(s->wrapper);
    wl_registry_add_listener(s->registry, &registryListener, s.get());
    // One round trip is enough: the compositor announces its globals before it answers the sync,
    // and global() binds them on the way.
    if (wl_display_roundtrip_queue(s->display, s->queue) < 0 || !s->compositor || !s->subcompositor || !s->viewporter
        || !s->shm)
        return nullptr;
    // On little-endian machines RGB32 has the byte layout of the buffers' XRGB8888, so show() can
    // copy rows unconverted.
    s->picture = QImage(devicePixels, QImage::Format_RGB32);
    s->picture.fill(Qt::black);
    s->surface = wl_compositor_create_surface(s->compositor);
    // No input of its own: every event goes to the window below.
    wl_region *none = wl_compositor_create_region(s->compositor);
    wl_surface_set_input_region(s->surface, none);
    wl_region_destroy(none);
    wl_region *all = wl_compositor_create_region(s->compositor);
    // Surface regions are in logical pixels, hence the window's size and not the picture's.
    wl_region_add(all, 0, 0, window->width(), window->height());
    wl_surface_set_opaque_region(s->surface, all);
    wl_region_destroy(all);
    s->viewport = wp_viewporter_get_viewport(s->viewporter, s->surface);
    // Maps the device-pixel buffer onto the window's logical size: at a scale of 1.5, a 1920x1080
    // picture over a 1280x720 window is shown pixel for pixel.
    wp_viewport_set_destination(s->viewport, window->width(), window->height());
    // The subsurface and its position take effect with the parent surface's next commit, which is
    // Qt's to make.
    s->subsurface = wl_subcompositor_get_subsurface(s->subcompositor, s->surface, parent);
    wl_subsurface_set_position(s->subsurface, 0, 0);
    // Its frames go out as they are drawn, not with the window's.
    wl_subsurface_set_desync(s->subsurface);
    return std::unique_ptr<DevicePixelLayer>(new DevicePixelLayer(std::move(s)));
}

DevicePixelLayer::DevicePixelLayer(std::unique_ptr<State> state) : m_state(std::move(state)) {}

// Defaulted here, where State is a complete type that unique_ptr can delete.
DevicePixelLayer::~DevicePixelLayer() = default;

// The caller paints into this image and then passes the painted region to show(). Its size and
// format must stay as they are, since existing buffers were laid out from them.
QImage &DevicePixelLayer::picture()
{
    return m_state->picture;
}

void DevicePixelLayer::show(const QRegion &changed)
{
    State &s = *m_state;
    // Clipped to the picture, as the copy below does no bounds checks of its own.
    const QRegion drawn = changed & QRegion(s.picture.rect());
    // Buffers take turns, so each one misses different frames. One filled at frame 1 and next used
    // at frame 3 has to receive the changes of both 2 and 3.
    for (const auto &b : s.buffers)
        b->stale += drawn;
    LayerBuffer *b = s.freeBuffer();
    // The change is not lost: it stays in the stale regions of the existing buffers, and a new
    // buffer starts wholly stale.
    if (!b)
        return;
    const int stride = int(s.picture.bytesPerLine());
    for (const QRect &r : b->stale) {
        const size_t row = size_t(r.width()) * 4;
        for (int y = r.top(); y <= r.bottom(); ++y)
            std::memcpy(b->data + size_t(y) * size_t(stride) + size_t(r.x()) * 4,
                        s.picture.constScanLine(y) + size_t(r.x()) * 4, row);
    }
    wl_surface_attach(s.surface, b->buffer, 0, 0);
    // Buffer damage is in device pixels, like stale, which covers at least everything changed
    // since the last commit. The older request counts in surface coordinates, so there the whole
    // surface is marked instead of converting rectangles.
    if (s.compositorVersion >= 4)
        for (const QRect &r : b->stale)
            wl_surface_damage_buffer(s.surface, r.x(), r.y(), r.width(), r.height());
    else
        wl_surface_damage(s.surface, 0, 0, INT32_MAX, INT32_MAX);
    // Cleared only after both the copy and the damage have read it.
    b->stale = QRegion();
    b->busy = true;
    b->attached = ++s.frames;
    wl_surface_commit(s.surface);
    wl_display_flush(s.display);
}
