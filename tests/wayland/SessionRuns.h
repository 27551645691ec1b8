// Test support in a Wayland session: the program run there (GLIMMORA_BINARY), and grim's
// pictures of the layout to hold its pictures against (support/Grim.h).
#pragma once

#include "support/Grim.h"
#include "support/Processes.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

inline ProcessRun runGlimmora(const QString &dir, const QStringList &args,
                              const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setWorkingDirectory(dir);
    process.setProcessEnvironment(environment);
    process.setStandardInputFile(QProcess::nullDevice());
    return runAlongside(process, QStringLiteral(GLIMMORA_BINARY), args, 60000);
}

// Starts the program in dir with args, nothing on its standard input.
inline void startGlimmora(QProcess &glimmora, const QString &dir, const QStringList &args)
{
    glimmora.setWorkingDirectory(dir);
    glimmora.setStandardInputFile(QProcess::nullDevice());
    glimmora.start(QStringLiteral(GLIMMORA_BINARY), args);
}
