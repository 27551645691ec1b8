// Benchmark of the command line on a wlroots desktop against grim in the same session.
#include "bench/WaylandBench.h"

#include "bench/Report.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <vector>

namespace {

constexpr int pairs = 15;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One run of program, in milliseconds; negative when it failed.
double runMs(const QString &program, const QStringList &args)
{
    QElapsedTimer timer;
    timer.start();
    const int status = QProcess::execute(program, args);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    return status == 0 ? ms : -1;
}

} // namespace

void benchWayland(QTextStream &out, const QString &program)
{
    const QScreen *primary = QGuiApplication::primaryScreen();
    if (!primary) {
        out << "# wayland benchmark skipped: no screen\n";
        return;
    }
    bool mixed = false;
    for (const QScreen *other : QGuiApplication::screens())
        mixed |= other->devicePixelRatio() != primary->devicePixelRatio();
    const QSize device = primary->geometry().size() * primary->devicePixelRatio();
    const QString name = QStringLiteral("%1%2x%3").arg(mixed ? QStringLiteral("mixed-scales-") : QString())
                             .arg(device.width()).arg(device.height());
    QTemporaryDir dir;
    const QString ours = dir.filePath(QStringLiteral("glimmora.png"));
    const QString theirs = dir.filePath(QStringLiteral("grim.png"));
    // The whole desktop where every output has one scale; the primary output where they
    // differ, which grim and the program each take at its own scale.
    const QString what = mixed ? QStringLiteral("output") : QStringLiteral("capture");
    const QStringList ourArgs = mixed ? QStringList{QStringLiteral("-m"), primary->name(), ours}
                                      : QStringList{QStringLiteral("-m"), QStringLiteral("all"), ours};
    const QStringList grimArgs = mixed ? QStringList{QStringLiteral("-o"), primary->name(), theirs} : QStringList{theirs};
    // Warmed up once each, then in pairs, the order turned each time.
    if (runMs(program, ourArgs) < 0 || runMs(QStringLiteral("grim"), grimArgs) < 0) {
        out << "# wayland benchmark failed: glimmora or grim did not capture\n";
        return;
    }
    std::vector<double> glimmora;
    std::vector<double> grim;
    for (int i = 0; i < pairs; ++i) {
        if (i % 2) {
            grim.push_back(runMs(QStringLiteral("grim"), grimArgs));
            glimmora.push_back(runMs(program, ourArgs));
        } else {
            glimmora.push_back(runMs(program, ourArgs));
            grim.push_back(runMs(QStringLiteral("grim"), grimArgs));
        }
    }
    if (std::min(*std::min_element(glimmora.begin(), glimmora.end()), *std::min_element(grim.begin(), grim.end())) < 0) {
        out << "# wayland benchmark failed: a run did not capture\n";
        return;
    }
    const double ourMs = median(glimmora);
    const double grimMs = median(grim);
    line(out, "figure", QStringLiteral("wayland-%1-%2").arg(what, name), ourMs, "ms");
    line(out, "figure", QStringLiteral("grim-%1-%2").arg(what, name), grimMs, "ms");
    line(out, "ratio", QStringLiteral("wayland-%1-vs-grim-%2").arg(what, name), ourMs / grimMs);
}
