// The benchmark: every figure against a floor measured in the same run.
#include "bench/CaptureBench.h"
#include "bench/ClipboardBench.h"
#include "bench/ClipboardServerBench.h"
#include "bench/CommandLineBench.h"
#include "bench/OutputBench.h"
#include "bench/PortalBench.h"
#include "bench/SelectionBench.h"
#include "bench/SoakBench.h"
#include "bench/WaylandBench.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <cstring>

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--bare-show") == 0)
        return runBareShow(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--bare-full-screen") == 0)
        return runBareFullScreen(argc, argv);
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const QString dir = QFileInfo(QString::fromLocal8Bit(argv[0])).absolutePath();
    // In a Wayland session (bench/run starts one): the real portal, then the command line
    // through the compositor's own copies against grim.
    if (argc > 1 && std::strcmp(argv[1], "--wayland") == 0) {
        benchRealPortal(out);
        benchWayland(out, dir + QStringLiteral("/glimmora"));
        return 0;
    }
    // "--only capture,startup" runs just those parts; bench/run runs them all.
    QStringList only;
    if (argc > 2 && std::strcmp(argv[1], "--only") == 0)
        only = QString::fromLocal8Bit(argv[2]).split(QLatin1Char(','));
    const auto wanted = [&only](const char *part) { return only.isEmpty() || only.contains(QLatin1String(part)); };
    if (wanted("capture"))
        benchCapture(out);
    if (wanted("bands"))
        benchBandedRead(out);
    if (wanted("output"))
        benchOutput(out);
    if (wanted("portal"))
        benchPortal(out);
    if (wanted("startup"))
        benchStartup(out, dir + QStringLiteral("/glimmora"), QFileInfo(QString::fromLocal8Bit(argv[0])).absoluteFilePath());
    // Last: they put pictures of their own on the screen.
    if (wanted("cli"))
        benchCommandLine(out, dir + QStringLiteral("/glimmora"), dir + QStringLiteral("/glimmora-bench-spawn"));
    if (wanted("selection"))
        benchSelection(out, dir + QStringLiteral("/glimmora"), QFileInfo(QString::fromLocal8Bit(argv[0])).absoluteFilePath());
    if (wanted("clipboard")) {
        benchClipboard(out, dir + QStringLiteral("/glimmora"));
        benchClipboardServer(out, dir + QStringLiteral("/glimmora"));
    }
    // Long, and measured at one size: only when asked for.
    if (only.contains(QLatin1String("soak")))
        benchWindowSoak(out);
    return 0;
}
