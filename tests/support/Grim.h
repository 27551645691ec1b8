// Test support in a wlroots session: grim's picture, the reference the portal's captures
// are held against.
#pragma once

#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>

// grim's picture of one output at that output's own scale, or of the whole desktop when
// output is empty; a null picture when grim fails.
inline QImage grimShot(const QString &output = QString())
{
    QStringList args{QStringLiteral("-t"), QStringLiteral("ppm"), QStringLiteral("-")};
    if (!output.isEmpty())
        args = QStringList{QStringLiteral("-o"), output} + args;
    QProcess grim;
    grim.start(QStringLiteral("grim"), args);
    if (!grim.waitForFinished(20000) || grim.exitCode() != 0) {
        qWarning("grim failed: %s", grim.readAllStandardError().constData());
        return {};
    }
    QImage shot;
    shot.loadFromData(grim.readAllStandardOutput(), "PPM");
    return shot.convertToFormat(QImage::Format_RGB32);
}
