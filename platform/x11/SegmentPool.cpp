// The shared-memory segments of one X connection, lent out as bitmap memory.
#include "platform/x11/SegmentPool.h"

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdlib>
#include <unordered_map>

// The pool's segments by address. Outlives the pool while pictures still hold segments.
struct SegmentRegistry {
    xcb_connection_t *connection = nullptr;
    bool connectionAlive = true;
    std::unordered_map<const uchar *, SegmentPool::Segment *> byAddress;
};

namespace {

// A segment carries the registry it is to be taken out of when its picture goes.
struct LentSegment : SegmentPool::Segment {
    std::shared_ptr<SegmentRegistry> registry;
};

void releaseLent(void *info)
{
    auto *s = static_cast<LentSegment *>(info);
    SegmentRegistry &registry = *s->registry;
    registry.byAddress.erase(s->address);
    if (registry.connectionAlive) {
        xcb_shm_detach(registry.connection, s->seg);
        xcb_flush(registry.connection);
    }
    shmdt(s->address);
    delete s;
}

} // namespace

SegmentPool::SegmentPool(xcb_connection_t *connection) : m_registry(std::make_shared<SegmentRegistry>())
{
    m_registry->connection = connection;
}

SegmentPool::~SegmentPool()
{
    if (m_scratch)
        release(m_scratch);
    m_registry->connectionAlive = false;
}

SegmentPool::Segment *SegmentPool::reusable(const Pixels &pixels, size_t bytes) const
{
    if (pixels.isNull() || !pixels.isDetached())
        return nullptr;
    const auto it = m_registry->byAddress.find(pixels.constBits());
    return it != m_registry->byAddress.end() && it->second->bytes >= bytes ? it->second : nullptr;
}

SegmentPool::Segment *SegmentPool::attach(size_t bytes)
{
    xcb_connection_t *c = m_registry->connection;
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0)
        return nullptr;
    void *address = shmat(id, nullptr, 0);
    if (address == reinterpret_cast<void *>(-1)) {
        shmctl(id, IPC_RMID, nullptr);
        return nullptr;
    }
    auto *s = new LentSegment;
    s->seg = xcb_generate_id(c);
    s->address = static_cast<uchar *>(address);
    s->bytes = bytes;
    s->registry = m_registry;
    xcb_generic_error_t *error = xcb_request_check(c, xcb_shm_attach_checked(c, s->seg, uint32_t(id), 0));
    // Marked for removal at once: the kernel frees it when both sides have detached,
    // also if the program dies.
    shmctl(id, IPC_RMID, nullptr);
    if (error) {
        free(error);
        shmdt(address);
        delete s;
        return nullptr;
    }
    m_registry->byAddress[s->address] = s;
    return s;
}

Pixels SegmentPool::lend(Segment *segment, int width, int height, int stride)
{
    return Pixels(segment->address, width, height, stride, PixelFormat::RGB32,
                  std::shared_ptr<void>(static_cast<LentSegment *>(segment), &releaseLent));
}

void SegmentPool::release(Segment *segment)
{
    releaseLent(static_cast<LentSegment *>(segment));
}

SegmentPool::Segment *SegmentPool::scratch(size_t bytes)
{
    if (m_scratch && m_scratch->bytes < bytes) {
        release(m_scratch);
        m_scratch = nullptr;
    }
    if (!m_scratch)
        m_scratch = attach(bytes);
    return m_scratch;
}
