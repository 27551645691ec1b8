// The shared-memory segments of one X connection: attached on both sides, lent out as a
// bitmap's own memory and found again by that memory's address, so that the next capture
// into the same bitmap reads straight into it (the reuse Screen::grab describes).
#pragma once

#include "core/Pixels.h"

#include <cstddef>
#include <cstdint>
#include <memory>

struct xcb_connection_t;
struct SegmentRegistry;

class SegmentPool {
public:
    struct Segment {
        uint32_t seg = 0; // the server's name for it
        uchar *address = nullptr;
        size_t bytes = 0;
    };

    explicit SegmentPool(xcb_connection_t *connection);
    // Segments still lent out stay valid for as long as their pictures live; the server
    // detaches them when the connection closes.
    ~SegmentPool();
    SegmentPool(const SegmentPool &) = delete;
    SegmentPool &operator=(const SegmentPool &) = delete;

    // The segment pixels lie in, if they are one of ours of at least bytes that nothing
    // else shares: a read into it changes no other picture.
    [[nodiscard]] Segment *reusable(const Pixels &pixels, size_t bytes) const;
    // A new segment of bytes, or nothing when the system or the server refuses one.
    [[nodiscard]] Segment *attach(size_t bytes);
    // RGB32 pixels over the segment's memory; the segment goes with the last copy of them.
    [[nodiscard]] Pixels lend(Segment *segment, int width, int height, int stride);
    // Gives back a segment that was never lent.
    void release(Segment *segment);
    // The segment kept for reads that are converted afterwards (16-bit and palette
    // displays), at least bytes large; nothing when none can be had.
    [[nodiscard]] Segment *scratch(size_t bytes);

private:
    std::shared_ptr<SegmentRegistry> m_registry;
    Segment *m_scratch = nullptr;
};
