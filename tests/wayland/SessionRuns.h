// Test support in a Wayland session: the program run there (GLIMMORA_BINARY), and grim's
// pictures of the layout to hold its pictures against.
#pragma once

#include "support/Processes.h"

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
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

// grim's picture, with the given arguments before its own PPM output.
inline QImage grimShot(const QStringList &args = {})
{
    QProcess grim;
    grim.start(QStringLiteral("grim"), args + QStringList{QStringLiteral("-t"), QStringLiteral("ppm"), QStringLiteral("-")});
    if (!grim.waitForFinished(20000) || grim.exitCode() != 0)
        return {};
    QImage shot;
    shot.loadFromData(grim.readAllStandardOutput(), "PPM");
    return shot.convertToFormat(QImage::Format_RGB32);
}

inline QImage grimDesktop()
{
    return grimShot();
}

// grim's -g for a rectangle of the layout.
inline QImage grimRect(const QRect &r)
{
    return grimShot({QStringLiteral("-g"), QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())});
}
