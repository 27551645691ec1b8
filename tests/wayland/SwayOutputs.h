// Test support in the sway session: the compositor's outputs as swaymsg reports them.
#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QRect>
#include <QString>

struct Output {
    QString name;
    QRect rect; // logical
    double scale = 1;
};

// The compositor's active outputs in its own order; none when swaymsg fails.
inline QList<Output> outputs()
{
    QProcess msg;
    msg.start(QStringLiteral("swaymsg"), {QStringLiteral("-r"), QStringLiteral("-t"), QStringLiteral("get_outputs")});
    if (!msg.waitForFinished(10000) || msg.exitCode() != 0)
        return {};
    QList<Output> list;
    const QJsonArray all = QJsonDocument::fromJson(msg.readAllStandardOutput()).array();
    for (const QJsonValue &v : all) {
        const QJsonObject o = v.toObject();
        if (!o.value(QStringLiteral("active")).toBool())
            continue;
        const QJsonObject r = o.value(QStringLiteral("rect")).toObject();
        list.push_back({o.value(QStringLiteral("name")).toString(),
                        QRect(r.value(QStringLiteral("x")).toInt(), r.value(QStringLiteral("y")).toInt(),
                              r.value(QStringLiteral("width")).toInt(), r.value(QStringLiteral("height")).toInt()),
                        o.value(QStringLiteral("scale")).toDouble()});
    }
    return list;
}
