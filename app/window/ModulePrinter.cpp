// Opens the print module at the first print.
#include "app/window/ModulePrinter.h"

#include "platform/Modules.h"

ModulePrinter::ModulePrinter() = default;
ModulePrinter::~ModulePrinter() = default;

void ModulePrinter::print(const QImage &picture)
{
    if (!m_printer)
        m_printer = moduleEntry(ModuleEntries::kDesktopPrinter)();
    m_printer->print(picture);
}
