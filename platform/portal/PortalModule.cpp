// The portal module's entry: the desktop portal and the bus it is reached over.
#include "platform/ModuleEntries.h"
#include "platform/portal/PortalDesktop.h"
#include "platform/portal/PortalScreen.h"

#include <QGuiApplication>

std::unique_ptr<Screen> glimmora_portal_screen() { return std::make_unique<PortalScreen>(); }

bool glimmora_portal_reachable() { return PortalScreen::reachable(); }

std::unique_ptr<Desktop> glimmora_portal_desktop() { return std::make_unique<PortalDesktop>(); }

std::unique_ptr<QCoreApplication> glimmora_portal_application(int &argc, char *argv[])
{
    return std::make_unique<QGuiApplication>(argc, argv);
}
