// GNOME's screenshot permission, read from the permission store.
#include "platform/portal/ScreenshotPermission.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QMap>
#include <QStringList>

namespace {

const QString storeService = QStringLiteral("org.freedesktop.impl.portal.PermissionStore");
const QString storePath = QStringLiteral("/org/freedesktop/impl/portal/PermissionStore");
// The table and entry xdg-desktop-portal-gnome keeps the answer under.
const QString table = QStringLiteral("screenshot");
const QString entry = QStringLiteral("screenshot");

using AppPermissions = QMap<QString, QStringList>;

} // namespace

// Checks that GNOME Shell is on the bus, asks the store for the recorded answer and turns its
// first word into a result. A bus that is down, a store that fails and an empty reply all end as
// NotAsking, so a caller cannot tell them from a desktop without GNOME.
ScreenshotPermission screenshotPermission(const QDBusConnection &bus)
{
    const QDBusConnectionInterface *daemon = bus.isConnected() ? bus.interface() : nullptr;
    // GNOME Shell owns its name on the session bus; with it, its portal back end answers.
    if (!daemon || !daemon->isServiceRegistered(QStringLiteral("org.gnome.Shell")))
        return ScreenshotPermission::NotAsking;
    QDBusMessage lookup = QDBusMessage::createMethodCall(storeService, storePath, storeService,
                                                         QStringLiteral("Lookup"));
    lookup << table << entry;
    // Blocks the calling thread for up to 2000 ms; a store that stays silent comes back as an
    // error message and is handled with the other failures.
    const QDBusMessage reply = QDBusConnection(bus).call(lookup, QDBus::Block, 2000);
    // NotFound says the store holds no such entry yet, which is why it alone among the errors
    // counts as Unasked.
    if (reply.type() == QDBusMessage::ErrorMessage)
        return reply.errorName() == QLatin1String("org.freedesktop.portal.Error.NotFound")
                   ? ScreenshotPermission::Unasked
                   : ScreenshotPermission::NotAsking;
    if (reply.arguments().isEmpty())
        return ScreenshotPermission::NotAsking;
    qDBusRegisterMetaType<AppPermissions>();
    const AppPermissions apps = qdbus_cast<AppPermissions>(reply.arguments().first());
    const auto ours = apps.constFind(QString());
    if (ours == apps.constEnd() || ours->isEmpty())
        return ScreenshotPermission::Unasked;
    if (ours->first() == QLatin1String("yes"))
        return ScreenshotPermission::Given;
    if (ours->first() == QLatin1String("no"))
        return ScreenshotPermission::Refused;
    // A first word other than yes or no counts as not decided yet.
    return ScreenshotPermission::Unasked;
}

QString screenshotPermissionCommand()
{
    // One arg() call fills all the places in a single pass; %1 serves both as the bus name and as
    // the interface before the method.
    return QStringLiteral("gdbus call --session --dest %1 --object-path %2 --method %1.SetPermission "
                          "%3 true %4 '' \"['yes']\"")
        .arg(storeService, storePath, table, entry);
}
