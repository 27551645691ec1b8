// The print module's entry: the printing system and its libraries.
#include "platform/print/DesktopPrinter.h"
#include "platform/ModuleEntries.h"

std::unique_ptr<Printer> glimmora_desktop_printer() { return std::make_unique<DesktopPrinter>(); }
