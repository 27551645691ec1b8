// The print module's entry: the printing system and its libraries.
#include "platform/print/DesktopPrinter.h"
#include "platform/ModuleEntries.h"

Printer *glimmora_desktop_printer() { return new DesktopPrinter(); }
