// Chooses, once at start-up, how the program reads the screen.
#include "platform/ScreenFactory.h"

#include "core/Failure.h"
#include "platform/Modules.h"
#include "platform/X11Screen.h"

bool isWaylandSession(const QProcessEnvironment &environment)
{
    const QString type = environment.value(QStringLiteral("XDG_SESSION_TYPE"));
    return type.compare(QLatin1String("wayland"), Qt::CaseInsensitive) == 0
           || !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty();
}

std::unique_ptr<Screen> makeScreen(const QProcessEnvironment &environment)
{
    if (isWaylandSession(environment))
        return makePortalScreen();
    try {
        return std::make_unique<X11Screen>();
    } catch (const Failure &) {
        return makePortalScreen();
    }
}
