// The portal module's entry: the desktop portal and the bus it is reached over.
#include "platform/ModuleEntries.h"
#include "platform/PortalDesktop.h"
#include "platform/PortalScreen.h"

Screen *glimmora_portal_screen() { return new PortalScreen(); }

Desktop *glimmora_portal_desktop() { return new PortalDesktop(); }
