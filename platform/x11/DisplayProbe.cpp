// Opens the X display once before Qt does, to see whether windows can be shown on it.
#include "platform/x11/DisplayCheck.h"
#include "platform/x11/XConnection.h"

#include "core/ErrorText.h"

#include <xcb/xcb.h>

#include <cstdio>


// Gathers the display settings from the environment, makes a trial connection to the X server and
// closes it again; displayProblem judges the facts, and its text, if any, goes to stderr as one
// line.
DisplayFacts probeDisplay(const QProcessEnvironment &environment)
{
    DisplayFacts facts;
    facts.qtPlatform = environment.value(QStringLiteral("QT_QPA_PLATFORM"));
    facts.x11Display = environment.value(QStringLiteral("DISPLAY"));
    facts.waylandDisplay = environment.value(QStringLiteral("WAYLAND_DISPLAY"));
    // x11Opened stays false here, so displayProblem lets start-up go on only where Wayland or
    // another Qt back end may serve.
    if (facts.x11Display.isEmpty())
        return facts;
    const XConnection x = connectToX(facts.x11Display.toLocal8Bit());
    xcb_connection_t *c = x.connection;
    facts.x11Refusal = x.refusal;
    facts.x11Opened = c != nullptr;
    if (facts.x11Opened) {
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        // The screen names its root visual by id; the class is in that visual's entry, the depth
        // in the list around it. Without a match they stay -1 and 0, which displayProblem words as
        // "0-bit unknown".
        for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem; xcb_depth_next(&depths))
            for (auto v = xcb_depth_visuals_iterator(depths.data); v.rem; xcb_visualtype_next(&v))
                if (v.data->visual_id == screen->root_visual) {
                    facts.visualClass = v.data->_class;
                    facts.visualDepth = depths.data->depth;
                }
    }
    // The setup data that screen points into belongs to the connection, so closing has to follow
    // the last read of it.
    if (c)
        xcb_disconnect(c);
    return facts;
}

bool displayCanShowWindows(const QProcessEnvironment &environment)
{
    const std::optional<QString> problem = displayProblem(probeDisplay(environment));
    if (problem)
        std::fprintf(stderr, "%s\n", oneLineText(*problem).toLocal8Bit().constData());
    return !problem;
}
