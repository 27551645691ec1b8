// The monitors of a desktop and the choice of one of them (or of all) by number or name.
#include "core/Monitors.h"

#include <QStringList>

namespace {

// Turns a user's text into a MonitorChoice, and that choice into a rectangle of the desktop's
// picture. parseMonitorChoice sees no monitor list and judges only the form of the text; whether
// such a monitor exists comes out in chooseMonitor, which looks it up through find and words its
// refusals with monitorLabel and listOf. Both report failure as the QString alternative of their
// result.
QString listOf(const std::vector<Monitor> &monitors)
{
    QStringList names;
    for (size_t i = 0; i < monitors.size(); ++i)
        names << QStringLiteral("%1 (%2)").arg(i).arg(monitors[i].name);
    return names.isEmpty() ? QStringLiteral("the desktop lists none") : QStringLiteral("there are ") + names.join(QStringLiteral(", "));
}

// The result points into monitors, so it is valid only while that vector is unchanged; null means
// no match.
const Monitor *find(const std::vector<Monitor> &monitors, const MonitorChoice &choice)
{
    switch (choice.kind) {
    case MonitorChoice::Kind::Number:
        // The -1 that stands for an oversized number fails the first test and so finds nothing.
        return choice.number >= 0 && size_t(choice.number) < monitors.size() ? &monitors[size_t(choice.number)]
                                                                              : nullptr;
    case MonitorChoice::Kind::Name:
        // The match is exact, including case, and the first of several equal names wins.
        for (const Monitor &monitor : monitors)
            if (monitor.name == choice.name)
                return &monitor;
        return nullptr;
    case MonitorChoice::Kind::Primary:
        for (const Monitor &monitor : monitors)
            if (monitor.primary)
                return &monitor;
        return monitors.empty() ? nullptr : &monitors.front();
    // chooseMonitor answers All itself before it calls find.
    case MonitorChoice::Kind::All:
        break;
    }
    return nullptr;
}

} // namespace

std::variant<MonitorChoice, QString> parseMonitorChoice(const QString &text)
{
    MonitorChoice choice;
    if (text.isEmpty())
        return QStringLiteral("give a monitor: primary, all, a number from 0 or a name");
    // A default MonitorChoice already means Primary.
    if (text == QLatin1String("primary"))
        return choice;
    if (text == QLatin1String("all")) {
        choice.kind = MonitorChoice::Kind::All;
        return choice;
    }
    // A sign or a space makes the text a name: "-1" is looked up as a monitor called "-1", while
    // "007" is number 7.
    bool digitsOnly = true;
    for (const QChar c : text)
        digitsOnly = digitsOnly && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (digitsOnly) {
        bool ok = false;
        choice.kind = MonitorChoice::Kind::Number;
        choice.number = text.toInt(&ok);
        // Too large for any list: no monitor has it, which is said when one is chosen.
        if (!ok) {
            choice.number = -1;
            choice.name = text;
        }
        return choice;
    }
    choice.kind = MonitorChoice::Kind::Name;
    choice.name = text;
    return choice;
}

std::variant<QRect, QString> chooseMonitor(const std::vector<Monitor> &monitors, const QRect &whole,
                                           const MonitorChoice &choice)
{
    if (choice.kind == MonitorChoice::Kind::All)
        return whole;
    const Monitor *monitor = find(monitors, choice);
    if (!monitor) {
        // For Primary, find returns null only when the list is empty.
        if (choice.kind == MonitorChoice::Kind::Primary)
            return whole;
        // Both texts go into one arg call, so a "%2" inside a name the user typed is not replaced
        // in turn.
        return QStringLiteral("there is no %1: %2").arg(monitorLabel(choice), listOf(monitors));
    }
    // A monitor may reach past the picture (a layout larger than the screen): what lies
    // on it is what the user sees of that monitor.
    const QRect part = monitor->rect & whole;
    if (part.isEmpty())
        return QStringLiteral("%1 lies outside the screen").arg(monitorLabel(choice));
    return part;
}

QString monitorLabel(const MonitorChoice &choice)
{
    switch (choice.kind) {
    case MonitorChoice::Kind::Primary:
        return QStringLiteral("the primary monitor");
    case MonitorChoice::Kind::All:
        return QStringLiteral("the whole screen");
    case MonitorChoice::Kind::Number:
        // A negative number means the digits did not fit an int; the message then shows them as
        // typed, from name.
        return choice.number < 0 ? QStringLiteral("monitor %1").arg(choice.name)
                                 : QStringLiteral("monitor %1").arg(choice.number);
    case MonitorChoice::Kind::Name:
        break;
    }
    return QStringLiteral("monitor '%1'").arg(choice.name);
}
