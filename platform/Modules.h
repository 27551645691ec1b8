// The parts of the program that only some runs need, kept in modules of its own and
// opened the first time they are needed: the windows (not needed by the command line),
// the desktop portal and the compositor's own capture route (only on Wayland) and
// printing (only when the user prints). A run that does not need them does not load their
// libraries either. Each entry is opened
// where it is used, through moduleEntry().
#pragma once

#include "platform/ModuleEntries.h"

#include <string>

// Where the module file named module is: beside the program in the build tree
// (`build/glimmora`, `build/libglimmora-window.so`), in the program's own library folder
// once installed (`bin/glimmora`, `lib/glimmora/libglimmora-window.so`). The program is
// the running executable (/proc/self/exe), so the modules are found the same way however
// the program was started and whatever the loader's search path holds. Throws Failure when the
// program's own file is not known.
[[nodiscard]] std::string moduleFile(const char *module);

// The symbol in module, opening the module first if need be. Throws Failure, saying which
// file is missing or broken, when either cannot be had.
void *moduleSymbol(const char *module, const char *symbol);

// The entry point, typed as declared in platform/ModuleEntries.h. Throws Failure as
// moduleSymbol() does.
template <typename Function>
Function &moduleEntry(const ModuleEntry<Function> &entry)
{
    return *reinterpret_cast<Function *>(moduleSymbol(entry.module, entry.symbol));
}
