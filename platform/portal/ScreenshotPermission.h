// GNOME's screenshot permission: GNOME's portal asks the user once whether programs may
// take screenshots, and keeps the answer in the permission store, where it is read here.
#pragma once

#include <QDBusConnection>
#include <QString>

enum class ScreenshotPermission {
    NotAsking, // the desktop does not ask (not GNOME), or the store cannot be read
    Given,     // the user allowed screenshots
    Refused,   // the user denied them: the portal refuses every request at once
    Unasked,   // the desktop will show its question with the next request
};

// What GNOME's portal will do about the permission of programs outside a sandbox (their
// application id is empty). Only GNOME Shell asks: elsewhere NotAsking.
[[nodiscard]] ScreenshotPermission screenshotPermission(const QDBusConnection &bus);

// The one command that gives the permission back, for a user to paste into a terminal.
[[nodiscard]] QString screenshotPermissionCommand();
