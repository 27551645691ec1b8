// The portal module's entry: the desktop portal and the bus it is reached over.
#include "platform/ModuleEntries.h"
#include "platform/portal/PortalDesktop.h"
#include "platform/portal/PortalScreen.h"

Screen *glimmora_portal_screen() { return new PortalScreen(); }

bool glimmora_portal_reachable() { return PortalScreen::reachable(); }

Desktop *glimmora_portal_desktop() { return new PortalDesktop(); }
