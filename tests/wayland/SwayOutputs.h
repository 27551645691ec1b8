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

// One view of sway's tree: its con_id, title and rectangle on the layout.
struct SwayView {
    qint64 id = 0;
    QString title;
    QRect rect;
};

// The focused view, as swaymsg reports sway's tree; one with id 0 when no view has the
// focus.
inline void findFocusedView(const QJsonObject &node, SwayView &found)
{
    if (node.value(QStringLiteral("focused")).toBool() && node.contains(QStringLiteral("pid"))) {
        const QJsonObject r = node.value(QStringLiteral("rect")).toObject();
        found.id = node.value(QStringLiteral("id")).toInteger();
        found.title = node.value(QStringLiteral("name")).toString();
        found.rect = QRect(r.value(QStringLiteral("x")).toInt(), r.value(QStringLiteral("y")).toInt(),
                           r.value(QStringLiteral("width")).toInt(), r.value(QStringLiteral("height")).toInt());
        return;
    }
    for (const char *children : {"nodes", "floating_nodes"})
        for (const QJsonValue &child : node.value(QLatin1String(children)).toArray())
            if (found.id == 0)
                findFocusedView(child.toObject(), found);
}

inline SwayView focusedView()
{
    SwayView found;
    QProcess msg;
    msg.start(QStringLiteral("swaymsg"), {QStringLiteral("-r"), QStringLiteral("-t"), QStringLiteral("get_tree")});
    if (msg.waitForFinished(10000) && msg.exitCode() == 0)
        findFocusedView(QJsonDocument::fromJson(msg.readAllStandardOutput()).object(), found);
    return found;
}
