// The primary screen as the desktop portal's Screenshot interface pictures it: the way to
// read the screen on Wayland, where a client may not read other programs' windows itself.
#include "platform/portal/PortalScreen.h"

#include "core/Failure.h"
#include "core/PixelsImage.h"
#include "platform/AnswerWait.h"
#include "platform/portal/DesktopPicture.h"
#include "platform/portal/PortalFile.h"
#include "platform/portal/ScreenshotPermission.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QCoreApplication>
#include <QTimer>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QRandomGenerator>
#include <QScreen>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <unistd.h>

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString screenshotInterface = QStringLiteral("org.freedesktop.portal.Screenshot");
const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");

QString explain(const QDBusError &error)
{
    switch (error.type()) {
    case QDBusError::ServiceUnknown:
        return QStringLiteral("no desktop portal is running");
    case QDBusError::UnknownMethod:
    case QDBusError::UnknownInterface:
    case QDBusError::UnknownObject:
        return QStringLiteral("the desktop portal cannot take screenshots");
    case QDBusError::NoReply:
    case QDBusError::Timeout:
    case QDBusError::TimedOut:
        return QStringLiteral("the desktop did not answer in time");
    case QDBusError::Disconnected:
        return QStringLiteral("there is no connection to the desktop session");
    default:
        return QStringLiteral("the desktop portal failed (%1)").arg(error.message());
    }
}

// One Screenshot request: collects the portal's Response and tells onAnswer when the one
// for our request has come.
class PendingRequest : public QObject {
    Q_OBJECT
public:
    PendingRequest(const QDBusConnection &bus, const QString &expected) : m_bus(bus), m_paths{expected} {}
    ~PendingRequest() override
    {
        if (m_listening)
            m_bus.disconnect(portalService, QString(), requestInterface, QStringLiteral("Response"),
                             this, SLOT(onResponse(QDBusMessage)));
    }

    // Listens on every request path of the portal: a portal that chooses the path itself
    // may answer before its reply has told us the path. Naming the service makes Qt
    // take only signals sent by the portal's own connection, so no other client on the
    // bus can hand us a file.
    bool listen()
    {
        m_listening = m_bus.connect(portalService, QString(), requestInterface,
                                    QStringLiteral("Response"), this, SLOT(onResponse(QDBusMessage)));
        return m_listening;
    }

    // The path the portal's reply named.
    void setHandle(const QString &path)
    {
        m_paths << path;
        const auto early = m_early.constFind(path);
        if (early != m_early.constEnd())
            finish(early->first, early->second);
    }

    bool answered = false;
    uint response = 2;
    QVariantMap results;
    std::function<void()> onAnswer;

public slots:
    void onResponse(const QDBusMessage &message)
    {
        const QList<QVariant> args = message.arguments();
        if (answered || args.size() != 2 || args[0].metaType() != QMetaType::fromType<uint>()
            || !args[1].canConvert<QDBusArgument>())
            return;
        const QVariantMap values = qdbus_cast<QVariantMap>(args[1]);
        if (m_paths.contains(message.path()))
            finish(args[0].toUInt(), values);
        else if (m_early.size() < 16)
            m_early.insert(message.path(), {args[0].toUInt(), values});
    }

private:
    void finish(uint code, const QVariantMap &values)
    {
        answered = true;
        response = code;
        results = values;
        if (onAnswer)
            onAnswer();
    }

    QDBusConnection m_bus;
    QStringList m_paths;
    bool m_listening = false;
    QHash<QString, std::pair<uint, QVariantMap>> m_early;
};

// The sender part of a request path: the unique name without its colon, dots made
// underscores (":1.42" becomes "1_42").
QString senderPart(const QString &uniqueName)
{
    QString s = uniqueName.startsWith(QLatin1Char(':')) ? uniqueName.mid(1) : uniqueName;
    s.replace(QLatin1Char('.'), QLatin1Char('_'));
    return s;
}

struct Response {
    uint code = 2;
    QVariantMap results;
};

// The Screenshot call, asking for a dialog only when interactive; the portal makes the
// request's path from our unique name and token.
QDBusMessage screenshotCall(const QString &token, bool interactive)
{
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, screenshotInterface,
                                                       QStringLiteral("Screenshot"));
    QVariantMap options;
    options.insert(QStringLiteral("handle_token"), token);
    options.insert(QStringLiteral("interactive"), interactive);
    call << QString() << options;
    return call;
}

// Thrown when the desktop did not answer within the time given.
struct Unanswered {
    QString what;
};

// How long a request given up on is still listened to, while the program runs on (the
// window): a desktop may yet answer it, with a file nobody else would remove.
constexpr std::chrono::minutes lateAnswerListened{10};

// Keeps listening to a request given up on; a picture it is answered with after all is
// removed.
void removeLateAnswer(std::unique_ptr<PendingRequest> pending, qint64 requestSecond)
{
    QObject *owner = QCoreApplication::instance();
    if (!owner)
        return;
    PendingRequest *late = pending.release();
    late->setParent(owner);
    late->onAnswer = [late, requestSecond] {
        const QUrl uri(late->results.value(QStringLiteral("uri")).toString());
        if (late->response == 0 && uri.isLocalFile())
            removePortalFile(uri.toLocalFile(), requestSecond);
        late->deleteLater();
    };
    QTimer::singleShot(lateAnswerListened, late, &QObject::deleteLater);
}

// Makes one Screenshot request and waits for the portal's Response to it. Throws Failure
// when the request cannot be made, Unanswered when the desktop does not answer within
// timeout.
Response screenshotResponse(QDBusConnection &bus, std::chrono::milliseconds timeout, bool interactive,
                            qint64 requestSecond)
{
    const QString token = QStringLiteral("glimmora_%1").arg(QRandomGenerator::global()->generate());
    const QString expected = portalPath + QStringLiteral("/request/") + senderPart(bus.baseService())
                             + QLatin1Char('/') + token;
    // Listening before the call means a quick answer cannot be missed.
    auto owned = std::make_unique<PendingRequest>(bus, expected);
    PendingRequest &pending = *owned;
    if (!pending.listen())
        throw notCaptured(QStringLiteral("the desktop portal's answer cannot be received"));

    QString handle = expected;
    QString callError;
    AnswerWait wait([&] { return pending.answered || !callError.isEmpty(); });
    pending.onAnswer = [&wait] { wait.look(); };
    QDBusPendingCallWatcher watcher(bus.asyncCall(screenshotCall(token, interactive), int(timeout.count())));
    QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &watcher, [&] {
        QDBusPendingReply<QDBusObjectPath> reply = watcher;
        if (reply.isError()) {
            callError = explain(reply.error());
        } else {
            // Portals older than the token scheme choose their own path.
            handle = reply.value().path();
            pending.setHandle(handle);
        }
        wait.look();
    });

    // Stopped while it waits, the program first lets the desktop drop its dialog.
    wait.onInterrupt([&] {
        QDBusMessage close = QDBusMessage::createMethodCall(portalService, handle, requestInterface,
                                                            QStringLiteral("Close"));
        bus.call(close, QDBus::Block, 500);
    });
    // The program has one thread: the answer can only arrive while the wait runs.
    if (!wait.run(timeout)) {
        // Let the desktop drop a dialog it may still show for this request.
        bus.send(QDBusMessage::createMethodCall(portalService, handle, requestInterface, QStringLiteral("Close")));
        removeLateAnswer(std::move(owned), requestSecond);
        throw Unanswered{};
    }
    if (!pending.answered)
        throw notCaptured(callError);
    return {pending.response, pending.results};
}

// Where the primary screen lies in the portal's picture, which shows the whole desktop at
// the scale of its sharpest screen; and whether that is the primary's own scale.
struct PrimaryInPicture {
    QRect area;
    bool ownScale = true;
};

PrimaryInPicture primaryInPicture()
{
    QScreen *primary = QGuiApplication::primaryScreen();
    if (!primary)
        return {};
    const double scale = PortalScreen::pictureScale();
    return {screenInDesktopPicture(primary->virtualGeometry(), primary->geometry(), scale),
            qFuzzyCompare(scale, PortalScreen::pixelScale(primary))};
}

} // namespace

PortalScreen::PortalScreen(const QDBusConnection &bus, std::chrono::milliseconds timeout,
                           std::chrono::milliseconds personTimeout)
    : m_bus(bus), m_timeout(timeout), m_personTimeout(personTimeout)
{
}

DesktopLayout PortalScreen::layout(const QDBusConnection &bus)
{
    const QDBusConnectionInterface *daemon = bus.isConnected() ? bus.interface() : nullptr;
    const QString service = QStringLiteral("org.gnome.Mutter.DisplayConfig");
    if (!daemon || !daemon->isServiceRegistered(service))
        return DesktopLayout::Logical;
    QDBusMessage call = QDBusMessage::createMethodCall(service, QStringLiteral("/org/gnome/Mutter/DisplayConfig"),
                                                       service, QStringLiteral("GetCurrentState"));
    call.setAutoStartService(false);
    const QDBusMessage reply = bus.call(call, QDBus::Block, 5000);
    // (serial, monitors, logical monitors, properties): layout-mode 1 is logical, 2 physical.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() < 4)
        return DesktopLayout::Logical;
    const QVariantMap properties = qdbus_cast<QVariantMap>(reply.arguments().at(3));
    return properties.value(QStringLiteral("layout-mode")).toUInt() == 2 ? DesktopLayout::Physical
                                                                          : DesktopLayout::Logical;
}

double PortalScreen::pictureScale()
{
    QList<double> scales;
    for (const QScreen *screen : QGuiApplication::screens())
        scales << screen->devicePixelRatio();
    return desktopPictureScale(scales, layout());
}

double PortalScreen::pixelScale(const QScreen *screen)
{
    return layout() == DesktopLayout::Physical ? 1.0 : screen->devicePixelRatio();
}

QSize PortalScreen::size()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    const double ratio = pixelScale(screen);
    const QSize g = screen->geometry().size();
    return QSize(qRound(g.width() * ratio), qRound(g.height() * ratio));
}

int PortalScreen::depth()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    return screen && screen->depth() == 32 ? 32 : 24;
}

bool PortalScreen::onKwin(const QDBusConnection &bus)
{
    const QDBusConnectionInterface *daemon = bus.isConnected() ? bus.interface() : nullptr;
    return daemon && daemon->isServiceRegistered(QStringLiteral("org.kde.KWin"));
}

bool PortalScreen::reachable(const QDBusConnection &bus)
{
    const QDBusConnectionInterface *daemon = bus.isConnected() ? bus.interface() : nullptr;
    if (!daemon)
        return false;
    if (daemon->isServiceRegistered(portalService))
        return true;
    // Desktops usually start the portal at its first use.
    const QDBusReply<QStringList> startable = daemon->activatableServiceNames();
    return startable.isValid() && startable.value().contains(portalService);
}

namespace {

// Says once on standard error, when a person reads it there, what the desktop asks.
void tellAsking(bool &told, const QString &what)
{
    if (told || !isatty(STDERR_FILENO))
        return;
    told = true;
    const QByteArray line = QStringLiteral("glimmora: %1\n").arg(what).toLocal8Bit();
    // A note only: a failed write changes nothing.
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line.constData(), size_t(line.size()));
}

QString refusedPermission()
{
    return QStringLiteral("the desktop refuses screenshots to this program, as its dialog was answered; "
                          "to allow them again, run: %1")
        .arg(screenshotPermissionCommand());
}

} // namespace

QImage PortalScreen::request(bool interactive)
{
    if (!m_bus.isConnected())
        throw notCaptured(QStringLiteral("there is no connection to the desktop session"));
    m_lastTimedOut = false;
    // GNOME asks on first use whether programs may take screenshots; an interactive
    // request always shows the desktop's dialog. Either waits for a person.
    const ScreenshotPermission permission = interactive ? ScreenshotPermission::NotAsking : screenshotPermission(m_bus);
    if (permission == ScreenshotPermission::Refused)
        throw notCaptured(refusedPermission());
    const bool asks = interactive || permission == ScreenshotPermission::Unasked;
    if (interactive)
        tellAsking(m_told, QStringLiteral("the desktop is asking what to capture: answer its dialog"));
    else if (asks)
        tellAsking(m_told, QStringLiteral("the desktop is asking whether to allow screenshots: answer its dialog"));
    const std::chrono::milliseconds timeout = asks ? std::max(m_timeout, m_personTimeout) : m_timeout;
    const qint64 requestSecond = fileClockSeconds();
    Response response;
    try {
        response = screenshotResponse(m_bus, timeout, interactive, requestSecond);
        // Without a dialog nobody said no: KDE's portal refuses now and then when KWin
        // could not hand over a large picture in time (its pipe was full), and a later
        // try succeeds. On a busy machine one more try is not always enough.
        const bool kde = !asks && response.code == 1 && onKwin(m_bus);
        for (int retry = 0; kde && retry < 2 && response.code == 1; ++retry)
            response = screenshotResponse(m_bus, timeout, interactive, requestSecond);
    } catch (const Unanswered &) {
        m_lastTimedOut = true;
        m_lastResponse = 2;
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timeout).count();
        if (interactive)
            throw notCaptured(QStringLiteral("nobody answered the desktop's dialog within %1 s").arg(seconds));
        if (asks)
            throw notCaptured(QStringLiteral("nobody answered the desktop's question whether to allow screenshots "
                                             "within %1 s").arg(seconds));
        throw notCaptured(QStringLiteral("the desktop did not answer in time"));
    }
    m_lastResponse = response.code;
    // 1: the user, or the desktop on the user's behalf, said no; 2: the request ended
    // some other way, as when the desktop's own screenshot tool failed, or when the user
    // has just denied GNOME's permission.
    if (response.code == 1)
        throw notCaptured(QStringLiteral("the desktop refused the screenshot"));
    if (response.code != 0 && !interactive && screenshotPermission(m_bus) == ScreenshotPermission::Refused)
        throw notCaptured(refusedPermission());
    if (response.code != 0)
        throw notCaptured(QStringLiteral("the desktop could not take the screenshot"));
    const QUrl uri(response.results.value(QStringLiteral("uri")).toString());
    if (!uri.isLocalFile())
        throw notCaptured(QStringLiteral("the desktop gave no picture"));
    return takePortalFile(uri.toLocalFile(), requestSecond);
}

QImage PortalScreen::desktopPicture(bool interactive)
{
    if (m_busy)
        throw notCaptured(QStringLiteral("another capture is still waiting for the desktop"));
    m_busy = true;
    try {
        QImage picture = request(interactive);
        m_busy = false;
        return picture;
    } catch (...) {
        m_busy = false;
        throw;
    }
}

void PortalScreen::grab(Bitmap &target)
{
    const int w = target.width();
    const int h = target.height();
    if (w <= 0 || h <= 0)
        return;
    // The wait runs the event loop, so a timer could ask again meanwhile.
    QImage picture = desktopPicture();

    QImage part = primaryPart(std::move(picture), QSize(w, h));
    const QImage::Format format = QImage::Format(int(target.pixels.format()));
    if (format == QImage::Format_Indexed8 || format == QImage::Format_Mono)
        part = part.convertToFormat(format, target.pixels.colorTable());
    else
        part = std::move(part).convertToFormat(format);
    putPixels(target.pixels, part);
}

QImage PortalScreen::primaryPart(QImage picture, QSize wanted)
{
    // Where the picture shows the primary at its own scale, its pixels are there as they
    // are; a primary of lower scale than another screen is drawn enlarged, and is brought
    // back to its own size.
    const PrimaryInPicture primary = primaryInPicture();
    if (primary.ownScale) {
        const QRect area(primary.area.topLeft(), wanted);
        if (!picture.rect().contains(area))
            throw notCaptured(QStringLiteral("the desktop's picture is smaller than the screen"));
        return picture.copy(area);
    }
    const QSize own = size();
    if (!picture.rect().contains(primary.area) || own.width() < wanted.width() || own.height() < wanted.height())
        throw notCaptured(QStringLiteral("the desktop's picture is smaller than the screen"));
    QImage part = picture.copy(primary.area);
    picture = QImage();
    part = part.scaled(own, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return part.size() == wanted ? part : part.copy(QRect(QPoint(), wanted));
}

void PortalScreen::putPixels(Pixels &pixels, const QImage &part)
{
    // Overwrite the bitmap's own pixels unless a copy elsewhere shares them (Screen::grab).
    if (pixels.isDetached() && pixels.size() == part.size() && int(pixels.format()) == int(part.format())
        && pixels.bytesPerLine() == part.bytesPerLine()) {
        std::memcpy(pixels.bits(), part.constBits(), size_t(part.sizeInBytes()));
        if (!part.colorTable().isEmpty())
            pixels.setColorTable(part.colorTable());
    } else {
        pixels = pixelsOf(part);
    }
}

void PortalScreen::waitUntilGone(QWindow *window)
{
    if (!window)
        return;
    // A Wayland client cannot learn when the compositor has taken a hidden surface off
    // the screen. The round trip makes sure the compositor has the request; the pause
    // lets it (and XWayland, when we run on it) draw a few frames without the window,
    // for compositors that picture their last frame rather than the current scene.
    QGuiApplication::sync();
    QThread::msleep(100);
}

#include "PortalScreen.moc"
