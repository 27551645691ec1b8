// What -h and -v print: every option of the command line, and the program's version.
#include "app/cli/CommandLine.h"

#include "core/Version.h"

// Supplies the help and version texts as finished strings, each ending in a newline. Neither
// function prints, exits or looks at the arguments; that is left to the caller. The help is one
// fixed text, the same on every desktop, while the version line is put together at each call
// around what programVersion() returns.
QString usageText()
{
    // The pieces are joined into one literal, so each needs its own \n. No arg() follows, so
    // %Y%m%d and %% are shown just as they stand here. Nothing ties the stated limits to the code
    // that enforces them: the range 1 to 100 is also in parseQuality(), the delay of 0 or more in
    // parseDelay(), the WxH+X+Y form in parseGeometry() and the refusal of a terminal in
    // chooseOutput(). A change there has to be repeated here by hand. Descriptions start after 26
    // characters, and continuation lines are indented by as many.
    return QStringLiteral(
        "Usage: glimmora\n"
        "       glimmora [-o] FILE [options]\n"
        "       glimmora -c [options]\n"
        "       glimmora -h | -v\n"
        "\n"
        "Without arguments, opens the window. With a FILE (or -c), captures the primary\n"
        "screen, or what the options choose, and exits; no window is shown (only -s shows\n"
        "its frozen copy of the screen).\n"
        "\n"
        "  -o, --output FILE       write the capture to FILE, in the format its extension\n"
        "                          names: .png, .jpg or .jpeg, .bmp, .webp, .ppm (binary\n"
        "                          P6); \"-\" writes PNG to standard output, never to a\n"
        "                          terminal; an existing folder gets a new file named\n"
        "                          glimmora-YYYYMMDD-HHMMSS.png (never replacing one); %\n"
        "                          fields are filled in as strftime(3) does (%Y%m%d-%H%M%S),\n"
        "                          %% is a percent sign. FILE alone does the same\n"
        "  -q, --quality Q         JPEG quality from 1 to 100 (default 75); with .webp,\n"
        "                          lossy WebP at Q (lossless without -q); no effect on\n"
        "                          PNG, BMP and PPM\n"
        "  -d, --delay SECONDS     wait SECONDS (a number, 0 or more) before capturing\n"
        "  -g, --geometry WxH+X+Y  capture only this rectangle of the chosen monitor\n"
        "  -m, --monitor WHICH     primary (the default), all (the whole desktop), a number\n"
        "                          from 0 in the order RandR lists the monitors, or a\n"
        "                          monitor's name (xrandr --listmonitors; on Wayland the\n"
        "                          output's name)\n"
        "  -w, --window ID|active  one window, with its frame where the window manager\n"
        "                          gives it one, as it shows on screen: an X window id\n"
        "                          (decimal or 0x hex), or active for the active window\n"
        "      --no-frame          with -w, the window's own area, without the frame the\n"
        "                          window manager draws around it\n"
        "  -s, --select            drag a rectangle on a frozen copy of the chosen monitor;\n"
        "                          Esc or a right click cancels (status 1)\n"
        "  -p, --pointer           draw the mouse pointer into the capture\n"
        "  -c, --clipboard         put the capture on the clipboard as image/png as well\n"
        "                          (or only there, without a FILE); a process stays in the\n"
        "                          background serving it until another program takes the\n"
        "                          clipboard or a clipboard manager says it keeps a copy;\n"
        "                          on Wayland through wl-copy\n"
        "  -h, --help              show this help and exit\n"
        "  -v, --version           show the version and exit\n"
        "\n"
        "-g, -w and -s exclude each other, and -w excludes -m. -g counts from the chosen\n"
        "monitor's top-left corner (with -m all, from the desktop's). Short options may be\n"
        "bundled (-pc, -cd 2); the output is named once, by -o or alone.\n"
        "\n"
        "On wlroots desktops (sway, Hyprland, river, labwc, Wayfire) the screen is read\n"
        "through the compositor's own copies (wlr-screencopy or ext-image-copy-capture):\n"
        "every output at its own scale, -m all laid out as grim lays it, -g in logical\n"
        "pixels, -w through sway's or Hyprland's IPC, -p drawn by the compositor. On GNOME,\n"
        "KDE and other Wayland desktops through the desktop portal, which pictures the\n"
        "whole desktop at its highest scale. -v names the route a capture takes.\n"
        "\n"
        "Exit status: 0 on success; 1 when the display cannot be reached, the capture\n"
        "fails or is cancelled, the rectangle, monitor or window is not there, or the file\n"
        "cannot be written; 2 for a usage error.\n");
}

// The number is asked of programVersion() and not written here, so this text needs no edit when
// the version changes.
QString versionText()
{
    // The version takes the place of %1: were it 1.2, the line would read "glimmora 1.2". It is
    // read as Latin-1, one character for each byte, so a version with UTF-8 text beyond ASCII
    // would come out garbled.
    return QStringLiteral("glimmora %1\n").arg(QLatin1String(programVersion()));
}
