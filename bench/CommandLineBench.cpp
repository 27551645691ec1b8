// The command line as a whole process, against scrot writing the same JPEG, and a PNG
// of the same screen.
#include "bench/CommandLineBench.h"
#include "core/PixelsImage.h"
#include "bench/Report.h"

#include "bench/DesktopPicture.h"
#include "bench/OutputBench.h"
#include "support/RootPicture.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace {

// Times whole runs of the program against a rival command that writes the same kind of file, and
// prints times, peak memory and file sizes. benchCommandLine puts a picture on the root window,
// the state that both sides read, so it must be set before the runs that capture it. The bench
// functions turn two command lines into runners with writing, and interleaved calls these in pairs
// through spawn and reduces them to medians. The files of the last pair stay in the temporary
// directory, where their sizes and contents are then compared.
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
    // A helper that doesn't start, runs past a minute or exits with an error gives nothing, and
    // without a message; the message below is for a helper that ran but reported a failure. A
    // helper still running here is killed when process is destroyed.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return std::nullopt;
    // The fields are nanoseconds, KiB and a status: "12500000 20480 0" becomes 12.5 ms and 20 MiB.
    // Trimming takes off the line's end, without which the last field would be "0\n" and fail the
    // comparison.
    const QList<QByteArray> fields = process.readAllStandardOutput().trimmed().split(' ');
    if (fields.size() != 3 || fields[2] != "0") {
        QTextStream(stderr) << "bench: " << program << " failed: " << process.readAllStandardError() << '\n';
        return std::nullopt;
    }
    return Run{fields[0].toDouble() / 1e6, fields[1].toDouble() / 1024.0};
}

// Takes a copy, so that sorting leaves the caller's order alone. The list must not be empty; of
// the 21 values of a full measurement it returns index 10, the middle one.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A file that can't be opened gives the same empty result as an empty one, so a caller has to rule
// out emptiness before it takes two equal results for two equal files.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Medians of kPairs interleaved runs of ours and theirs, after one warming run of each.
struct PairFigures {
    // ratio is the median of the ratios within the pairs, not the quotient of the two medians.
    // Times of 10, 20, 30 against 10, 10, 60 have the ratios 1, 2 and 0.5, so 1 is kept, where the
    // medians alone would give 20 / 10 = 2.
    double oursMs = 0, theirsMs = 0, ratio = 0, oursPeak = 0, theirsPeak = 0;
};

std::optional<PairFigures> interleaved(const std::function<std::optional<Run>()> &runOurs,
                                       const std::function<std::optional<Run>()> &runTheirs)
{
    // The warming runs are not recorded, but they must succeed. One failed run here or below gives
    // up the whole measurement, so that no median rests on fewer pairs than the others.
    if (!runOurs() || !runTheirs())
        return std::nullopt;
    std::vector<double> oursMs, theirsMs, ratios, oursPeak, theirsPeak;
    for (int i = 0; i < kPairs; ++i) {
        // Alternating which goes first, so that neither always runs on the other's heels.
        std::optional<Run> a, b;
        if (i % 2 == 0) {
            a = runOurs();
            b = runTheirs();
        } else {
            b = runTheirs();
            a = runOurs();
        }
        if (!a || !b)
            return std::nullopt;
        oursMs.push_back(a->ms);
        theirsMs.push_back(b->ms);
        // Divided within the pair, whose runs follow one another directly, so that a slow spell of
        // the machine weighs on both sides and largely cancels out.
        ratios.push_back(a->ms / b->ms);
        oursPeak.push_back(a->peakMib);
        theirsPeak.push_back(b->peakMib);
    }
    return PairFigures{median(oursMs), median(theirsMs), median(ratios), median(oursPeak), median(theirsPeak)};
}

using Runner = std::function<std::optional<Run>()>;

// Each writes a new file every time: scrot would otherwise pick another name.
Runner writing(const QString &spawnPath, const QString &program, const QStringList &args, const QString &file)
{
    // The captures are copies because the runner is called after writing has returned. The old
    // file is removed before the helper starts, so its removal is not in the measured time.
    return [spawnPath, program, args, file] {
        QFile::remove(file);
        return spawn(spawnPath, program, args);
    };
}

struct Programs {
    QString ours, scrot, spawn;
};

void benchJpeg(QTextStream &out, const Programs &programs, const QTemporaryDir &dir, const QString &size)
{
    const QString ours = dir.filePath(QStringLiteral("ours.jpg"));
    const QString theirs = dir.filePath(QStringLiteral("scrot.jpg"));
    const auto jpeg = interleaved(writing(programs.spawn, programs.ours, {QStringLiteral("-o"), ours}, ours),
                                  writing(programs.spawn, programs.scrot,
                                          {QStringLiteral("-q"), QStringLiteral("75"), theirs}, theirs));
    if (!jpeg) {
        out << "note cli-jpeg-vs-scrot-" << size << " not measured: a run failed\n";
        return;
    }
    // What the last pair left behind is compared. The test for emptiness keeps two unreadable
    // files from counting as the same bytes.
    const QByteArray ourBytes = contents(ours);
    const bool same = !ourBytes.isEmpty() && ourBytes == contents(theirs);
    line(out, "figure", "cli-jpeg-" + size, jpeg->oursMs, "ms");
    line(out, "figure", "cli-jpeg-scrot-" + size, jpeg->theirsMs, "ms");
    line(out, "ratio", "cli-jpeg-vs-scrot-" + size, jpeg->ratio);
    out << "check cli-jpeg-same-bytes-as-scrot-" << size << ' ' << (same ? "yes" : "no") << '\n';
    line(out, "figure", "cli-peak-memory-" + size, jpeg->oursPeak, "MiB");
    line(out, "figure", "cli-peak-memory-scrot-" + size, jpeg->theirsPeak, "MiB");
    // Unlike the ratio of the times, this is the quotient of the two medians.
    line(out, "ratio", "cli-peak-memory-vs-scrot-" + size, jpeg->oursPeak / jpeg->theirsPeak);
}

// The PNG of the picture on the screen, against scrot's PNG at its default level.
void benchPng(QTextStream &out, const Programs &programs, const QTemporaryDir &dir, const QString &name)
{
    const QString ourPng = dir.filePath(QStringLiteral("ours.png"));
    const QString theirPng = dir.filePath(QStringLiteral("scrot.png"));
    const auto png = interleaved(writing(programs.spawn, programs.ours, {QStringLiteral("-o"), ourPng}, ourPng),
                                 writing(programs.spawn, programs.scrot, {theirPng}, theirPng));
    if (!png) {
        out << "note cli-png-vs-scrot-" << name << " not measured: a run failed\n";
        return;
    }
    const qint64 ourSize = QFileInfo(ourPng).size();
    const qint64 theirSize = QFileInfo(theirPng).size();
    const QImage ourPixels(ourPng), theirPixels(theirPng);
    // The decoded pixels are compared, not the files, since two PNG files can hold the same
    // picture in different bytes. A file of ours that doesn't decode counts as different.
    const bool same = !ourPixels.isNull() && samePixels(ourPixels, theirPixels);
    line(out, "figure", "cli-png-" + name, png->oursMs, "ms");
    line(out, "figure", "cli-png-scrot-" + name, png->theirsMs, "ms");
    line(out, "ratio", "cli-png-vs-scrot-" + name, png->ratio);
    line(out, "figure", "cli-png-size-" + name, double(ourSize), "bytes");
    line(out, "figure", "cli-png-size-scrot-" + name, double(theirSize), "bytes");
    line(out, "ratio", "cli-png-size-vs-scrot-" + name, double(ourSize) / double(theirSize));
    out << "check cli-png-same-pixels-as-scrot-" << name << ' ' << (same ? "yes" : "no") << '\n';
    line(out, "figure", "cli-png-peak-memory-" + name, png->oursPeak, "MiB");
    line(out, "figure", "cli-png-peak-memory-scrot-" + name, png->theirsPeak, "MiB");
    line(out, "ratio", "cli-png-peak-memory-vs-scrot-" + name, png->oursPeak / png->theirsPeak);
}

// Lossless WebP of the desktop picture against our own PNG of it, both whole runs.
void benchLosslessWebp(QTextStream &out, const QString &ours, const QString &spawnPath, const QString &size)
{
    QTemporaryDir dir;
    const QString webp = dir.filePath(QStringLiteral("ours.webp"));
    const QString png = dir.filePath(QStringLiteral("ours.png"));
    // Both sides are our program, and the command lines differ just in the file's ending. WebP
    // takes the place of ours and PNG that of theirs, so theirsMs below is the time of our own
    // PNG.
    const auto figures = interleaved(writing(spawnPath, ours, {QStringLiteral("-o"), webp}, webp),
                                     writing(spawnPath, ours, {QStringLiteral("-o"), png}, png));
    if (!figures) {
        out << "note cli-webp-lossless-vs-png-" << size << " not measured: a run failed\n";
        return;
    }
    line(out, "figure", "cli-webp-lossless-" + size, figures->oursMs, "ms");
    line(out, "figure", "cli-webp-lossless-png-" + size, figures->theirsMs, "ms");
    line(out, "ratio", "cli-webp-lossless-vs-png-" + size, figures->ratio);
    line(out, "figure", "cli-webp-lossless-size-" + size, double(QFileInfo(webp).size()), "bytes");
}

} // namespace

void benchCommandLine(QTextStream &out, const QString &programPath, const QString &spawnPath)
{
    const QSize screen = QGuiApplication::primaryScreen()->size();
    const QString size = sizeName();
    setRootPicture(desktopPicture(screen));
    // Comes before the search for scrot because it does without it: this figure is printed where
    // scrot is missing too.
    benchLosslessWebp(out, programPath, spawnPath, size);
    const QString scrot = QStandardPaths::findExecutable(QStringLiteral("scrot"));
    if (scrot.isEmpty()) {
        out << "note cli-vs-scrot-" << size << " not measured: scrot is not installed\n";
        return;
    }
    const Programs programs{programPath, scrot, spawnPath};
    QTemporaryDir dir;
    // What both read: a desktop-like picture, not an empty screen that encodes to nothing.
    setRootPicture(imageOf(captureLikeBitmap(screen).pixels));
    benchJpeg(out, programs, dir, size);
    // PNG of the desktop picture, of a photograph and of noise.
    const std::pair<QImage (*)(QSize), const char *> pictures[] = {
        {desktopPicture, ""}, {wallpaperPicture, "-wallpaper"}, {noisePicture, "-noise"}};
    // Each picture must be on the screen before its runs start. The suffix keeps the names of the
    // figures apart, while the files in dir have the same names for all three pictures and are
    // replaced.
    for (const auto &[picture, suffix] : pictures) {
        setRootPicture(picture(screen));
        benchPng(out, programs, dir, size + QLatin1String(suffix));
    }
}
