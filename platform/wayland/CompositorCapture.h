// The compositor's own capture route on wlroots desktops: each output's picture copied
// into shared memory through wlr-screencopy (or ext-image-copy-capture where the
// compositor offers that instead), with every output's name and place on the logical
// layout from xdg-output. Spoken over a connection of its own, without Qt.
#pragma once

#include "core/Pixels.h"

#include <QRect>
#include <QString>

#include <chrono>
#include <memory>
#include <vector>

// One output as the compositor describes it.
struct CompositorOutput {
    QString name;
    QRect logical;       // on the layout, in logical pixels
    QSize mode;          // the current mode, in device pixels, before the transform
    int transform = 0;   // wl_output.transform
    // The mode as the output shows it: width and height swapped when it is turned a
    // quarter.
    [[nodiscard]] QSize shownMode() const;
    // Device pixels per logical pixel, as the layout and the mode tell it.
    [[nodiscard]] double scale() const;
};

// One output's copy: the buffer's pixels as the compositor wrote them.
struct OutputCopy {
    Pixels pixels;          // RGB32
    bool yInverted = false; // rows bottom to top
};

enum class CopyProtocol { WlrScreencopy, ExtImageCopyCapture };

class CompositorCapture {
public:
    // A copy not finished within this is given up on.
    static constexpr std::chrono::milliseconds defaultTimeout{10000};

    // The compositor at display (a WAYLAND_DISPLAY name; empty for the default one), when
    // it offers a capture route of its own and tells the outputs' layout; nothing
    // otherwise (no compositor, or one that leaves capture to the desktop portal).
    [[nodiscard]] static std::unique_ptr<CompositorCapture> connect(const QString &display = QString());
    ~CompositorCapture();
    CompositorCapture(const CompositorCapture &) = delete;
    CompositorCapture &operator=(const CompositorCapture &) = delete;

    [[nodiscard]] CopyProtocol protocol() const;
    // The outputs in the order the compositor announced them; the first is the primary.
    // Brought up to date with what the compositor said since the last call.
    [[nodiscard]] std::vector<CompositorOutput> outputs();
    // Copies of the outputs at the given places in outputs(), taken together, the
    // pointer drawn in when withPointer. Throws Failure.
    [[nodiscard]] std::vector<OutputCopy> copy(const std::vector<int> &which, bool withPointer);

    struct State;

private:
    explicit CompositorCapture(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
};

// The route's name for the one line a run tells about itself.
[[nodiscard]] QString copyProtocolName(CopyProtocol protocol);
