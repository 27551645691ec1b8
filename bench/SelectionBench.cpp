// The command line's selection against a bare full-screen picture, and its drag against
// itself repainting everything.
#include "bench/SelectionBench.h"

#include "bench/Launch.h"
#include "bench/Report.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <qguiapplication_platform.h>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <vector>

namespace {

// Handed to the launcher along with the program, so it has to match the title of the selection
// window exactly.
constexpr char kSelectTitle[] = "Glimmora: drag a rectangle";
constexpr char kBareTitle[] = "bare full screen";
// Odd, so that the median is a single middle measurement: the eighth of 15 sorted values.
constexpr int kPairs = 15;
constexpr int kMoves = 120;

// Needs a running QGuiApplication on the xcb platform; on any other the native interface is null.
xcb_connection_t *connection()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

xcb_window_t rootWindow() { return xcb_setup_roots_iterator(xcb_get_setup(connection())).data->root; }

// For motion, detail 0 means absolute coordinates in root pixels. For a button, detail is the
// button number and the server ignores the position: the press lands where the last motion left
// the pointer.
void fake(uint8_t type, uint8_t detail, QPoint at = {})
{
    xcb_connection_t *c = connection();
    xcb_test_fake_input(c, type, detail, XCB_CURRENT_TIME, rootWindow(), int16_t(at.x()), int16_t(at.y()), 0);
    // Waiting for a reply flushes the request and returns only once the server has handled the
    // fake event, so events keep their order and the sleeps after them start from there. The reply
    // is malloc'd by xcb, hence the free.
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

// The time every thread of the process has run, in milliseconds.
double cpuMs(qint64 pid)
{
    double ns = 0;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks.filePath(task + QStringLiteral("/schedstat")));
        // The first field of schedstat is the time spent on a CPU, in nanoseconds. A thread that
        // ended after the listing fails to open and adds nothing.
        if (stat.open(QIODevice::ReadOnly))
            ns += stat.readAll().split(' ').value(0).toDouble();
    }
    return ns / 1e6;
}

// Takes a copy, so the caller's values stay in the order of the runs. The list must not be empty.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One environment for the program's runs: its last region kept in a folder of the run.
QProcessEnvironment selectionEnvironment(const QString &state, bool redrawWhole)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_STATE_HOME"), state);
    if (redrawWhole)
        environment.insert(QStringLiteral("GLIMMORA_SELECT_REDRAW_WHOLE"), QStringLiteral("1"));
    else
        environment.remove(QStringLiteral("GLIMMORA_SELECT_REDRAW_WHOLE"));
    return environment;
}

// The CPU time of one drag: the button pressed near the top-left corner, 120 moves
// towards the bottom-right one, each given time to be drawn, and the run ended before
// the release.
double dragCpuMs(const QString &programPath, const QString &folder, bool redrawWhole)
{
    // Qt reports logical pixels and the fake events take device pixels. A 1920x1080 screen gives a
    // drag from (100, 100) to (1720, 930).
    const QSize screen = QGuiApplication::primaryScreen()->size() * QGuiApplication::primaryScreen()->devicePixelRatio();
    const QPoint from(100, 100), to(screen.width() - 200, screen.height() - 150);
    fake(XCB_MOTION_NOTIFY, 0, from);
    Started started = startUntilShown(programPath, {QStringLiteral("-s"), folder + QStringLiteral("/drag.png")},
                                      kSelectTitle, selectionEnvironment(folder, redrawWhole));
    QThread::msleep(400); // its first frame drawn
    const qint64 pid = started.process->processId();
    fake(XCB_BUTTON_PRESS, 1, from);
    QThread::msleep(50);
    // Read after the press has settled, so that start-up, the first frame and the press stay out
    // of the difference.
    const double before = cpuMs(pid);
    for (int i = 1; i <= kMoves; ++i) {
        // Each point is worked out from the start, so rounding does not add up: on 1920x1080 the
        // first is (114, 107) and the 120th is exactly the end point.
        fake(XCB_MOTION_NOTIFY, 0, from + (to - from) * i / kMoves);
        QThread::msleep(16);
    }
    QThread::msleep(150);
    const double spent = cpuMs(pid) - before;
    endStarted(started);
    // The server still holds the button down after the program has gone; without this release the
    // next drag would start with it already pressed.
    fake(XCB_BUTTON_RELEASE, 1, to);
    return spent;
}

} // namespace

void benchSelection(QTextStream &out, const QString &programPath, const QString &benchPath)
{
    const QString size = sizeName();
    QTemporaryDir folder;
    const QProcessEnvironment environment = selectionEnvironment(folder.path(), false);
    const QStringList select{QStringLiteral("-s"), folder.filePath(QStringLiteral("shown.png"))};
    const QStringList bare{QStringLiteral("--bare-full-screen")};
    launch(programPath, select, kSelectTitle, environment); // warm the caches for both
    launch(benchPath, bare, kBareTitle);
    std::vector<double> ours, theirs, shownRatios;
    for (int i = 0; i < kPairs; ++i) {
        Launch o, b;
        // The order alternates so that a slow drift of the machine weighs on both sides alike.
        if (i % 2 == 0) {
            o = launch(programPath, select, kSelectTitle, environment);
            b = launch(benchPath, bare, kBareTitle);
        } else {
            b = launch(benchPath, bare, kBareTitle);
            o = launch(programPath, select, kSelectTitle, environment);
        }
        ours.push_back(o.msToShown);
        theirs.push_back(b.msToShown);
        // Divided within the pair, whose runs are neighbours in time; the printed ratio is the
        // median of these and may differ from the quotient of the two medians.
        shownRatios.push_back(o.msToShown / b.msToShown);
    }
    line(out, "figure", "select-shown-" + size, median(ours), "ms");
    line(out, "figure", "select-shown-bare-" + size, median(theirs), "ms");
    line(out, "ratio", "select-shown-vs-bare-" + size, median(shownRatios));

    std::vector<double> changed, whole, dragRatios;
    for (int i = 0; i < kPairs; ++i) {
        const bool changedFirst = i % 2 == 0;
        // The last argument asks for whole repaints: in even rounds the first drag repaints only
        // what changed and the second everything, in odd rounds the reverse. The two lines after
        // them sort the results back.
        const double first = dragCpuMs(programPath, folder.path(), !changedFirst);
        const double second = dragCpuMs(programPath, folder.path(), changedFirst);
        const double c = changedFirst ? first : second;
        const double w = changedFirst ? second : first;
        changed.push_back(c);
        whole.push_back(w);
        dragRatios.push_back(c / w);
    }
    line(out, "figure", "select-drag-cpu-" + size, median(changed), "ms");
    line(out, "figure", "select-drag-cpu-whole-" + size, median(whole), "ms");
    line(out, "ratio", "select-drag-cpu-" + size, median(dragRatios));
}

int runBareFullScreen(int argc, char **argv)
{
    QApplication app(argc, argv);
    QScreen *screen = QGuiApplication::primaryScreen();
    QLabel label;
    label.setWindowTitle(QString::fromLatin1(kBareTitle));
    // Grabbed before the label is shown, so the picture holds the desktop and not this window.
    label.setPixmap(screen->grabWindow(0));
    label.setGeometry(screen->geometry());
    label.showFullScreen();
    return app.exec();
}
