// The system's default printer, reached through Qt's print support.
#pragma once

#include "platform/Platform.h"

class DesktopPrinter : public Printer {
public:
    void print(const QImage &picture) override;
};
