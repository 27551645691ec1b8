// The desktop read through a Wayland compositor's own copies of its outputs, as the rest
// of the program holds it. It is made in the Wayland module (platform/wayland/
// WaylandModule.cpp), the one part of the program that speaks the compositor's protocols
// and composes the layout's picture, so that only a run on a Wayland session loads
// libwayland-client and pixman.
#pragma once

#include "core/Pixels.h"
#include "platform/Desktop.h"

#include <QSize>
#include <QString>

class CompositorDesktop : public Desktop {
public:
    // The copy protocol spoken, for the one line a run tells about itself.
    [[nodiscard]] virtual QString protocolName() const = 0;
    // The primary output (the first the compositor announces) at its own device pixels:
    // the size of its picture, empty when the compositor shows no output.
    [[nodiscard]] virtual QSize primarySize() = 0;
    // That output's picture, RGB32. Throws Failure.
    [[nodiscard]] virtual Pixels grabPrimary() = 0;
};
