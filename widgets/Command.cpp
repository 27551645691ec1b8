// Runs a command so that a failure it does not handle reaches the error box and the
// program goes on with its state as the command left it.
#include "widgets/Command.h"

#include "core/ErrorText.h"
#include "core/Failure.h"
#include "platform/Platform.h"

void runCommand(Messages &messages, const std::function<void()> &command)
{
    try {
        command();
    } catch (const Failure &failure) {
        messages.error(errorBoxText(failure.message()));
    } catch (const std::bad_alloc &) {
        messages.error(errorBoxText(QStringLiteral("Out of memory")));
    } catch (const std::exception &e) {
        messages.error(errorBoxText(QString::fromLocal8Bit(e.what())));
    }
}
