// KWin's own screenshot interface, org.kde.KWin.ScreenShot2.
#include "platform/kwin/KwinScreenshot.h"

#include "core/Failure.h"
#include "platform/kwin/KwinGrant.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

const QString kwinService = QStringLiteral("org.kde.KWin.ScreenShot2");
const QString kwinPath = QStringLiteral("/org/kde/KWin/ScreenShot2");
const QString kwinInterface = QStringLiteral("org.kde.KWin.ScreenShot2");
const QString kwinErrors = QStringLiteral("org.kde.KWin.ScreenShot2.Error.");

// The largest picture taken: 16384 x 16384 pixels of four bytes.
constexpr qint64 largestPicture = qint64(1) << 30;

// Both ends of a pipe, closed with the object.
struct Pipe {
    int read = -1;
    int write = -1;
    Pipe()
    {
        int ends[2];
        // Blocking: KWin waits for room in the pipe as its writer fills it.
        if (::pipe2(ends, O_CLOEXEC) != 0)
            throw notCaptured(QStringLiteral("no pipe for KWin's picture: %1").arg(QString::fromLocal8Bit(strerror(errno))));
        read = ends[0];
        write = ends[1];
    }
    ~Pipe()
    {
        closeWrite();
        if (read >= 0)
            ::close(read);
    }
    Pipe(const Pipe &) = delete;
    Pipe &operator=(const Pipe &) = delete;
    void closeWrite()
    {
        if (write >= 0)
            ::close(write);
        write = -1;
    }
};

// Reads size bytes from fd into bytes, waiting at most timeout for each part. Throws
// Failure.
void readAll(int fd, uchar *bytes, qint64 size, std::chrono::milliseconds timeout)
{
    qint64 done = 0;
    while (done < size) {
        pollfd ready{fd, POLLIN, 0};
        const int polled = ::poll(&ready, 1, int(timeout.count()));
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled == 0)
            throw notCaptured(QStringLiteral("KWin did not hand over its picture in time"));
        const ssize_t got = polled < 0 ? -1 : ::read(fd, bytes + done, size_t(size - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw notCaptured(QStringLiteral("KWin's picture could not be read: %1").arg(QString::fromLocal8Bit(strerror(errno))));
        if (got == 0)
            throw notCaptured(QStringLiteral("KWin handed over only part of its picture"));
        done += got;
    }
}

QVariantMap options(bool pointer, std::optional<bool> frame = std::nullopt)
{
    QVariantMap map;
    map.insert(QStringLiteral("native-resolution"), true);
    map.insert(QStringLiteral("include-cursor"), pointer);
    if (frame)
        map.insert(QStringLiteral("include-decoration"), *frame);
    return map;
}

// Thrown where KWin knows no window of the id given.
struct UnknownWindow {};

// Throws what KWin's error reply to method says: KwinRefused where it does not let us,
// UnknownWindow where it knows no window of the id given, Failure otherwise.
[[noreturn]] void throwError(const QDBusMessage &reply, const QString &method)
{
    const QString name = reply.errorName();
    if (name == kwinErrors + QLatin1String("NoAuthorized") || name == QLatin1String("org.freedesktop.DBus.Error.AccessDenied"))
        throw KwinRefused{reply.errorMessage()};
    // The same words as elsewhere for a window that is not there.
    if (name == kwinErrors + QLatin1String("InvalidWindow")) {
        if (method == QLatin1String("CaptureActiveWindow"))
            throw Failure(QStringLiteral("The active window cannot be told: KWin names none"));
        throw UnknownWindow{};
    }
    if (name == QLatin1String("org.freedesktop.DBus.Error.NoReply"))
        throw notCaptured(QStringLiteral("KWin did not answer in time"));
    throw notCaptured(QStringLiteral("KWin could not take the screenshot (%1)").arg(reply.errorMessage()));
}

// The picture results describe, read from fd: KWin writes it there once it has replied.
// Throws Failure.
QImage readPicture(int fd, const QVariantMap &results, std::chrono::milliseconds timeout)
{
    const auto number = [&](const char *key) { return results.value(QLatin1String(key)).toLongLong(); };
    const qint64 width = number("width");
    const qint64 height = number("height");
    const qint64 stride = number("stride");
    const qint64 format = number("format");
    if (results.value(QStringLiteral("type")).toString() != QLatin1String("raw") || width <= 0 || height <= 0
        || format <= QImage::Format_Invalid || format >= QImage::NImageFormats || stride <= 0
        || stride * height > largestPicture)
        throw notCaptured(QStringLiteral("KWin described a picture this program cannot read"));
    // KWin, built on Qt 5, names the format by QImage's number for it, which Qt 6 keeps.
    const QImage::Format pixelFormat = QImage::Format(format);
    if (stride * 8 < width * QImage::toPixelFormat(pixelFormat).bitsPerPixel())
        throw notCaptured(QStringLiteral("KWin described a picture this program cannot read"));
    // Straight into the picture's own rows where they are laid out as KWin's are.
    QImage picture(int(width), int(height), pixelFormat);
    if (picture.isNull())
        throw notCaptured(QStringLiteral("there is not enough memory for KWin's picture"));
    if (picture.bytesPerLine() == stride) {
        readAll(fd, picture.bits(), stride * height, timeout);
        return picture;
    }
    QByteArray bytes(stride * height, Qt::Uninitialized);
    readAll(fd, reinterpret_cast<uchar *>(bytes.data()), bytes.size(), timeout);
    for (int y = 0; y < picture.height(); ++y)
        std::memcpy(picture.scanLine(y), bytes.constData() + y * stride, size_t(std::min<qint64>(stride, picture.bytesPerLine())));
    return picture;
}

} // namespace

KwinScreenshot::KwinScreenshot(const QDBusConnection &bus, std::chrono::milliseconds timeout)
    : m_bus(bus), m_timeout(timeout)
{
}

bool KwinScreenshot::offered(const QDBusConnection &bus)
{
    const QDBusConnectionInterface *daemon = bus.isConnected() ? bus.interface() : nullptr;
    return daemon && daemon->isServiceRegistered(kwinService);
}

std::optional<QString> KwinScreenshot::grant(const QDBusConnection &bus)
{
    if (!offered(bus))
        return std::nullopt;
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    if (program.isEmpty())
        return std::nullopt;
    return desktopFileGranting(QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation), program,
                               kwinInterface);
}

std::optional<QString> KwinScreenshot::refusal()
{
    try {
        (void)capture(QStringLiteral("CaptureArea"), {0, 0, 1u, 1u}, options(false));
    } catch (const KwinRefused &refused) {
        return refused.why;
    }
    return std::nullopt;
}

QImage KwinScreenshot::workspace(bool pointer)
{
    return capture(QStringLiteral("CaptureWorkspace"), {}, options(pointer));
}

QImage KwinScreenshot::screen(const QString &name, bool pointer)
{
    return capture(QStringLiteral("CaptureScreen"), {name}, options(pointer));
}

QImage KwinScreenshot::activeWindow(bool frame, bool pointer)
{
    return capture(QStringLiteral("CaptureActiveWindow"), {}, options(pointer, frame));
}

std::optional<QImage> KwinScreenshot::window(quint32 id, bool frame, bool pointer)
{
    // KWin takes an X window's id in decimal where the handle is none of its own.
    try {
        return capture(QStringLiteral("CaptureWindow"), {QString::number(id)}, options(pointer, frame));
    } catch (const UnknownWindow &) {
        return std::nullopt;
    }
}

QImage KwinScreenshot::capture(const QString &method, QVariantList arguments, const QVariantMap &options)
{
    if (!m_bus.isConnected())
        throw notCaptured(QStringLiteral("there is no connection to the desktop session"));
    Pipe pipe;
    QDBusMessage reply;
    {
        QDBusMessage call = QDBusMessage::createMethodCall(kwinService, kwinPath, kwinInterface, method);
        arguments << options << QVariant::fromValue(QDBusUnixFileDescriptor(pipe.write));
        call.setArguments(arguments);
        arguments.clear();
        // The message holds a copy of the write end; ours goes at once.
        pipe.closeWrite();
        reply = m_bus.call(call, QDBus::Block, int(m_timeout.count()));
    }
    if (reply.type() == QDBusMessage::ErrorMessage)
        throwError(reply, method);
    const QList<QVariant> values = reply.arguments();
    return readPicture(pipe.read, values.isEmpty() ? QVariantMap() : qdbus_cast<QVariantMap>(values.front()), m_timeout);
}
