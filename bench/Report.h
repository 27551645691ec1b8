// How the benchmark times its runs and prints its lines: "ratio <name> <value>",
// "figure <name> <value> <unit>".
#pragma once

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QString>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <vector>

// The median time of runs calls of work, in milliseconds.
inline double medianMs(int runs, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

inline void line(QTextStream &out, const char *kind, const QString &name, double value, const char *unit = "")
{
    out << kind << ' ' << name << ' ' << QString::number(value, 'f', 3);
    if (*unit)
        out << ' ' << unit;
    out << '\n';
    out.flush();
}

// The primary screen's size as the names of the figures carry it: "1920x1080".
inline QString sizeName()
{
    const QSize s = QGuiApplication::primaryScreen()->size();
    return QStringLiteral("%1x%2").arg(s.width()).arg(s.height());
}
