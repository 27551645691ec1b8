// Whether KWin lets this program use one of its restricted interfaces.
#include "platform/kwin/KwinGrant.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {

// A key's value in KDE's list form: items separated by commas, each trimmed.
QStringList listValue(const QString &value)
{
    QStringList items;
    for (const QString &item : value.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // SkipEmptyParts drops items with nothing between the commas, but one made of blanks
        // survives the split and is dropped here: "a, ,b," gives a and b.
        const QString trimmed = item.trimmed();
        if (!trimmed.isEmpty())
            items << trimmed;
    }
    return items;
}

} // namespace

// Goes through the text once and judges only at the end, so the order of keys within the group
// does not matter; a key given twice keeps its last value.
std::optional<DesktopEntryGrant> readDesktopEntryGrant(const QString &text)
{
    DesktopEntryGrant grant;
    bool inEntry = false;
    bool hasExec = false;
    bool hidden = false;
    for (const QString &raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            // Set anew at each group header, so an Exec in another group, such as a desktop
            // action's, does not replace the entry's own.
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Drops lines without an equals sign (-1) and those with an empty key (0).
        if (!inEntry || equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (key == QLatin1String("Exec")) {
            // Double quotes are honoured: "/opt/my app/run" %U gives /opt/my app/run, where a
            // split at spaces would break the path.
            const QStringList words = QProcess::splitCommand(value);
            grant.program = words.isEmpty() ? QString() : words.front();
            hasExec = true;
        } else if (key == QLatin1String("Hidden")) {
            hidden = value == QLatin1String("true");
        } else if (key == QLatin1String("X-KDE-DBUS-Restricted-Interfaces")) {
            grant.restrictedInterfaces = listValue(value);
        } else if (key == QLatin1String("X-KDE-Wayland-Interfaces")) {
            grant.waylandInterfaces = listValue(value);
        }
    }
    // A hidden entry counts as removed.
    if (!hasExec || grant.program.isEmpty() || hidden)
        return std::nullopt;
    return grant;
}

std::optional<QString> desktopFileGranting(const QStringList &folders, const QString &program,
                                           const QString &interface)
{
    for (const QString &folder : folders) {
        QDirIterator files(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            QFile file(path);
            // Most desktop files grant nothing: only those that name a grant are read whole.
            if (!file.open(QIODevice::ReadOnly) || file.size() > (1 << 20))
                continue;
            const QByteArray bytes = file.readAll();
            // A cheap search before the parse; the name may still stand in a comment or another
            // group, so the parsed grant decides below.
            if (!bytes.contains("X-KDE-DBUS-Restricted-Interfaces"))
                continue;
            const auto grant = readDesktopEntryGrant(QString::fromUtf8(bytes));
            // canonicalFilePath resolves symbolic links, so an Exec that goes through one still
            // matches. It would also resolve a relative path against the working directory, hence
            // the isAbsolute test first.
            if (!grant || !QFileInfo(grant->program).isAbsolute()
                || QFileInfo(grant->program).canonicalFilePath() != program)
                continue;
            if (grant->restrictedInterfaces.contains(interface))
                return path;
        }
    }
    return std::nullopt;
}
