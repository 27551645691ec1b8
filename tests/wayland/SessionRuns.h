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
