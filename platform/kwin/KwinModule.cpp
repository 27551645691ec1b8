// The portal module's entries for KWin's own screenshot interface.
#include "platform/ModuleEntries.h"
#include "platform/kwin/KwinDesktop.h"
#include "platform/kwin/KwinScreen.h"

// Wraps KWin's grant lookup, trial capture, screen and desktop in free functions; the refusal
// check hands a Failure back as a value instead of letting it through.
std::optional<QString> glimmora_kwin_grant() { return KwinScreenshot::grant(); }

OrFailure<std::optional<QString>> glimmora_kwin_refusal()
{
    try {
        return KwinScreenshot().refusal();
    } catch (const Failure &failure) {
        return failure;
    }
}

std::unique_ptr<Screen> glimmora_kwin_screen() { return std::make_unique<KwinScreen>(); }

std::unique_ptr<Desktop> glimmora_kwin_desktop() { return std::make_unique<KwinDesktop>(); }
