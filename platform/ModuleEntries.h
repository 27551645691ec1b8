// The entry points the modules give the program (platform/Modules.h opens them).
#pragma once

#include "platform/Desktop.h"
#include "platform/Platform.h"

#include <QImage>
#include <QRect>

#define GLIMMORA_MODULE_ENTRY extern "C" __attribute__((visibility("default")))

// In the portal module: a new screen read through the desktop portal. Throws Failure.
GLIMMORA_MODULE_ENTRY Screen *glimmora_portal_screen();
// In the portal module: whether a desktop portal is on the session bus or can be started.
GLIMMORA_MODULE_ENTRY bool glimmora_portal_reachable();
// In the portal module: the whole desktop as the portal pictures it. Throws Failure.
GLIMMORA_MODULE_ENTRY Desktop *glimmora_portal_desktop();
// In the print module: a new handle on the default printer.
GLIMMORA_MODULE_ENTRY Printer *glimmora_desktop_printer();
// In the window module: runs the main window until it closes; returns the exit status.
GLIMMORA_MODULE_ENTRY int glimmora_window_main(int argc, char *argv[]);
// In the window module: shows frozen (a bitmap's pixels at depth) full-screen on the
// monitor at monitor (in the desktop's pixels) and lets the user drag a rectangle on it. Returns 0 with the
// rectangle (in frozen's pixels) in chosen, 1 when the user cancels, 2 when no window can
// be shown (with the reason in problem).
GLIMMORA_MODULE_ENTRY int glimmora_window_select(int argc, char *argv[], const QImage *frozen, int depth,
                                                 const QRect *monitor, QRect *chosen, QString *problem);
