// The entry points the modules give the program, each declared once here and named with
// its module and its type for the loader (platform/Modules.h). An entry returns what it
// made, or the failure that kept it from being made: nothing is thrown across a module's
// edge.
#pragma once

#include "core/Failure.h"
#include "platform/Desktop.h"
#include "platform/Platform.h"
#include "platform/SelectionOptions.h"
#include "platform/wayland/CompositorDesktop.h"

#include <QCoreApplication>
#include <QPoint>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>

#include <memory>
#include <optional>

#define GLIMMORA_MODULE_ENTRY extern "C" __attribute__((visibility("default")))

// In the portal module: the application the portal's bus and screens need, for a caller
// that has none (the command line, which starts without Qt's GUI library).
GLIMMORA_MODULE_ENTRY std::unique_ptr<QCoreApplication> glimmora_portal_application(int &argc, char *argv[]);
// In the portal module: a new screen read through the desktop portal.
GLIMMORA_MODULE_ENTRY std::unique_ptr<Screen> glimmora_portal_screen();
// In the portal module: whether a desktop portal is on the session bus or can be started.
GLIMMORA_MODULE_ENTRY bool glimmora_portal_reachable();
// In the portal module: the whole desktop as the portal pictures it.
GLIMMORA_MODULE_ENTRY std::unique_ptr<Desktop> glimmora_portal_desktop();
// In the portal module: the desktop file that lets this program use KWin's own screenshot
// interface, where KWin offers it on the session bus; nothing otherwise.
GLIMMORA_MODULE_ENTRY std::optional<QString> glimmora_kwin_grant();
// In the portal module: why KWin refuses its own screenshot interface to this program
// after all, asked with a picture of one pixel; nothing when it grants it.
GLIMMORA_MODULE_ENTRY OrFailure<std::optional<QString>> glimmora_kwin_refusal();
// In the portal module: the primary screen and the whole desktop as KWin draws them, the
// desktop portal's where KWin refuses.
GLIMMORA_MODULE_ENTRY std::unique_ptr<Screen> glimmora_kwin_screen();
GLIMMORA_MODULE_ENTRY std::unique_ptr<Desktop> glimmora_kwin_desktop();
// In the Wayland module: the desktop through the compositor's own copies of its outputs,
// where the compositor at the environment's WAYLAND_DISPLAY makes them (wlroots desktops),
// its windows through the IPC the environment names; nothing where it does not.
GLIMMORA_MODULE_ENTRY std::unique_ptr<CompositorDesktop> glimmora_wayland_desktop(const QProcessEnvironment &environment);
// In the print module: a new handle on the default printer.
GLIMMORA_MODULE_ENTRY std::unique_ptr<Printer> glimmora_desktop_printer();
// In the window module: runs the main window until it closes; returns the exit status.
GLIMMORA_MODULE_ENTRY int glimmora_window_main(int argc, char *argv[]);
// In the window module: shows frozen full-screen on the monitor at monitor (in the
// desktop's pixels) and lets the user drag a rectangle on it, or click one of the windows
// of options: the rectangle in frozen's pixels, nothing when the user cancels, or the
// failure when no window can be shown.
GLIMMORA_MODULE_ENTRY OrFailure<std::optional<QRect>> glimmora_window_select(int argc, char *argv[],
                                                                             const Bitmap &frozen,
                                                                             const QRect &monitor,
                                                                             const SelectionOptions &options);

// In the window module: the cut of area out of source into depth as the window cuts it
// (core/BitmapCut.h), for the command line, which cuts with Qt's painter only where
// the user has just dragged the area on a frozen copy.
GLIMMORA_MODULE_ENTRY OrFailure<Bitmap> glimmora_window_cut(const Bitmap &source, const QRect &area, int depth);
// In the window module: draws image (width x height premultiplied 0xAARRGGBB words)
// over picture at `at` with Qt's painter, for pictures in a format the command line does
// not draw on itself (core/PointerBlend.h).
GLIMMORA_MODULE_ENTRY OrFailure<bool> glimmora_window_draw_premultiplied(Pixels &picture, const quint32 *image,
                                                                         int width, int height, QPoint at);

// An entry point as the loader finds it: the module's file, the symbol, and the type the
// symbol has, taken from its declaration above.
template <typename Function>
struct ModuleEntry {
    const char *module;
    const char *symbol;
};

namespace ModuleEntries {
constexpr char kWindowModule[] = "libglimmora-window.so";
constexpr char kPortalModule[] = "libglimmora-portal.so";
constexpr char kPrintModule[] = "libglimmora-print.so";
constexpr char kWaylandModule[] = "libglimmora-wayland.so";

constexpr ModuleEntry<decltype(glimmora_window_main)> kWindowMain{kWindowModule, "glimmora_window_main"};
constexpr ModuleEntry<decltype(glimmora_window_select)> kWindowSelect{kWindowModule, "glimmora_window_select"};
constexpr ModuleEntry<decltype(glimmora_window_cut)> kWindowCut{kWindowModule, "glimmora_window_cut"};
constexpr ModuleEntry<decltype(glimmora_window_draw_premultiplied)> kWindowDrawPremultiplied{
    kWindowModule, "glimmora_window_draw_premultiplied"};
constexpr ModuleEntry<decltype(glimmora_portal_application)> kPortalApplication{kPortalModule,
                                                                                "glimmora_portal_application"};
constexpr ModuleEntry<decltype(glimmora_portal_screen)> kPortalScreen{kPortalModule, "glimmora_portal_screen"};
constexpr ModuleEntry<decltype(glimmora_portal_reachable)> kPortalReachable{kPortalModule,
                                                                            "glimmora_portal_reachable"};
constexpr ModuleEntry<decltype(glimmora_portal_desktop)> kPortalDesktop{kPortalModule, "glimmora_portal_desktop"};
constexpr ModuleEntry<decltype(glimmora_kwin_grant)> kKwinGrant{kPortalModule, "glimmora_kwin_grant"};
constexpr ModuleEntry<decltype(glimmora_kwin_refusal)> kKwinRefusal{kPortalModule, "glimmora_kwin_refusal"};
constexpr ModuleEntry<decltype(glimmora_kwin_screen)> kKwinScreen{kPortalModule, "glimmora_kwin_screen"};
constexpr ModuleEntry<decltype(glimmora_kwin_desktop)> kKwinDesktop{kPortalModule, "glimmora_kwin_desktop"};
constexpr ModuleEntry<decltype(glimmora_wayland_desktop)> kWaylandDesktop{kWaylandModule, "glimmora_wayland_desktop"};
constexpr ModuleEntry<decltype(glimmora_desktop_printer)> kDesktopPrinter{kPrintModule,
                                                                          "glimmora_desktop_printer"};
} // namespace ModuleEntries
