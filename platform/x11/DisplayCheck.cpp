// Whether the program can show its windows at all: the decision, from facts gathered apart.
#include "platform/x11/DisplayCheck.h"

namespace {

constexpr int kTrueColor = 4;
constexpr int kDirectColor = 5;

const char *visualClassName(int visualClass)
{
    static const char *const names[] = {"StaticGray", "GrayScale", "StaticColor", "PseudoColor",
                                        "TrueColor",  "DirectColor"};
    return visualClass >= 0 && visualClass < 6 ? names[visualClass] : "unknown";
}

} // namespace

QString cannotOpenDisplayText(const QString &display, const QString &reason)
{
    return reason.isEmpty() ? QStringLiteral("cannot open display %1").arg(display)
                            : QStringLiteral("cannot open display %1: %2").arg(display, reason);
}

std::optional<QString> displayProblem(const DisplayFacts &facts)
{
    const QString platform = facts.qtPlatform.section(QLatin1Char(':'), 0, 0);
    // Qt's other back ends (offscreen, minimal, vnc ...) need no display; a forced
    // Wayland back end reports its own problems.
    if (!platform.isEmpty() && platform != QLatin1String("xcb"))
        return std::nullopt;
    const bool mayUseWayland = platform.isEmpty() && !facts.waylandDisplay.isEmpty();
    if (facts.x11Display.isEmpty()) {
        if (mayUseWayland)
            return std::nullopt;
        return QStringLiteral("glimmora: no display to show windows on: neither DISPLAY nor WAYLAND_DISPLAY is set");
    }
    if (!facts.x11Opened) {
        if (mayUseWayland)
            return std::nullopt;
        return QStringLiteral("glimmora: ") + cannotOpenDisplayText(facts.x11Display, facts.x11Refusal);
    }
    // Qt draws windows only on colour visuals of 15 bits and more.
    const bool colour = facts.visualClass == kTrueColor || facts.visualClass == kDirectColor;
    if (colour && facts.visualDepth >= 15)
        return std::nullopt;
    return QStringLiteral("glimmora: no window can be drawn on display %1 (%2-bit %3); it needs a colour "
                          "display of 15 bits or more")
        .arg(facts.x11Display)
        .arg(facts.visualDepth)
        .arg(QLatin1String(visualClassName(facts.visualClass)));
}
