// The Wayland module's entry: the compositor's own capture route, with the libraries it
// speaks and composes through.
#include "platform/ModuleEntries.h"
#include "platform/wayland/CompositorCapture.h"
#include "platform/wayland/CompositorWindows.h"
#include "platform/wayland/WaylandDesktop.h"

std::unique_ptr<CompositorDesktop> glimmora_wayland_desktop(const QProcessEnvironment &environment)
{
    std::unique_ptr<CompositorCapture> capture =
        CompositorCapture::connect(environment.value(QStringLiteral("WAYLAND_DISPLAY")));
    if (!capture)
        return nullptr;
    return std::make_unique<WaylandDesktop>(std::move(capture), compositorWindows(environment));
}
