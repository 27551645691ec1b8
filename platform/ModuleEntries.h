// The entry points the modules give the program (platform/Modules.h opens them).
#pragma once

#include "platform/Platform.h"

#define GLIMMORA_MODULE_ENTRY extern "C" __attribute__((visibility("default")))

// In the portal module: a new screen read through the desktop portal. Throws Failure.
GLIMMORA_MODULE_ENTRY Screen *glimmora_portal_screen();
// In the portal module: whether a desktop portal is on the session bus or can be started.
GLIMMORA_MODULE_ENTRY bool glimmora_portal_reachable();
// In the print module: a new handle on the default printer.
GLIMMORA_MODULE_ENTRY Printer *glimmora_desktop_printer();
// In the window module: runs the main window until it closes; returns the exit status.
GLIMMORA_MODULE_ENTRY int glimmora_window_main(int argc, char *argv[]);
