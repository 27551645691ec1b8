// Test support for the command line on a private X server: the root window showing a known
// picture, the primary monitor's part of it, and a folder for what the runs write.
#pragma once

#include "support/Processes.h"
#include "support/RootPicture.h"

#include <QFile>
#include <QImage>
#include <QRect>
#include <QStringList>
#include <QTemporaryDir>

struct KnownDesktop {
    QImage desktop; // what the whole root window shows
    QRect primary;  // the primary monitor's part of it
    QTemporaryDir dir;

    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }

    // Shows the picture on the root window; the primary monitor is where
    // GLIMMORA_TEST_PRIMARY says ("x,y,width,height"), else the whole root. The last region
    // is kept in dir, not in the home folder, and the pointer stands away from every window
    // and monitor edge the tests use.
    void showKnownDesktop()
    {
        qputenv("XDG_STATE_HOME", QFile::encodeName(dir.filePath(QStringLiteral("state"))));
        const QStringList place = qEnvironmentVariable("GLIMMORA_TEST_PRIMARY").split(QLatin1Char(','));
        desktop = makePattern(rootSize(), 5);
        setRootPicture(desktop);
        primary = place.size() == 4 ? QRect(place[0].toInt(), place[1].toInt(), place[2].toInt(), place[3].toInt())
                                    : desktop.rect();
        xdotool({QStringLiteral("mousemove"), QStringLiteral("3"), QStringLiteral("3")});
    }
};
