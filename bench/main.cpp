// The benchmark: every figure against a floor measured in the same run.
#include "bench/CaptureBench.h"
#include "bench/OutputBench.h"
#include "bench/PortalBench.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <cstring>

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--bare-show") == 0)
        return runBareShow(argc, argv);
    QApplication app(argc, argv);
    QTextStream out(stdout);
#ifdef GLIMMORA_BENCH_PORTAL
    // In a Wayland session (bench/run starts one): the real portal only.
    if (argc > 1 && std::strcmp(argv[1], "--wayland") == 0) {
        benchRealPortal(out);
        return 0;
    }
#endif
    const QString dir = QFileInfo(QString::fromLocal8Bit(argv[0])).absolutePath();
    benchCapture(out);
    benchOutput(out);
    benchPortal(out);
    benchStartup(out, dir + QStringLiteral("/glimmora"), QFileInfo(QString::fromLocal8Bit(argv[0])).absoluteFilePath());
    return 0;
}
