// The memory that the command line's -c leaves behind.
#include "bench/ClipboardServerBench.h"

#include "bench/DesktopPicture.h"
#include "bench/Report.h"
#include "support/RootPicture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <vector>

namespace {

// Puts a noise picture on the root window, saves one capture with -o to learn its PNG size, then
// measures the process that stays behind after -c. Each round ends earlier processes of the
// program, runs -c, finds the remaining process through /proc and reads its resident size. The
// median over the rounds is printed beside the PNG size and as a ratio to it. A failed step prints
// a note instead of figures.
constexpr int kRuns = 5;

// The processes of program still running, as the serving one stays after the run.
QList<qint64> processesOf(const QString &program)
{
    // The exe links in /proc hold resolved absolute paths, so a relative or symlinked program path
    // would not match without this.
    const QString target = QFileInfo(program).canonicalFilePath();
    QList<qint64> found;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        // Names such as "sys" fail the conversion and are passed over.
        if (numeric && QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid)) == target)
            found << pid;
    }
    return found;
}

// VmRSS of the process in KiB, or a negative number when it cannot be read.
double residentKib(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // From "VmRSS:    5120 kB" the label is cut, the padding trimmed and the first word, 5120,
    // taken.
    for (const QByteArray &text : status.readAll().split('\n'))
        if (text.startsWith("VmRSS:"))
            return text.mid(6).trimmed().split(' ').value(0).toDouble();
    return -1;
}

void endAll(const QList<qint64> &pids)
{
    for (const qint64 pid : pids)
        ::kill(pid_t(pid), SIGTERM);
}

// One -c run: the resident size of the server it leaves, once it has settled.
double serverKib(const QString &program)
{
    // A server left from an earlier round would be counted with the new one below.
    endAll(processesOf(program));
    if (QProcess::execute(program, {QStringLiteral("-c")}) != 0)
        return -1;
    QThread::msleep(300);
    const QList<qint64> servers = processesOf(program);
    // None or several leave it unclear which to measure, so both count as failure.
    const double kib = servers.size() == 1 ? residentKib(servers[0]) : -1;
    endAll(servers);
    return kib;
}

} // namespace

void benchClipboardServer(QTextStream &out, const QString &programPath)
{
    const QString name = sizeName() + QStringLiteral("-noise");
    setRootPicture(noisePicture(QGuiApplication::primaryScreen()->size()));
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("served.png"));
    if (QProcess::execute(programPath, {QStringLiteral("-o"), png}) != 0) {
        out << "note cli-clipboard-server-" << name << " not measured: the capture failed\n";
        return;
    }
    const double pngMib = double(QFileInfo(png).size()) / (1024.0 * 1024.0);
    std::vector<double> mib;
    for (int i = 0; i < kRuns; ++i) {
        const double kib = serverKib(programPath);
        if (kib < 0) {
            out << "note cli-clipboard-server-" << name << " not measured: no server was left serving\n";
            return;
        }
        mib.push_back(kib / 1024.0);
    }
    std::sort(mib.begin(), mib.end());
    // With five sorted values this is index 2, the middle one.
    const double median = mib[mib.size() / 2];
    line(out, "figure", "cli-clipboard-server-resident-" + name, median, "MiB");
    line(out, "figure", "cli-clipboard-server-png-" + name, pngMib, "MiB");
    line(out, "ratio", "cli-clipboard-server-resident-vs-png-" + name, median / pngMib);
}
