// The parts of the program that only some runs need, kept in modules of its own and
// opened the first time they are needed: the windows (not needed by the command line),
// the desktop portal (only on Wayland) and printing (only when the user prints). A run
// that does not need them does not load their libraries either.
#pragma once

#include "platform/Desktop.h"
#include "platform/Platform.h"

#include <QImage>
#include <QRect>
#include <optional>

#include <memory>

// The names the modules are built and installed under, and their entry points.
namespace ModuleNames {
constexpr char kWindow[] = "libglimmora-window.so";
constexpr char kPortal[] = "libglimmora-portal.so";
constexpr char kPrint[] = "libglimmora-print.so";
constexpr char kWindowEntry[] = "glimmora_window_main";
constexpr char kPortalEntry[] = "glimmora_portal_screen";
constexpr char kPortalReachableEntry[] = "glimmora_portal_reachable";
constexpr char kPrintEntry[] = "glimmora_desktop_printer";
constexpr char kPortalDesktopEntry[] = "glimmora_portal_desktop";
constexpr char kSelectEntry[] = "glimmora_window_select";
} // namespace ModuleNames

// The entry point named symbol in module, opening the module first if need be. Throws
// Failure, saying which file is missing or broken, when either cannot be had.
void *moduleSymbol(const char *module, const char *symbol);

// Runs the main window from its module and returns the program's exit status.
int runWindowModule(int argc, char *argv[]);

// The screen read through the desktop portal. Throws Failure.
std::unique_ptr<Screen> makePortalScreen();
// The whole desktop as the portal pictures it. Throws Failure.
std::unique_ptr<Desktop> makePortalDesktop();

// What the user dragged on frozen, shown full-screen on the monitor at monitor: the
// rectangle in frozen's pixels, or nothing when the user cancelled. Opens the window
// module. Throws Failure when no window can be shown.
std::optional<QRect> selectAreaOn(const Bitmap &frozen, const QRect &monitor, char *programName);

// Whether a desktop portal is on the session bus or can be started there. Throws Failure
// when the portal module is missing.
bool portalReachable();

// The default printer; its module is opened at the first print.
class ModulePrinter : public Printer {
public:
    ModulePrinter();
    ~ModulePrinter() override;
    void print(const QImage &picture) override;

private:
    std::unique_ptr<Printer> m_printer;
};
