// Test support: the command line's selection window, driven from outside with xdotool.
#pragma once

#include "support/Processes.h"

#include <QPoint>
#include <QStringList>
#include <QTest>

// Until the selection window stands on the screen and has the keyboard: a window
// manager may map it, place it and give it the focus a while after it is shown.
inline void waitForTheFrozenCopy()
{
    // A search fails outright when a window it looks at goes meanwhile (the last run's,
    // or one the manager unmaps): it is asked again.
    ProcessRun found;
    for (int attempt = 0; attempt < 20 && found.status != 0; ++attempt) {
        if (attempt > 0)
            QTest::qWait(100);
        found = runAlongside(QStringLiteral("xdotool"),
                             {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                              QStringLiteral("--name"), QStringLiteral("drag a rectangle")});
    }
    QCOMPARE(found.status, 0);
    const QByteArray id = found.out.trimmed().split('\n').value(0);
    const auto focused = [] {
        return runAlongside(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}).out.trimmed();
    };
    QTRY_COMPARE_WITH_TIMEOUT(focused(), id, 10000);
    QTest::qWait(100); // its first frame drawn
}

// An xdotool script written with words ("mousemove 40 30 mousedown 1"), every mousemove's
// point taken from origin.
inline QStringList inputFrom(QPoint origin, const QString &script)
{
    QStringList input = script.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (int i = 0; i + 2 < input.size(); ++i)
        if (input[i] == QLatin1String("mousemove")) {
            input[i + 1] = QString::number(input[i + 1].toInt() + origin.x());
            input[i + 2] = QString::number(input[i + 2].toInt() + origin.y());
        }
    return input;
}
