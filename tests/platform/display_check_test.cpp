// The start-up decision whether windows can be shown, for each kind of display.
#include "platform/x11/DisplayCheck.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

namespace {

// Table-driven check of displayProblem: each row pairs a set of display facts with the exact
// message expected. Small builders make the facts by value and nest, so x11 gives an opened
// display and refused, without and withWayland each return a changed copy of what they are handed.
// The facts are made up in memory, so no row needs a real display.
struct DisplayCase {
    const char *name;
    DisplayFacts facts;
    const char *problem; // nullptr: start-up goes on
};

// GoogleTest finds this by argument type and prints the row's name in place of its raw bytes.
void PrintTo(const DisplayCase &c, std::ostream *os) { *os << c.name; }

class Displays : public testing::TestWithParam<DisplayCase> {};

DisplayFacts x11(int visualClass, int depth, const char *platform = "")
{
    DisplayFacts f;
    f.qtPlatform = QString::fromLatin1(platform);
    f.x11Display = QStringLiteral(":7");
    f.x11Opened = true;
    f.visualClass = visualClass;
    f.visualDepth = depth;
    return f;
}

// Takes a pointer to member, so the caller picks which display name is cleared; the other facts
// stay as they were.
DisplayFacts without(QString DisplayFacts::*display, DisplayFacts f)
{
    f.*display = QString();
    return f;
}

// Keeps x11Display, since the expected message still names :7. The class becomes -1 because 0 is a
// real one, StaticGray.
DisplayFacts refused(DisplayFacts f)
{
    f.x11Opened = false;
    f.visualClass = -1;
    f.visualDepth = 0;
    return f;
}

DisplayFacts withWayland(DisplayFacts f)
{
    f.waylandDisplay = QStringLiteral("wayland-0");
    return f;
}

} // namespace

TEST_P(Displays, DecideWhetherWindowsCanBeShown)
{
    const DisplayCase &c = GetParam();
    const std::optional<QString> problem = displayProblem(c.facts);
    // The streamed dereference runs only when the comparison fails, which is just when problem
    // holds a value.
    if (!c.problem)
        EXPECT_EQ(problem, std::nullopt) << problem->toStdString();
    else
        EXPECT_EQ(problem.value_or(QStringLiteral("(none)")).toStdString(), c.problem);
}

// The platform name can decide a row: with X refused and Wayland present, an empty one expects no
// problem, while "xcb" expects "cannot open display :7". For TrueColor the depth decides: 15
// passes, 8 is reported.
INSTANTIATE_TEST_SUITE_P(Table, Displays, testing::Values(
    DisplayCase{"truecolor_24", x11(4, 24), nullptr},
    DisplayCase{"truecolor_30", x11(4, 30), nullptr},
    DisplayCase{"truecolor_16", x11(4, 16), nullptr},
    DisplayCase{"truecolor_15", x11(4, 15), nullptr},
    DisplayCase{"directcolor_24", x11(5, 24), nullptr},
    DisplayCase{"pseudocolor_8", x11(3, 8),
                "glimmora: no window can be drawn on display :7 (8-bit PseudoColor); it needs a colour display of 15 bits or more"},
    DisplayCase{"staticgray_1", x11(0, 1),
                "glimmora: no window can be drawn on display :7 (1-bit StaticGray); it needs a colour display of 15 bits or more"},
    DisplayCase{"truecolor_8", x11(4, 8),
                "glimmora: no window can be drawn on display :7 (8-bit TrueColor); it needs a colour display of 15 bits or more"},
    DisplayCase{"forced_xcb_pseudocolor", x11(3, 8, "xcb"),
                "glimmora: no window can be drawn on display :7 (8-bit PseudoColor); it needs a colour display of 15 bits or more"},
    DisplayCase{"offscreen_needs_no_display", without(&DisplayFacts::x11Display, refused(x11(4, 24, "offscreen"))), nullptr},
    DisplayCase{"no_display_at_all", without(&DisplayFacts::x11Display, refused(x11(4, 24))),
                "glimmora: no display to show windows on: neither DISPLAY nor WAYLAND_DISPLAY is set"},
    DisplayCase{"refused", refused(x11(4, 24)), "glimmora: cannot open display :7"},
    DisplayCase{"refused_saying_why", [] { DisplayFacts f = refused(x11(4, 24)); f.x11Refusal = "No protocol"; return f; }(),
                "glimmora: cannot open display :7: No protocol"},
    DisplayCase{"forced_xcb_without_display", without(&DisplayFacts::x11Display, refused(x11(4, 24, "xcb"))),
                "glimmora: no display to show windows on: neither DISPLAY nor WAYLAND_DISPLAY is set"},
    DisplayCase{"wayland_only", withWayland(without(&DisplayFacts::x11Display, refused(x11(4, 24)))), nullptr},
    DisplayCase{"wayland_with_refusing_x", withWayland(refused(x11(4, 24))), nullptr},
    DisplayCase{"forced_xcb_refused_beside_wayland", withWayland(refused(x11(4, 24, "xcb"))),
                "glimmora: cannot open display :7"}),
    CaseName());
