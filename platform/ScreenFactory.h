// Chooses, once at start-up, how the program reads the screen.
#pragma once

#include "platform/Platform.h"

#include <QProcessEnvironment>
#include <memory>

// True when the desktop session is a Wayland one, whether the program itself runs on
// XWayland or natively: the X server then sees only X clients' windows.
[[nodiscard]] bool isWaylandSession(const QProcessEnvironment &environment);

// The portal on Wayland; the X server's own pixels otherwise, or the portal when there
// is no X connection after all.
[[nodiscard]] std::unique_ptr<Screen>
makeScreen(const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());
