// How the benchmark prints its lines: "ratio <name> <value>", "figure <name> <value> <unit>".
#pragma once

#include <QGuiApplication>
#include <QScreen>
#include <QString>
#include <QTextStream>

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
