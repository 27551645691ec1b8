// Test support in the sway session: its commands, and the compositor's outputs and views as
// swaymsg reports them.
#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>

// Runs swaymsg with a command; true when sway took it.
inline bool swaymsg(const QStringList &command)
{
    QProcess msg;
    msg.start(QStringLiteral("swaymsg"), command);
    return msg.waitForFinished(10000) && msg.exitStatus() == QProcess::NormalExit && msg.exitCode() == 0;
}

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

// One view of sway's tree: its con_id, title, rectangle on the layout (with its border)
// and its own surface's rectangle there.
struct SwayView {
    qint64 id = 0;
    QString title;
    QRect rect;
    QRect surface;
};

inline QRect swayRect(const QJsonObject &rect)
{
    return QRect(rect.value(QStringLiteral("x")).toInt(), rect.value(QStringLiteral("y")).toInt(),
                 rect.value(QStringLiteral("width")).toInt(), rect.value(QStringLiteral("height")).toInt());
}

// The first view of the tree at node for which wanted is true; found keeps id 0 when
// there is none.
template <typename Wanted>
void findView(const QJsonObject &node, const Wanted &wanted, SwayView &found)
{
    if (node.contains(QStringLiteral("pid")) && wanted(node)) {
        found.id = node.value(QStringLiteral("id")).toInteger();
        found.title = node.value(QStringLiteral("name")).toString();
        found.rect = swayRect(node.value(QStringLiteral("rect")).toObject());
        found.surface = swayRect(node.value(QStringLiteral("window_rect")).toObject()).translated(found.rect.topLeft());
        return;
    }
    for (const char *children : {"nodes", "floating_nodes"})
        for (const QJsonValue &child : node.value(QLatin1String(children)).toArray())
            if (found.id == 0)
                findView(child.toObject(), wanted, found);
}

template <typename Wanted>
SwayView swayView(const Wanted &wanted)
{
    SwayView found;
    QProcess msg;
    msg.start(QStringLiteral("swaymsg"), {QStringLiteral("-r"), QStringLiteral("-t"), QStringLiteral("get_tree")});
    if (msg.waitForFinished(10000) && msg.exitCode() == 0)
        findView(QJsonDocument::fromJson(msg.readAllStandardOutput()).object(), wanted, found);
    return found;
}

// The focused view, as swaymsg reports sway's tree; one with id 0 when no view has the
// focus.
inline SwayView focusedView()
{
    return swayView([](const QJsonObject &node) { return node.value(QStringLiteral("focused")).toBool(); });
}

// The view of that title; one with id 0 when there is none.
inline SwayView viewTitled(const QString &title)
{
    return swayView([&title](const QJsonObject &node) { return node.value(QStringLiteral("name")).toString() == title; });
}
