// The real desktop services: starting programs, opening addresses, the system directory.
#pragma once

#include "platform/Platform.h"

class DesktopPrograms : public Programs {
public:
    void start(const QString &program, const QStringList &args) override;
    void openAddress(const QString &address) override;
    bool fileExists(const QString &path) override;
};

// Stands for the Windows directory: the folder the image editor is looked for in.
class DesktopSystemDirectory : public SystemDirectory {
public:
    unsigned read(char *buffer, unsigned size) override;
};
