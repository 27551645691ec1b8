// The command line as a whole process, against scrot writing the same JPEG.
#include "bench/CommandLineBench.h"
#include "bench/Report.h"

#include "bench/OutputBench.h"
#include "support/RootPicture.h"

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

constexpr int kPairs = 21;

struct Run {
    double ms = 0;
    double peakMib = 0;
};

// One run of program through the spawn helper, or nothing when it failed.
std::optional<Run> spawn(const QString &spawnPath, const QString &program, const QStringList &args)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(spawnPath, QStringList{program} + args);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return std::nullopt;
    const QList<QByteArray> fields = process.readAllStandardOutput().trimmed().split(' ');
    if (fields.size() != 3 || fields[2] != "0") {
        QTextStream(stderr) << "bench: " << program << " failed: " << process.readAllStandardError() << '\n';
        return std::nullopt;
    }
    return Run{fields[0].toDouble() / 1e6, fields[1].toDouble() / 1024.0};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

void benchCommandLine(QTextStream &out, const QString &programPath, const QString &spawnPath)
{
    const QSize screen = QGuiApplication::primaryScreen()->size();
    const QString size = sizeName();
    const QString scrot = QStandardPaths::findExecutable(QStringLiteral("scrot"));
    if (scrot.isEmpty()) {
        out << "note cli-jpeg-vs-scrot-" << size << " not measured: scrot is not installed\n";
        return;
    }
    // What both read: a desktop-like picture, not an empty screen that encodes to nothing.
    setRootPicture(captureLikeBitmap(screen).pixels);

    QTemporaryDir dir;
    const QString ours = dir.filePath(QStringLiteral("ours.jpg"));
    const QString theirs = dir.filePath(QStringLiteral("scrot.jpg"));
    // Each writes a new file every time: scrot would otherwise pick another name.
    auto runOurs = [&] {
        QFile::remove(ours);
        return spawn(spawnPath, programPath, {QStringLiteral("-o"), ours});
    };
    auto runScrot = [&] {
        QFile::remove(theirs);
        return spawn(spawnPath, scrot, {QStringLiteral("-q"), QStringLiteral("75"), theirs});
    };
    // Warm the caches for both.
    if (!runOurs() || !runScrot()) {
        out << "note cli-jpeg-vs-scrot-" << size << " not measured: a run failed\n";
        return;
    }
    std::vector<double> oursMs, theirsMs, ratios, oursPeak, theirsPeak;
    for (int i = 0; i < kPairs; ++i) {
        // Alternating which goes first, so that neither always runs on the other's heels.
        std::optional<Run> a, b;
        if (i % 2 == 0) {
            a = runOurs();
            b = runScrot();
        } else {
            b = runScrot();
            a = runOurs();
        }
        if (!a || !b) {
            out << "note cli-jpeg-vs-scrot-" << size << " not measured: a run failed\n";
            return;
        }
        oursMs.push_back(a->ms);
        theirsMs.push_back(b->ms);
        ratios.push_back(a->ms / b->ms);
        oursPeak.push_back(a->peakMib);
        theirsPeak.push_back(b->peakMib);
    }
    const QByteArray ourBytes = contents(ours);
    const bool same = !ourBytes.isEmpty() && ourBytes == contents(theirs);

    line(out, "figure", "cli-jpeg-" + size, median(oursMs), "ms");
    line(out, "figure", "cli-jpeg-scrot-" + size, median(theirsMs), "ms");
    line(out, "ratio", "cli-jpeg-vs-scrot-" + size, median(ratios));
    out << "check cli-jpeg-same-bytes-as-scrot-" << size << ' ' << (same ? "yes" : "no") << '\n';
    line(out, "figure", "cli-peak-memory-" + size, median(oursPeak), "MiB");
    line(out, "figure", "cli-peak-memory-scrot-" + size, median(theirsPeak), "MiB");
    line(out, "ratio", "cli-peak-memory-vs-scrot-" + size, median(oursPeak) / median(theirsPeak));
}
