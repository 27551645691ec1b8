// The program run from its command line: a capture written to a file, or help, without
// any window.
#include "app/cli/CommandLineRun.h"

#include "app/cli/CaptureSource.h"
#include "app/cli/CommandLine.h"
#include "app/cli/LastRegion.h"
#include "app/cli/OutputChoice.h"
#include "app/cli/QuickEnd.h"
#include "app/cli/QtMessages.h"
#include "core/ErrorText.h"
#include "core/Failure.h"
#include "core/FileName.h"
#include "core/ThreadPool.h"
#include "output/BitmapWriter.h"
#include "output/ByteSink.h"
#include "output/FileWriter.h"
#include "output/JpegEncoder.h"
#include "output/PixelRows.h"
#include "output/PngEncoder.h"
#include "output/PpmEncoder.h"
#include "output/WebpEncoder.h"
#include "platform/x11/DisplayCheck.h"
#include "platform/Modules.h"
#include "platform/ScreenFactory.h"
#include "platform/wayland/WaylandClipboard.h"
#include "platform/x11/X11Clipboard.h"
#include "platform/x11/X11Screen.h"
#include "platform/x11/XConnection.h"

#include <QDir>
#include <QCoreApplication>
#include <QProcessEnvironment>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <malloc.h>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

void printTo(int fd, const QString &text)
{
    // A file name in the text comes out as the bytes it was given in.
    const QByteArray bytes = encodeFileName(text);
    (void)writeAll(fd, bytes.constData(), bytes.size());
}

// One line on standard error, whatever the names and values in it hold. Messages that
// come from elsewhere in the program begin with a capital, as a sentence in a message
// box does; here they follow the name.
void complain(QString message)
{
    if (message.size() > 1 && message[0].isUpper() && message[1].isLower())
        message[0] = message[0].toLower();
    printTo(STDERR_FILENO, QStringLiteral("glimmora: %1\n").arg(oneLineText(message)));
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

// The desktop to read, chosen as the window chooses its screen. On X11 it is read over a
// connection of its own, so that no Qt application is started at all; the portal needs a
// GUI application for the screen's geometry and for the bus, which its module starts.
struct ScreenAccess {
    explicit ScreenAccess(char *programName) : argv{programName, nullptr} {}
    ScreenAccess(const ScreenAccess &) = delete;
    ScreenAccess &operator=(const ScreenAccess &) = delete;

    // Qt sees no arguments of ours: its own (-platform, -display) are not options here.
    // They live as long as the application that keeps them.
    int argc = 1;
    char *argv[2];
    std::unique_ptr<QCoreApplication> application;
    std::unique_ptr<Desktop> desktop;
    bool wayland = false;
    QByteArray x11Name;
};

void openDisplay(ScreenAccess &display)
{
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString x11Name = environment.value(QStringLiteral("DISPLAY"));
    if (!isWaylandSession(environment) && x11Name.isEmpty())
        throw Failure(QStringLiteral("no display to capture: DISPLAY is not set"));
    display.wayland = isWaylandSession(environment);
    display.x11Name = x11Name.toLocal8Bit();
    // Qt ends the process when its platform cannot start; look before it tries. Where X
    // is to be used, this is the one bounded wait for a server that does not answer.
    // Outside a Wayland session the connection that answered is the screen's own.
    std::unique_ptr<X11Screen> answered;
    if (!display.wayland) {
        const XConnection x = connectToX(display.x11Name);
        if (!x.connection)
            throw Failure(cannotOpenDisplayText(x11Name, x.refusal));
        answered = X11Screen::adopting(x.connection);
    } else if (!waylandReachable(environment)) {
        const DisplayFacts facts = probeDisplay(environment);
        if (!facts.x11Opened)
            throw Failure(x11Name.isEmpty()
                              ? cannotOpenDisplayText(environment.value(QStringLiteral("WAYLAND_DISPLAY"),
                                                                        QStringLiteral("wayland-0")),
                                                      QString())
                              : cannotOpenDisplayText(x11Name, facts.x11Refusal));
    }
    const X11Opener openX11 = [&answered] { return std::move(answered); };
    display.desktop = makeDesktop(
        environment,
        [&] { display.application = moduleEntry(ModuleEntries::kPortalApplication)(display.argc, display.argv); },
        answered ? openX11 : X11Opener());
}

// The delay before a selection, counted down once a second on one line of a terminal,
// so that a menu can be opened before the copy is frozen.
void countDown(double seconds)
{
    using Seconds = std::chrono::duration<double>;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::duration_cast<Clock::duration>(Seconds(seconds));
    for (;;) {
        const double left = Seconds(end - Clock::now()).count();
        if (left <= 0)
            break;
        const long shown = long(std::ceil(left));
        printTo(STDERR_FILENO, QStringLiteral("\rglimmora: the screen is frozen in %1 s ").arg(shown));
        // Until the number shown goes down by one.
        std::this_thread::sleep_for(Seconds(left - double(shown - 1)));
    }
    // The line goes again, so that nothing of it stays before what follows.
    printTo(STDERR_FILENO, QStringLiteral("\r\033[K"));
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

MonitorLayout layoutOf(Desktop &desktop) { return {desktop.wholeRect(), desktop.monitors()}; }

// The request for the last region again: that rectangle of the whole desktop.
CaptureRequest lastRegionRequest(Desktop &desktop, CaptureRequest request)
{
    const auto recalled = recallLastRegion(lastRegionPath(QProcessEnvironment::systemEnvironment()), layoutOf(desktop));
    if (const auto *problem = std::get_if<QString>(&recalled))
        throw Failure(*problem);
    request.geometry = std::get<QRect>(recalled);
    request.monitor = MonitorChoice{MonitorChoice::Kind::All, 0, QString()};
    return request;
}

// Kept for --last-region; a run whose capture is done does not fail for it.
void keepRegion(const MonitorLayout &layout, const QRect &onDesktop)
{
    const LastRegion region{onDesktop, layout};
    if (const auto problem = keepLastRegion(lastRegionPath(QProcessEnvironment::systemEnvironment()), region))
        complain(QStringLiteral("the region is not kept for --last-region: %1").arg(*problem));
}

// The screen may change during the delay: it is looked at only afterwards.
void waitBeforeCapture(const CaptureRequest &request)
{
    if (request.select && isatty(STDERR_FILENO) && request.delaySeconds > 0)
        countDown(request.delaySeconds);
    else
        waitFor(request.delaySeconds);
}

Bitmap capture(ScreenAccess &display, const CaptureRequest &request, char *programName,
               const Desktop::RowsArrived &arrived)
{
    Desktop &desktop = *display.desktop;
    const AreaSelector select = [&](const Bitmap &frozen, const QRect &monitor, const std::vector<QRect> &windows,
                                    const QRect &area, const std::vector<OutputPicture> &outputs) {
        SelectionOptions options;
        options.windows = windows;
        options.outputs = outputs;
        options.adjust = request.adjust;
        options.screenPixels = desktop.screenPixels();
        // The frozen copy's windows need an application of widgets, and Qt allows one
        // application at a time: the portal's is done with once the picture is taken
        // (and the layout, which it gives, read).
        const auto layout = layoutOf(desktop);
        display.application.reset();
        // Qt sees no arguments of ours: its own (-platform, -display) are not options here.
        char *argv[] = {programName, nullptr};
        const std::optional<QRect> chosen =
            valueOrThrow(moduleEntry(ModuleEntries::kWindowSelect)(1, argv, frozen, monitor, options));
        if (chosen)
            keepRegion(layout, onTheDesktop(*chosen, QSize(frozen.width(), frozen.height()), area));
        return chosen;
    };
    // Cut as the window cuts: with Qt's painter, which the window module, open by then,
    // brings.
    const AreaCut cut = [](const Bitmap &frozen, const QRect &area, int depth) {
        return valueOrThrow(moduleEntry(ModuleEntries::kWindowCut)(frozen, area, depth));
    };
    return captureFromDesktop(desktop, request.lastRegion ? lastRegionRequest(desktop, request) : request, select,
                              cut, arrived);
}

// Makes the capture's file into a sink as it is encoded; false when the sink stopped
// taking bytes. Throws Failure when the encoding itself fails.
using FileMaker = std::function<bool(const ByteSink &sink)>;

FileMaker bytesAsTheyAre(const QByteArray &bytes)
{
    return [&bytes](const ByteSink &sink) { return sink(bytes.constData(), bytes.size()); };
}

// The file of bitmap in format, encoded into the sink as it goes.
FileMaker encoderFor(const Bitmap &bitmap, OutputFormat format, const CaptureRequest &request)
{
    const int quality = request.quality;
    switch (format) {
    // JPEG and bitmap files are laid out by the screen's depth, as they always were; the
    // others keep every bit the screen has.
    case OutputFormat::Jpeg:
        return [&bitmap, quality](const ByteSink &sink) {
            JpegEncoding encoding = encodeJpeg(inDepthFormat(bitmap), quality);
            if (encoding.errorCode)
                throw Failure(jpegErrorText(*encoding.errorCode));
            return sink(encoding.bytes.constData(), encoding.bytes.size());
        };
    case OutputFormat::Bmp:
        return [&bitmap](const ByteSink &sink) { return writeBitmap(inDepthFormat(bitmap), sink); };
    case OutputFormat::Webp:
        return [&bitmap, &request, quality](const ByteSink &sink) {
            bool sinkFailed = false;
            if (writeWebp(bitmap, request.qualityGiven ? std::optional<int>(quality) : std::nullopt, sink, &sinkFailed))
                return true;
            if (sinkFailed)
                return false;
            throw Failure(QStringLiteral("the capture could not be encoded as WebP (at most 16383 pixels a side)"));
        };
    case OutputFormat::Ppm:
        return [&bitmap](const ByteSink &sink) { return writePpm(bitmap, sink); };
    case OutputFormat::Png:
        break;
    }
    return [&bitmap](const ByteSink &sink) {
        bool sinkFailed = false;
        const auto failure = writePng(bitmap, [&](const char *data, qint64 size) {
            sinkFailed = !sink(data, size);
            return !sinkFailed;
        });
        if (failure && !sinkFailed)
            throw Failure(QStringLiteral("the capture could not be encoded as PNG"));
        return !failure;
    };
}

// Whether the machine has the cores to spare for encoding a PNG while the screen is read.
bool coresToSpare()
{
    double load = 0;
    return ::getloadavg(&load, 1) == 1 && encodingWhileArrivingPays(load, ThreadPool::machineThreads());
}

// The PNG file of a capture taken while it is being made: each strip is compressed as
// soon as the screen's rows for it are read, and the file is written as the strips
// finish. A capture that hands no rows while it reads them is encoded afterwards.
FileMaker capturedAsPng(ScreenAccess &display, const CaptureRequest &request, char *programName)
{
    return [&display, &request, programName](const ByteSink &sink) {
        bool sinkFailed = false;
        const PngSink counted = [&](const char *data, qint64 size) {
            sinkFailed = !sink(data, size);
            return !sinkFailed;
        };
        PngEncodingThread png(counted);
        const Bitmap bitmap = capture(display, request, programName,
                                      [&png](const Bitmap &filling, int rows) { png.rowsArrived(filling, rows); });
        const auto failure = png.started() ? png.finish() : writePng(bitmap, counted);
        if (failure && !sinkFailed)
            throw Failure(QStringLiteral("the capture could not be encoded as PNG"));
        return !failure;
    };
}

QByteArray pngOf(const Bitmap &bitmap)
{
    QByteArray png = encodePng(bitmap);
    if (png.isEmpty())
        throw Failure(QStringLiteral("the capture could not be encoded as PNG"));
    return png;
}

// A failure of the file writer, with the system's reason after it.
Failure fileFailure(const QString &text, const AtomicFile &file)
{
    return Failure(file.reason().isEmpty() ? text : QStringLiteral("%1: %2").arg(text, file.reason()));
}

// Makes the file through file; false when IfTaken::Keep found the name taken.
bool writeThrough(AtomicFile &file, const FileMaker &make, AtomicFile::IfTaken ifTaken)
{
    if (auto failure = file.open())
        throw fileFailure(*failure, file);
    if (!make([&file](const char *data, qint64 size) { return file.write(data, size); }))
        throw fileFailure(streamWriteErrorText(), file);
    const auto failure = file.commit(ifTaken);
    if (!failure)
        return true;
    if (ifTaken == AtomicFile::IfTaken::Keep && file.nameTaken())
        return false;
    throw fileFailure(*failure, file);
}

// A new file in the folder, named after the time; a name already taken, also by a run
// that finishes at the same moment, is never replaced.
void writeIntoFolder(const QString &folder, const FileMaker &make)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDir dir(folder);
    for (int attempt = 0; attempt < 1000; ++attempt) {
        AtomicFile file(dir.filePath(folderFileName(now, attempt)));
        struct stat taken {};
        if (::lstat(encodeFileName(file.path()).constData(), &taken) == 0)
            continue;
        if (writeThrough(file, make, AtomicFile::IfTaken::Keep))
            return;
    }
    throw Failure(QStringLiteral("no free name for a new file in %1").arg(folder));
}

// Standard output, written in blocks of a quarter of a megabyte rather than in the
// encoders' small pieces. False once a write fell short; errno tells why.
class StandardOutput {
public:
    bool write(const char *data, qint64 size)
    {
        if (m_buffer.size() + size > kBlock && !flush())
            return false;
        if (size >= kBlock)
            return writeAll(STDOUT_FILENO, data, size);
        m_buffer.append(data, size);
        return true;
    }
    bool flush()
    {
        const bool written = writeAll(STDOUT_FILENO, m_buffer.constData(), m_buffer.size());
        m_buffer.clear();
        return written;
    }

private:
    static constexpr qint64 kBlock = 256 * 1024;
    QByteArray m_buffer;
};

void writeCapture(const OutputTarget &target, const FileMaker &make)
{
    switch (target.kind) {
    case OutputTarget::Kind::StandardOutput: {
        // A reader that goes away, or a file past its size limit, is a failed write
        // with its reason, not a reason to die.
        std::signal(SIGPIPE, SIG_IGN);
        std::signal(SIGXFSZ, SIG_IGN);
        StandardOutput out;
        if (!make([&out](const char *data, qint64 size) { return out.write(data, size); }) || !out.flush())
            throw Failure(QStringLiteral("cannot write to standard output: %1").arg(systemErrorText(errno)));
        return;
    }
    case OutputTarget::Kind::Folder:
        writeIntoFolder(target.path, make);
        return;
    case OutputTarget::Kind::File: {
        AtomicFile file(target.path);
        (void)writeThrough(file, make, AtomicFile::IfTaken::Replace);
        return;
    }
    }
}

// The JPEG file of a plain rectangle of the screen, encoded band by band as the screen is
// read, none of the bands kept; nothing, with nothing read, where the desktop reads the
// picture otherwise.
std::optional<QByteArray> jpegInBands(Desktop &desktop, const CaptureRequest &request)
{
    const std::optional<QRect> area =
        plainArea(desktop, request.lastRegion ? lastRegionRequest(desktop, request) : request);
    if (!area)
        return std::nullopt;
    JpegBandEncoder encoder(area->width(), area->height(), request.quality);
    const bool read = desktop.readRgb32InBands(*area, [&encoder](const uchar *rows, qsizetype stride, int count) {
        encoder.write(rows, stride, count);
    });
    if (!read)
        return std::nullopt;
    JpegEncoding encoded = encoder.finish();
    if (encoded.errorCode)
        throw Failure(jpegErrorText(*encoded.errorCode));
    return std::move(encoded.bytes);
}

void copyToClipboard(const ScreenAccess &display, const QByteArray &png)
{
    const auto problem = display.wayland ? copyWithWlCopy(png) : serveClipboardInBackground(display.x11Name, png);
    if (problem)
        throw Failure(*problem);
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
    // The process left serving the clipboard starts as a copy of this one. With one
    // allocation arena, what the encoders' threads let go of can be given back before
    // that (malloc_trim gives back no other arena's free top), so that it keeps little
    // more than the PNG it serves.
    if (request.clipboard)
        ::mallopt(M_ARENA_MAX, 1);
    ScreenAccess display(programName);
    openDisplay(display);
    // Said before anything is captured or written.
    if (request.clipboard && display.wayland)
        if (const auto problem = wlCopyProblem())
            throw Failure(*problem);
    // A JPEG file is encoded while the screen is still being read, on a thread of its own.
    // Only the format is looked at here: the name waits for the time of the capture.
    const std::optional<OutputTarget> format = outputFor(request);
    waitBeforeCapture(request);
    // A JPEG file alone, whose name has no time fields that could give it another format
    // by the time of the capture, needs no picture kept: it is encoded from the screen's
    // bands as they are read.
    std::optional<QByteArray> banded;
    if (format && format->format == OutputFormat::Jpeg && !request.clipboard
        && !request.output.contains(QLatin1Char('%')))
        banded = jpegInBands(*display.desktop, request);
    if (banded) {
        writeCapture(*format, bytesAsTheyAre(*banded));
        endWithoutTeardown(kExitSuccess);
        return;
    }
    // A PNG file alone is made while the screen is read, into the new file beside the
    // target, which is opened first: a failed capture leaves nothing, as a failed file
    // does. Only where the screen is read in bands: not for a selection, nor a desktop
    // that may first ask the user in its own dialog, which may take long; nor on a busy
    // machine.
    if (format && format->format == OutputFormat::Png && format->kind == OutputTarget::Kind::File
        && !request.clipboard && !request.output.contains(QLatin1Char('%')) && !request.select
        && display.desktop && display.desktop->readsInBands() && coresToSpare()) {
        writeCapture(*format, capturedAsPng(display, request, programName));
        endWithoutTeardown(kExitSuccess);
        return;
    }
    std::optional<JpegEncodingThread> jpeg;
    Desktop::RowsArrived arrived;
    if (format && format->format == OutputFormat::Jpeg) {
        jpeg.emplace(request.quality);
        arrived = [&jpeg](const Bitmap &filling, int rows) { jpeg->rowsArrived(filling, rows); };
    }
    Bitmap bitmap = capture(display, request, programName, arrived);
    // The name is filled in with the time the capture was taken.
    const std::optional<OutputTarget> where = outputFor(request);
    std::optional<JpegEncoding> encoded = jpeg ? jpeg->finish() : std::nullopt;
    if (encoded && encoded->errorCode)
        throw Failure(jpegErrorText(*encoded->errorCode));
    // A name whose time fields changed its extension meanwhile gets the format it names.
    if (!where || where->format != OutputFormat::Jpeg)
        encoded.reset();
    // The file is written as it is encoded, except where the clipboard takes the same PNG.
    const bool pngForBoth = request.clipboard && where && where->format == OutputFormat::Png;
    const bool encodedAlready = encoded.has_value();
    QByteArray bytes = encoded ? std::move(encoded->bytes) : pngForBoth ? pngOf(bitmap) : QByteArray();
    encoded.reset();
    if (where)
        writeCapture(*where, encodedAlready || pngForBoth ? bytesAsTheyAre(bytes)
                                                          : encoderFor(bitmap, where->format, request));
    // The file is in its place and nothing is left to do: the picture, the encoders and
    // the connection are the kernel's to reclaim.
    if (!request.clipboard) {
        endWithoutTeardown(kExitSuccess);
        return;
    }
    // The process that stays to serve the clipboard starts as a copy of this one: it is
    // given nothing but the PNG it serves, not the picture, the file's bytes or the
    // desktop's connection and shared memory.
    QByteArray png = pngForBoth ? std::move(bytes) : pngOf(bitmap);
    bytes = QByteArray();
    bitmap = Bitmap();
    jpeg.reset();
    display.desktop.reset();
    copyToClipboard(display, png);
    endWithoutTeardown(kExitSuccess);
}

int runCapture(const CaptureRequest &request, char *programName)
{
    try {
        // The name is looked at before anything is captured.
        const std::optional<OutputTarget> target = outputFor(request);
        if (const auto notice = qualityNotice(request, target ? std::optional(target->format) : std::nullopt))
            complain(*notice);
        captureAndDeliver(request, programName);
    } catch (const UsageFailure &failure) {
        complain(failure.message + QStringLiteral(" (see glimmora --help)"));
        return kExitUsage;
    } catch (const SelectionCancelled &) {
        complain(QStringLiteral("the selection was cancelled; nothing was written"));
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
    keepQtMessagesToOneLine();
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << decodeFileName(QByteArray(argv[i]));
    const CommandLine line = parseCommandLine(arguments);
    switch (line.action) {
    case CommandLine::Action::Help:
        printTo(STDOUT_FILENO, usageText());
        return kExitSuccess;
    case CommandLine::Action::Version:
        // With the route a capture would take here, for bug reports.
        printTo(STDOUT_FILENO, versionText() + screenRouteLine() + QLatin1Char('\n'));
        return kExitSuccess;
    case CommandLine::Action::UsageError:
        complain(line.error + QStringLiteral(" (see glimmora --help)"));
        return kExitUsage;
    case CommandLine::Action::Capture:
        break;
    }
    return runCapture(line.capture, argv[0]);
}
