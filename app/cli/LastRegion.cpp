// The last rectangle chosen with -s, kept with the monitor layout it was chosen on.
#include "app/cli/LastRegion.h"

#include "output/FileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

namespace {

// Turns a selected rectangle and its monitor layout into a few lines of text and back.
// keepLastRegion() writes what lastRegionText() builds; recallLastRegion() reads it through
// parseLastRegion() and gives the rectangle back only if the stored layout equals the present one.
// Writer and parser share this first line, the keywords and the word order, so a change to one
// needs the same change in the other.
constexpr char kFirstLine[] = "glimmora last region 1";

QByteArray rectText(const QRect &r)
{
    // Position, then size: rectFrom() reads the numbers back in this order.
    return QByteArray::number(r.x()) + ' ' + QByteArray::number(r.y()) + ' ' + QByteArray::number(r.width()) + ' '
           + QByteArray::number(r.height());
}

// Four whole numbers from words[from], or nothing.
std::optional<QRect> rectFrom(const QList<QByteArray> &words, int from)
{
    // Checked before indexing; words past the fourth number are left to the caller.
    if (words.size() < from + 4)
        return std::nullopt;
    int v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = words[from + i].toInt(&ok);
        // An empty word fails here too, so a doubled space between numbers makes the text
        // unreadable.
        if (!ok)
            return std::nullopt;
    }
    return QRect(v[0], v[1], v[2], v[3]);
}

QString layoutText(const MonitorLayout &layout)
{
    const int count = int(layout.monitors.size());
    // Gives, for example, "3840x1080 with 2 monitors", for the message about a changed layout.
    return QStringLiteral("%1x%2 with %3 monitor%4")
        .arg(layout.whole.width())
        .arg(layout.whole.height())
        .arg(count)
        .arg(count == 1 ? QString() : QStringLiteral("s"));
}

} // namespace

bool operator==(const MonitorLayout &a, const MonitorLayout &b)
{
    // Equal counts let the loop index both lists by i. Monitors are compared in order, so the same
    // ones listed differently make another layout.
    if (a.whole != b.whole || a.monitors.size() != b.monitors.size())
        return false;
    for (size_t i = 0; i < a.monitors.size(); ++i)
        if (a.monitors[i].name != b.monitors[i].name || a.monitors[i].rect != b.monitors[i].rect
            || a.monitors[i].primary != b.monitors[i].primary)
            return false;
    return true;
}

QByteArray lastRegionText(const LastRegion &region)
{
    // One line each: the region, the whole picture, then every monitor with its name last.
    QByteArray text = QByteArray(kFirstLine) + '\n';
    text += "region " + rectText(region.rect) + '\n';
    text += "desktop " + rectText(region.layout.whole) + '\n';
    for (const Monitor &monitor : region.layout.monitors)
        text += "monitor " + rectText(monitor.rect) + (monitor.primary ? " primary " : " other ")
                + monitor.name.toUtf8() + '\n';
    return text;
}

std::optional<LastRegion> parseLastRegion(const QByteArray &text)
{
    const QList<QByteArray> lines = text.split('\n');
    if (lines.value(0) != kFirstLine)
        return std::nullopt;
    LastRegion region;
    bool haveRegion = false, haveDesktop = false;
    for (int i = 1; i < lines.size(); ++i) {
        // The last newline leaves an empty piece after the split.
        if (lines[i].isEmpty())
            continue;
        const QList<QByteArray> words = lines[i].split(' ');
        // Read before the keyword is looked at, so every line after the first that is not empty
        // needs four numbers after its first word.
        const std::optional<QRect> rect = rectFrom(words, 1);
        if (!rect)
            return std::nullopt;
        if (words[0] == "region") {
            region.rect = *rect;
            haveRegion = true;
        } else if (words[0] == "desktop") {
            region.layout.whole = *rect;
            haveDesktop = true;
        } else if (words[0] == "monitor" && words.size() >= 6) {
            // A name may hold spaces, so it is cut from the line instead of taken from words. For
            // "monitor 0 0 1920 1080 primary DP-1" the first six words joined are 29 long, and
            // mid(30) gives "DP-1".
            const QByteArray name = lines[i].mid(words.mid(0, 6).join(' ').size() + 1);
            region.layout.monitors.push_back({QString::fromUtf8(name), *rect, words[5] == "primary"});
        } else {
            return std::nullopt;
        }
    }
    // The lines may come in any order, but both of these must have been seen, and a region without
    // width or height is refused.
    if (!haveRegion || !haveDesktop || region.rect.isEmpty())
        return std::nullopt;
    return region;
}

QString lastRegionPath(const QProcessEnvironment &environment)
{
    QString state = environment.value(QStringLiteral("XDG_STATE_HOME"));
    // An unset variable reads as empty, which is not absolute either, so it takes the same way.
    if (!QDir::isAbsolutePath(state))
        state = environment.value(QStringLiteral("HOME")) + QStringLiteral("/.local/state");
    return state + QStringLiteral("/glimmora/last-region");
}

std::optional<QString> keepLastRegion(const QString &path, const LastRegion &region)
{
    const QString folder = QFileInfo(path).path();
    if (!QDir().mkpath(folder))
        return QStringLiteral("cannot make the folder %1").arg(folder);
    AtomicFile file(path);
    if (auto failure = file.open())
        return file.reason().isEmpty() ? *failure : QStringLiteral("%1: %2").arg(*failure, file.reason());
    const QByteArray text = lastRegionText(region);
    if (!file.write(text.constData(), text.size()))
        return QStringLiteral("cannot write %1").arg(path);
    // The early returns above leave without commit(), so only a complete text gets this far.
    if (auto failure = file.commit())
        return file.reason().isEmpty() ? *failure : QStringLiteral("%1: %2").arg(*failure, file.reason());
    return std::nullopt;
}

std::variant<QRect, QString> recallLastRegion(const QString &path, const MonitorLayout &layout)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.exists() ? QStringLiteral("the last region cannot be read from %1: %2").arg(path, file.errorString())
                             : QStringLiteral("there is no last region: none has been selected with -s yet");
    // Bounds the memory used, however large the file is. A failed read gives no bytes, which the
    // first-line check then refuses.
    const std::optional<LastRegion> region = parseLastRegion(file.read(64 * 1024));
    if (!region)
        return QStringLiteral("the last region cannot be read from %1: it is not a region this program kept").arg(path);
    // The rectangle counts from the whole desktop's picture, so on another layout the same numbers
    // could cover something else.
    if (!(region->layout == layout))
        return QStringLiteral("the monitors have changed since the last region was selected (%1 then, %2 now); "
                              "select it again with -s")
            .arg(layoutText(region->layout), layoutText(layout));
    return region->rect;
}
