// The window's printer: the default printer, reached through the print module, which is
// opened at the first print so that a run that never prints loads none of printing.
#pragma once

#include "platform/Platform.h"

#include <memory>

class ModulePrinter : public Printer {
public:
    ModulePrinter();
    ~ModulePrinter() override;
    void print(const QImage &picture) override;

private:
    std::unique_ptr<Printer> m_printer;
};
