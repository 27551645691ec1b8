// Test support in a wlroots session: grim's pictures, the reference the program's captures
// are held against.
#pragma once

#include <QImage>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>

// grim's picture, with the given arguments before its own PPM output (-o NAME: that output
// at its own scale; none: the whole desktop); a null picture when grim fails.
inline QImage grimShot(const QStringList &args = {})
{
    QProcess grim;
    grim.start(QStringLiteral("grim"), args + QStringList{QStringLiteral("-t"), QStringLiteral("ppm"), QStringLiteral("-")});
    if (!grim.waitForFinished(20000) || grim.exitCode() != 0) {
        qWarning("grim failed: %s", grim.readAllStandardError().constData());
        return {};
    }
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
