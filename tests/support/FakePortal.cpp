// A desktop portal of the test's own: answers Screenshot requests on a private bus with a
// known picture, a refusal or silence, and records what it was asked.
#include "support/FakePortal.h"

#include <QBuffer>
#include <QFile>
#include <QTimer>
#include <QUrl>

namespace {

// Plays the portal's side of a screenshot request over D-Bus. Screenshot() records the call, puts
// an object at the request's handle and returns that handle; the outcome follows separately as a
// Response signal sent to the caller alone, at once or from a timer. The test's public fields are
// read when the answer is made, so they can still change while a request waits.
const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");

// The object a request lives at, so that the caller can close it.
class FakeRequest : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Request")
public:
    FakeRequest(QStringList &closed, const QString &handle, QObject *parent)
        : QObject(parent), m_closed(closed), m_handle(handle) {}

public slots:
    // Only noted: a Response already scheduled is still sent.
    void Close() { m_closed << m_handle; }

private:
    QStringList &m_closed;
    QString m_handle;
};

} // namespace

FakePortal::FakePortal(const QDBusConnection &bus) : m_bus(bus)
{
    // The object is registered before the name, so a caller that sees the name appear finds the
    // object there.
    m_serving = m_bus.registerObject(portalPath, this, QDBusConnection::ExportAllSlots)
                && m_bus.registerService(portalService);
}

FakePortal::~FakePortal()
{
    m_bus.unregisterService(portalService);
    m_bus.unregisterObject(portalPath, QDBusConnection::UnregisterTree);
}

// QtDBus fills in the trailing message itself; it is not an argument of the D-Bus method, and it
// gives the caller's unique name.
QDBusObjectPath FakePortal::Screenshot(const QString &parent_window, const QVariantMap &options,
                                       const QDBusMessage &message)
{
    const QString client = message.service();
    QString handle;
    if (ownHandlePaths) {
        handle = portalPath + QStringLiteral("/request/old/%1").arg(requests.size() + 1);
    } else {
        // The caller can work out this path beforehand and listen early: ":1.42" with the token
        // "t1" gives "/org/freedesktop/portal/desktop/request/1_42/t1".
        QString sender = client.mid(1);
        sender.replace(QLatin1Char('.'), QLatin1Char('_'));
        handle = portalPath + QStringLiteral("/request/") + sender + QLatin1Char('/')
                 + options.value(QStringLiteral("handle_token")).toString();
    }
    requests.append({parent_window, options, handle, client});
    m_bus.registerObject(handle, new FakeRequest(closed, handle, this),
                         QDBusConnection::ExportAllSlots);
    if (answerBeforeReply)
        respond(handle, client);
    else
        QTimer::singleShot(answerDelayMs, this, [this, handle, client] { respond(handle, client); });
    return QDBusObjectPath(handle);
}

void FakePortal::respond(const QString &handle, const QString &client)
{
    // Runs for Silence too, although no signal follows.
    if (beforeAnswer)
        beforeAnswer(handle, client);
    if (answer == Answer::Silence)
        return;
    QDBusMessage signal = QDBusMessage::createTargetedSignal(
        client, handle, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
    QVariantMap results;
    if (answer == Answer::Picture)
        results.insert(QStringLiteral("uri"),
                       QUrl::fromLocalFile(namedFile.isEmpty() ? writePicture() : namedFile).toString());
    // The code must be unsigned to match the signal's signature; a refusal carries an empty map.
    signal << (answer == Answer::Picture ? 0u : refusalCode) << results;
    m_bus.send(signal);
}

QString FakePortal::writePicture()
{
    // Encoded once per picture: a real desktop's encoding is no part of our capture's cost.
    if (m_encoded.isEmpty() || m_encodedKey != picture.cacheKey()) {
        m_encoded.clear();
        QBuffer buffer(&m_encoded);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        m_encodedKey = picture.cacheKey();
    }
    // Numbered by the files handed out so far, so each answer gets a file of its own even when the
    // picture is unchanged.
    const QString path = m_dir.filePath(QStringLiteral("Screenshot-%1.png").arg(files.size() + 1));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(m_encoded);
    files << path;
    return path;
}

#include "FakePortal.moc"
