// Whether KWin lets this program use one of its restricted interfaces: KWin looks the
// calling process's program up among the installed desktop files and grants what the
// first one whose Exec names that program lists.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What a desktop file says about the program it starts, as KWin reads it.
struct DesktopEntryGrant {
    QString program;                 // the first word of Exec=, as written
    QStringList restrictedInterfaces; // X-KDE-DBUS-Restricted-Interfaces=, split at commas
    QStringList waylandInterfaces;    // X-KDE-Wayland-Interfaces=, split at commas
};

// The [Desktop Entry] group's Exec and grants of a desktop file's text; nothing when it
// has no such group or no Exec, or is hidden (Hidden=true: removed, as KWin takes it).
[[nodiscard]] std::optional<DesktopEntryGrant> readDesktopEntryGrant(const QString &text);

// The desktop file, among those in folders (each searched with its subfolders), whose Exec
// names program (an absolute, canonical path) and whose X-KDE-DBUS-Restricted-Interfaces
// lists interface; nothing when none does. An Exec that is no absolute path names no
// program: KWin does not look along PATH for it.
[[nodiscard]] std::optional<QString> desktopFileGranting(const QStringList &folders, const QString &program,
                                                         const QString &interface);
