// Benchmark of a capture through the desktop portal against the X server's direct read.
#include "bench/PortalBench.h"
#include "bench/Report.h"

#include "bench/DesktopPicture.h"
#include "bench/Report.h"

#include "core/Bitmap.h"
#include "core/Failure.h"
#include "support/FakePortal.h"
#include "platform/portal/PortalFile.h"
#include "platform/portal/PortalScreen.h"
#include "platform/desktop/WindowScreen.h"
#include "support/PrivateBus.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>
#include <zlib.h>

namespace {

constexpr int rounds = 9;

// Median time of one call, in milliseconds; the first call warms up and is not counted.
double warmedMedianMs(const std::function<void()> &call)
{
    call();
    return medianMs(rounds, call);
}

} // namespace

void benchPortal(QTextStream &out)
{
    PrivateBus bus;
    if (!bus.isRunning()) {
        out << "# portal benchmark skipped: dbus-daemon did not start\n";
        return;
    }
    std::unique_ptr<X11ServerScreen> x11;
    try {
        x11 = std::make_unique<X11ServerScreen>();
    } catch (const Failure &) {
    }
    FakePortal portal(bus.connect());
    PortalScreen screen(bus.connect());
    const QSize size = x11 ? x11->size() : screen.size();
    const QString name = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
    // How well the portal's PNG compresses, and so how long it takes to read, depends on
    // the picture: a desktop-like one.
    portal.picture = desktopPicture(size);

    Bitmap target = makeBitmap(size.width(), size.height(), 24);
    double portalMs = 0;
    try {
        portalMs = warmedMedianMs([&] { screen.grab(target); });
    } catch (const Failure &failure) {
        out << "# portal benchmark failed: " << failure.message() << '\n';
        return;
    }
    out << "figure portal-capture-" << name << ' ' << QString::number(portalMs, 'f', 2) << " ms\n";
    if (!x11)
        return;
    Bitmap direct = makeBitmap(size.width(), size.height(), 24);
    const double x11Ms = warmedMedianMs([&] { x11->grab(direct); });
    out << "ratio portal-vs-x11-" << name << ' ' << QString::number(portalMs / x11Ms, 'f', 1) << '\n';
}

namespace {

// The PNG's image data inflated and nothing else: what any decoder must at least do.
// Negative when the bytes are no PNG this can read.
double inflateOnlyMs(const QByteArray &png)
{
    QByteArray data;
    qint64 at = 8;
    qint64 raw = 0;
    while (at + 12 <= png.size()) {
        const auto *p = reinterpret_cast<const uchar *>(png.constData() + at);
        const qint64 length = qint64(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
        const QByteArray type = png.mid(at + 4, 4);
        if (type == "IHDR") {
            const auto *h = p + 8;
            const qint64 w = qint64(h[0]) << 24 | h[1] << 16 | h[2] << 8 | h[3];
            const qint64 rows = qint64(h[4]) << 24 | h[5] << 16 | h[6] << 8 | h[7];
            const int channels = h[9] == 6 ? 4 : h[9] == 2 ? 3 : 1;
            raw = (w * channels * h[8] / 8 + 1) * rows;
        } else if (type == "IDAT") {
            data.append(png.constData() + at + 8, length);
        }
        at += length + 12;
    }
    if (raw <= 0 || data.isEmpty())
        return -1;
    std::vector<unsigned char> inflated(static_cast<size_t>(raw));
    return warmedMedianMs([&] {
        uLongf size = uLongf(inflated.size());
        (void)uncompress(inflated.data(), &size, reinterpret_cast<const Bytef *>(data.constData()), uLong(data.size()));
    });
}

// The session's name in figures: its size, marked when its outputs differ in scale (the
// portal then pictures the whole desktop at the highest).
QString sessionName(QSize size)
{
    bool mixed = false;
    for (const QScreen *other : QGuiApplication::screens())
        mixed |= other->devicePixelRatio() != QGuiApplication::primaryScreen()->devicePixelRatio();
    return QStringLiteral("%1%2x%3").arg(mixed ? QStringLiteral("mixed-scales-") : QString())
        .arg(size.width()).arg(size.height());
}

// The desktop picture as the session's wallpaper, so that the portal's and grim's
// PNGs have something to compress.
void showAsWallpaper(QSize size, const QString &wallpaper)
{
    QProcess swaymsg;
    swaymsg.setStandardOutputFile(QProcess::nullDevice());
    if (desktopPicture(size).save(wallpaper)) {
        swaymsg.start(QStringLiteral("swaymsg"), {QStringLiteral("output * bg %1 stretch").arg(wallpaper)});
        if (swaymsg.waitForFinished(10000) && swaymsg.exitCode() == 0)
            QThread::msleep(1000); // until swaybg has drawn it
    }
}

// grim as a user runs it: one process that writes the whole desktop to a PNG file,
// and of the primary output alone, the picture the program keeps. Prints the portal's
// capture against both; false when grim failed.
bool benchGrim(QTextStream &out, const QString &name, double portalMs, const QString &file,
               const QString &outputFile)
{
    bool grimFailed = false;
    const double grimMs = warmedMedianMs([&] {
        grimFailed |= QProcess::execute(QStringLiteral("grim"), {file}) != 0;
    });
    const double grimOutputMs = warmedMedianMs([&] {
        grimFailed |= QProcess::execute(QStringLiteral("grim"),
                                        {QStringLiteral("-o"), QGuiApplication::primaryScreen()->name(), outputFile}) != 0;
    });
    if (grimFailed) {
        out << "# real portal benchmark: grim failed\n";
        return false;
    }
    out << "figure portal-real-capture-" << name << ' ' << QString::number(portalMs, 'f', 2) << " ms\n";
    out << "figure grim-" << name << ' ' << QString::number(grimMs, 'f', 2) << " ms\n";
    out << "figure grim-primary-output-" << name << ' ' << QString::number(grimOutputMs, 'f', 2) << " ms\n";
    out << "ratio portal-vs-grim-" << name << ' ' << QString::number(portalMs / grimMs, 'f', 2) << '\n';
    out << "ratio portal-vs-grim-primary-output-" << name << ' ' << QString::number(portalMs / grimOutputMs, 'f', 2) << '\n';
    return true;
}

// The decode of a desktop's PNG as the portal's picture is read (grim's file stands in
// for the portal's, which is gone once read), against inflating its data alone.
void benchPortalDecode(QTextStream &out, const QString &name, double portalMs, const QString &file,
                       const QString &copy)
{
    QFile grimFile(file);
    const QByteArray png = grimFile.open(QIODevice::ReadOnly) ? grimFile.readAll() : QByteArray();
    bool readFailed = false;
    const double decodeMs = warmedMedianMs([&] {
        QFile::remove(copy);
        QFile::copy(file, copy);
        try {
            (void)takePortalFile(copy, 0);
        } catch (const Failure &) {
            readFailed = true;
        }
    });
    const double copyMs = warmedMedianMs([&] {
        QFile::remove(copy);
        QFile::copy(file, copy);
    });
    const double inflateMs = inflateOnlyMs(png);
    if (readFailed || inflateMs < 0) {
        out << "# real portal benchmark: the desktop's PNG could not be read\n";
        return;
    }
    line(out, "figure", "portal-png-decode-" + name, decodeMs - copyMs, "ms");
    line(out, "figure", "portal-png-inflate-only-" + name, inflateMs, "ms");
    line(out, "figure", "portal-png-size-" + name, double(png.size()), "bytes");
    line(out, "ratio", "portal-png-decode-vs-inflate-" + name, (decodeMs - copyMs) / inflateMs);
    line(out, "ratio", "portal-png-decode-share-of-capture-" + name, (decodeMs - copyMs) / portalMs);
}

} // namespace

void benchRealPortal(QTextStream &out)
{
    PortalScreen screen;
    const QSize size = screen.size();
    const QString name = sessionName(size);
    QTemporaryDir dir;
    showAsWallpaper(size, dir.filePath(QStringLiteral("wallpaper.png")));
    Bitmap target = makeBitmap(size.width(), size.height(), 24);
    double portalMs = 0;
    try {
        portalMs = warmedMedianMs([&] { screen.grab(target); });
    } catch (const Failure &failure) {
        out << "# real portal benchmark failed: " << failure.message() << '\n';
        return;
    }
    const QString file = dir.filePath(QStringLiteral("grim.png"));
    if (!benchGrim(out, name, portalMs, file, dir.filePath(QStringLiteral("grim-output.png"))))
        return;
    benchPortalDecode(out, name, portalMs, file, dir.filePath(QStringLiteral("portal.png")));
}
