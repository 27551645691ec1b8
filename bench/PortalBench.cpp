// Benchmark of a capture through the desktop portal against the X server's direct read.
#include "bench/PortalBench.h"

#include "core/Bitmap.h"
#include "core/Failure.h"
#include "support/FakePortal.h"
#include "platform/PortalScreen.h"
#include "platform/X11Screen.h"
#include "support/PrivateBus.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int rounds = 9;

// Something like a desktop: a gradient, windows with title bars and lines of text. How
// well the portal's PNG compresses, and so how long it takes to read, depends on this.
QImage desktopPicture(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(40, 70, 120));
    sky.setColorAt(1, QColor(120, 150, 190));
    p.fillRect(image.rect(), sky);
    for (int i = 0; i < 6; ++i) {
        const QRect window(40 + i * size.width() / 8, 30 + i * size.height() / 10,
                           size.width() / 2, size.height() / 2);
        p.fillRect(window, QColor(236, 236, 236));
        p.fillRect(window.x(), window.y(), window.width(), 24, QColor(60 + 20 * i, 90, 140));
        p.setPen(Qt::black);
        for (int y = window.y() + 40; y < window.bottom() - 10; y += 16)
            p.drawText(window.x() + 10, y, QStringLiteral("The quick brown fox %1 jumps over the lazy dog").arg(y));
    }
    return image;
}

// Median time of one call, in milliseconds; the first call warms up and is not counted.
double medianMs(const std::function<void()> &call)
{
    call();
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        call();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

void benchPortal(QTextStream &out)
{
    PrivateBus bus;
    if (!bus.isRunning()) {
        out << "# portal benchmark skipped: dbus-daemon did not start\n";
        return;
    }
    std::unique_ptr<X11Screen> x11;
    try {
        x11 = std::make_unique<X11Screen>();
    } catch (const Failure &) {
    }
    FakePortal portal(bus.connect());
    PortalScreen screen(bus.connect());
    const QSize size = x11 ? x11->size() : screen.size();
    const QString name = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
    portal.picture = desktopPicture(size);

    Bitmap target = makeBitmap(size.width(), size.height(), 24);
    double portalMs = 0;
    try {
        portalMs = medianMs([&] { screen.grab(target); });
    } catch (const Failure &failure) {
        out << "# portal benchmark failed: " << failure.message() << '\n';
        return;
    }
    out << "figure portal-capture-" << name << ' ' << QString::number(portalMs, 'f', 2) << " ms\n";
    if (!x11)
        return;
    Bitmap direct = makeBitmap(size.width(), size.height(), 24);
    const double x11Ms = medianMs([&] { x11->grab(direct); });
    out << "ratio portal-vs-x11-" << name << ' ' << QString::number(portalMs / x11Ms, 'f', 1) << '\n';
}

void benchRealPortal(QTextStream &out)
{
    PortalScreen screen;
    const QSize size = screen.size();
    // Outputs at different scales: the portal pictures the whole desktop at the highest.
    bool mixed = false;
    for (const QScreen *other : QGuiApplication::screens())
        mixed |= other->devicePixelRatio() != QGuiApplication::primaryScreen()->devicePixelRatio();
    const QString name = QStringLiteral("%1%2x%3").arg(mixed ? QStringLiteral("mixed-scales-") : QString())
                             .arg(size.width()).arg(size.height());
    Bitmap target = makeBitmap(size.width(), size.height(), 24);
    double portalMs = 0;
    try {
        portalMs = medianMs([&] { screen.grab(target); });
    } catch (const Failure &failure) {
        out << "# real portal benchmark failed: " << failure.message() << '\n';
        return;
    }
    // grim as a user runs it: one process that writes the whole desktop to a PNG file.
    const QString file = QDir(QDir::tempPath()).filePath(QStringLiteral("glimmora-bench-grim.png"));
    bool grimFailed = false;
    const double grimMs = medianMs([&] {
        grimFailed |= QProcess::execute(QStringLiteral("grim"), {file}) != 0;
    });
    // And of the primary output alone, the picture the program keeps.
    const double grimOutputMs = medianMs([&] {
        grimFailed |= QProcess::execute(QStringLiteral("grim"),
                                        {QStringLiteral("-o"), QGuiApplication::primaryScreen()->name(), file}) != 0;
    });
    QFile::remove(file);
    if (grimFailed) {
        out << "# real portal benchmark: grim failed\n";
        return;
    }
    out << "figure portal-real-capture-" << name << ' ' << QString::number(portalMs, 'f', 2) << " ms\n";
    out << "figure grim-" << name << ' ' << QString::number(grimMs, 'f', 2) << " ms\n";
    out << "figure grim-primary-output-" << name << ' ' << QString::number(grimOutputMs, 'f', 2) << " ms\n";
    out << "ratio portal-vs-grim-" << name << ' ' << QString::number(portalMs / grimMs, 'f', 2) << '\n';
    out << "ratio portal-vs-grim-primary-output-" << name << ' ' << QString::number(portalMs / grimOutputMs, 'f', 2) << '\n';
}
