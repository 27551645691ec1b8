// The program run from its command line: a capture written to a file, or help, without
// any window.
#include "app/CommandLineRun.h"

#include "app/CaptureSource.h"
#include "app/CommandLine.h"
#include "app/OutputChoice.h"
#include "core/Failure.h"
#include "output/BitmapWriter.h"
#include "output/FileWriter.h"
#include "output/JpegEncoder.h"
#include "output/PngEncoder.h"
#include "output/PpmEncoder.h"
#include "output/WebpEncoder.h"
#include "platform/DisplayCheck.h"
#include "platform/Modules.h"
#include "platform/ScreenFactory.h"
#include "platform/WaylandClipboard.h"
#include "platform/X11Clipboard.h"
#include "platform/X11Desktop.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcessEnvironment>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <ctime>
#include <memory>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

// Ends the run with status 1 and the message on standard error.
struct RunFailure {
    QString message;
};

void printTo(int fd, const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    (void)writeAll(fd, bytes.constData(), bytes.size());
}

// One line on standard error. Messages that come from elsewhere in the program begin
// with a capital, as a sentence in a message box does; here they follow the name.
void complain(QString message)
{
    if (message.size() > 1 && message[0].isUpper() && message[1].isLower())
        message[0] = message[0].toLower();
    printTo(STDERR_FILENO, QStringLiteral("glimmora: %1\n").arg(message));
}

bool waylandReachable(const QProcessEnvironment &environment)
{
    const QString name = environment.value(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-0"));
    const QString path = name.startsWith(QLatin1Char('/'))
                             ? name
                             : environment.value(QStringLiteral("XDG_RUNTIME_DIR")) + QLatin1Char('/') + name;
    const QByteArray encoded = QFile::encodeName(path);
    sockaddr_un address{};
    if (encoded.size() >= int(sizeof(address.sun_path)))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool reached = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) == 0;
    ::close(fd);
    return reached;
}

// The desktop to read. On X11 it is read over a connection of its own, so that no Qt
// application is started at all; the portal needs a GUI application for the screen's
// geometry and for the bus.
struct ScreenAccess {
    std::unique_ptr<QGuiApplication> application;
    std::unique_ptr<Desktop> desktop;
    bool wayland = false;
    QByteArray x11Name;
};

ScreenAccess openDisplay(char *programName)
{
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString x11Name = environment.value(QStringLiteral("DISPLAY"));
    ScreenAccess display;
    display.x11Name = x11Name.toLocal8Bit();
    if (!isWaylandSession(environment)) {
        if (x11Name.isEmpty())
            throw RunFailure{QStringLiteral("no display to capture: DISPLAY is not set")};
        try {
            display.desktop = std::make_unique<X11Desktop>(display.x11Name);
        } catch (const Failure &) {
            throw RunFailure{QStringLiteral("cannot reach the display '%1'").arg(x11Name)};
        }
        return display;
    }
    display.wayland = true;
    // Qt ends the process when its platform cannot start; look before it tries.
    if (!waylandReachable(environment) && !probeDisplay(environment).x11Opened)
        throw RunFailure{QStringLiteral("cannot reach the display")};
    // Qt sees no arguments of ours: its own (-platform, -display) are not options here.
    static int argc = 1;
    static char *argv[] = {programName, nullptr};
    display.application = std::make_unique<QGuiApplication>(argc, argv);
    display.desktop = makePortalDesktop();
    return display;
}

void waitFor(double seconds)
{
    // In steps, so that no duration overflows however long the wait.
    using Seconds = std::chrono::duration<double>;
    while (seconds > 0) {
        const double step = std::min(seconds, 3600.0);
        std::this_thread::sleep_for(Seconds(step));
        seconds -= step;
    }
}

Bitmap capture(ScreenAccess &display, const CaptureRequest &request, char *programName)
{
    waitFor(request.delaySeconds);
    const AreaSelector select = [programName](const Bitmap &frozen, const QRect &monitor) {
        return selectAreaOn(frozen, monitor, programName);
    };
    try {
        return captureFromDesktop(*display.desktop, request, select);
    } catch (const Failure &failure) {
        throw RunFailure{failure.message()};
    }
}

QByteArray encode(const Bitmap &bitmap, OutputFormat format, const CaptureRequest &request)
{
    const int quality = request.quality;
    switch (format) {
    case OutputFormat::Jpeg: {
        JpegEncoding encoding = encodeJpeg(bitmap, quality);
        if (encoding.errorCode)
            throw RunFailure{jpegErrorText(*encoding.errorCode)};
        return std::move(encoding.bytes);
    }
    case OutputFormat::Bmp:
        return encodeBitmapFile(bitmap);
    case OutputFormat::Webp: {
        QByteArray webp = encodeWebp(bitmap, request.qualityGiven ? std::optional<int>(quality) : std::nullopt);
        if (webp.isEmpty())
            throw RunFailure{QStringLiteral("the capture could not be encoded as WebP (at most 16383 pixels a side)")};
        return webp;
    }
    case OutputFormat::Ppm:
        return encodePpm(bitmap);
    case OutputFormat::Png:
        break;
    }
    QByteArray png = encodePng(bitmap);
    if (png.isEmpty())
        throw RunFailure{QStringLiteral("the capture could not be encoded as PNG")};
    return png;
}

// A new file in the folder, named after the time; a name already taken, also by a run
// that finishes at the same moment, is never replaced.
void writeIntoFolder(const QString &folder, const QByteArray &bytes)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDir dir(folder);
    for (int attempt = 0; attempt < 1000; ++attempt) {
        AtomicFile file(dir.filePath(folderFileName(now, attempt)));
        if (QFileInfo::exists(file.path()))
            continue;
        if (auto failure = file.open())
            throw RunFailure{*failure};
        if (!file.write(bytes.constData(), bytes.size()))
            throw RunFailure{streamWriteErrorText()};
        const auto failure = file.commit(AtomicFile::IfTaken::Keep);
        if (!failure)
            return;
        if (!file.nameTaken())
            throw RunFailure{*failure};
    }
    throw RunFailure{QStringLiteral("no free name for a new file in %1").arg(folder)};
}

void writeCapture(const OutputTarget &target, const QByteArray &bytes)
{
    switch (target.kind) {
    case OutputTarget::Kind::StandardOutput:
        // A reader that goes away is a failed write, not a reason to die.
        std::signal(SIGPIPE, SIG_IGN);
        if (!writeAll(STDOUT_FILENO, bytes.constData(), bytes.size()))
            throw RunFailure{QStringLiteral("cannot write to standard output")};
        return;
    case OutputTarget::Kind::Folder:
        writeIntoFolder(target.path, bytes);
        return;
    case OutputTarget::Kind::File:
        if (const auto failure = writeWholeFile(target.path, bytes))
            throw RunFailure{*failure};
        return;
    }
}

void copyToClipboard(const ScreenAccess &display, const QByteArray &png)
{
    const auto problem = display.wayland ? copyWithWlCopy(png) : serveClipboardInBackground(display.x11Name, png);
    if (problem)
        throw RunFailure{*problem};
}

// Ends the run with status 2 and the message on standard error.
struct UsageFailure {
    QString message;
};

// The target of a capture taken now; nothing for the clipboard alone.
std::optional<OutputTarget> outputFor(const CaptureRequest &request)
{
    const auto target = chooseOutput(request, std::time(nullptr));
    if (const auto *error = std::get_if<QString>(&target))
        throw UsageFailure{*error};
    return std::get<std::optional<OutputTarget>>(target);
}

// The pipeline: the capture, its encoding, the file and the clipboard.
void captureAndDeliver(const CaptureRequest &request, char *programName)
{
    ScreenAccess display = openDisplay(programName);
    // Said before anything is captured or written.
    if (request.clipboard && display.wayland)
        if (const auto problem = wlCopyProblem())
            throw RunFailure{*problem};
    const Bitmap bitmap = capture(display, request, programName);
    // The name is filled in with the time the capture was taken.
    const std::optional<OutputTarget> where = outputFor(request);
    const QByteArray bytes = where ? encode(bitmap, where->format, request) : QByteArray();
    if (where)
        writeCapture(*where, bytes);
    if (request.clipboard)
        copyToClipboard(display, where && where->format == OutputFormat::Png ? bytes
                                                                             : encode(bitmap, OutputFormat::Png, request));
}

int runCapture(const CaptureRequest &request, char *programName)
{
    try {
        // The name is looked at before anything is captured.
        (void)outputFor(request);
        captureAndDeliver(request, programName);
    } catch (const UsageFailure &failure) {
        complain(failure.message + QStringLiteral(" (see glimmora --help)"));
        return kExitUsage;
    } catch (const SelectionCancelled &) {
        complain(QStringLiteral("the selection was cancelled; nothing was written"));
        return kExitFailure;
    } catch (const RunFailure &failure) {
        complain(failure.message);
        return kExitFailure;
    } catch (const Failure &failure) {
        complain(failure.message());
        return kExitFailure;
    } catch (const std::bad_alloc &) {
        complain(QStringLiteral("not enough memory"));
        return kExitFailure;
    }
    return kExitSuccess;
}

} // namespace

int runCommandLine(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLine line = parseCommandLine(arguments);
    switch (line.action) {
    case CommandLine::Action::Help:
        printTo(STDOUT_FILENO, usageText());
        return kExitSuccess;
    case CommandLine::Action::Version:
        printTo(STDOUT_FILENO, versionText());
        return kExitSuccess;
    case CommandLine::Action::UsageError:
        complain(line.error + QStringLiteral(" (see glimmora --help)"));
        return kExitUsage;
    case CommandLine::Action::Capture:
        break;
    }
    return runCapture(line.capture, argv[0]);
}
