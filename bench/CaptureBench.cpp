// Capture and start-up figures on the running X server, each against a floor measured in
// the same run.
#include "bench/CaptureBench.h"
#include "platform/desktop/WindowScreen.h"
#include "core/PixelsImage.h"
#include "bench/Launch.h"
#include "bench/Report.h"

#include "app/window/MainWindow.h"
#include "output/JpegEncoder.h"
#include "platform/x11/X11Screen.h"
#include "bench/DesktopPicture.h"
#include "support/RootPicture.h"
#include "support/FakePlatform.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QScrollArea>
#include <QTextStream>
#include <QThread>
#include <qguiapplication_platform.h>

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <vector>

namespace {

xcb_connection_t *connection()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

xcb_window_t rootWindow()
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection())).data->root;
}

// The root window's top-left w x h pixels read into segment seg.
void shmReadRoot(xcb_connection_t *c, xcb_shm_seg_t seg, int w, int h)
{
    free(xcb_shm_get_image_reply(c, xcb_shm_get_image(c, rootWindow(), 0, 0, uint16_t(w), uint16_t(h), ~0u,
                                                      XCB_IMAGE_FORMAT_Z_PIXMAP, seg, 0),
                                 nullptr));
}

// The same pixels read plainly; the caller frees the reply.
xcb_get_image_reply_t *getImageRoot(xcb_connection_t *c, int w, int h)
{
    return xcb_get_image_reply(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, rootWindow(), 0, 0, uint16_t(w), uint16_t(h), ~0u), nullptr);
}

// A SysV segment attached on both sides for the time of a measurement.
struct BenchSegment {
    xcb_connection_t *c;
    xcb_shm_seg_t seg = 0;
    uint8_t *address = nullptr;

    BenchSegment(xcb_connection_t *connection, size_t bytes) : c(connection)
    {
        const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        address = static_cast<uint8_t *>(shmat(id, nullptr, 0));
        seg = xcb_generate_id(c);
        xcb_shm_attach(c, seg, uint32_t(id), 0);
        shmctl(id, IPC_RMID, nullptr);
    }
    ~BenchSegment()
    {
        xcb_shm_detach(c, seg);
        xcb_flush(c);
        shmdt(address);
    }
    BenchSegment(const BenchSegment &) = delete;
    BenchSegment &operator=(const BenchSegment &) = delete;
};

// Reads every page, as whoever uses the pixels does.
unsigned touchPages(const uint8_t *p, size_t n)
{
    unsigned s = 0;
    for (size_t i = 0; i < n; i += 4096)
        s += p[i];
    return s;
}

// The floors: a bare MIT-SHM read of the root window into one segment reused every time,
// and a bare GetImage.
struct BareReads {
    double shm = 0;
    double getImage = 0;
};

BareReads measureBareReads(xcb_connection_t *c, int w, int h)
{
    const BenchSegment segment(c, size_t(w) * size_t(h) * 4);
    shmReadRoot(c, segment.seg, w, h);
    BareReads floors;
    floors.shm = medianMs(40, [&] { shmReadRoot(c, segment.seg, w, h); });
    floors.getImage = medianMs(10, [&] { free(getImageRoot(c, w, h)); });
    return floors;
}

// A single grab, as the command line makes: a fresh segment made, read into and read
// through once, against a plain read whose reply is read through once.
struct SingleGrabs {
    double freshSegment = 0;
    double plain = 0;
};

SingleGrabs measureSingleGrabs(xcb_connection_t *c, int w, int h)
{
    const size_t bytes = size_t(w) * size_t(h) * 4;
    // Whoever uses the pixels touches every page, so both include it.
    volatile unsigned sink = 0;
    SingleGrabs grabs;
    grabs.freshSegment = medianMs(10, [&] {
        const BenchSegment fresh(c, bytes);
        shmReadRoot(c, fresh.seg, w, h);
        sink = sink + touchPages(fresh.address, bytes);
    });
    grabs.plain = medianMs(10, [&] {
        xcb_get_image_reply_t *reply = getImageRoot(c, w, h);
        if (reply)
            sink = sink + touchPages(xcb_get_image_data(reply), size_t(xcb_get_image_data_length(reply)));
        free(reply);
    });
    return grabs;
}

// The first capture: the screen reader set up from nothing, a new bitmap, one read.
double measureFirstCapture(int w, int h)
{
    return medianMs(10, [&] {
        X11ServerScreen reader;
        Bitmap bitmap = makeBitmap(w, h, reader.depth());
        reader.grab(bitmap);
    });
}

// Repeated captures through the main window, as "Capture New Screen" makes them.
double measureRepeatedCapture()
{
    X11ServerScreen reader;
    FakePlatform fakes;
    Platform platform = fakes.withScreen(reader);
    MainWindow form(platform);
    form.captureScreen();
    return medianMs(40, [&] { form.captureScreen(); });
}

// The banded read alone, or with the JPEG encoded from it as the command line makes them, with 2 to 8 bands asked for
// ahead and with all of them at once; rounds taken in turn, so that a busy moment of the
// machine falls on every limit alike. Medians in milliseconds, the last one all at once.
std::vector<double> measureBandedReads(const std::vector<int> &limits, int w, int h, bool withJpeg)
{
    constexpr int kRounds = 15;
    X11Screen reader{QByteArray()};
    Bitmap bitmap = makeBitmap(w, h, reader.depth());
    // With the JPEG encoder working on the rows meanwhile, as the command line has it.
    const auto read = [&](int inFlight) {
        QElapsedTimer timer;
        timer.start();
        JpegEncodingThread jpeg(75);
        reader.grabAreaInBands(
            bitmap, QPoint(),
            [&](int rows) {
                if (withJpeg)
                    jpeg.rowsArrived(bitmap, rows);
            },
            inFlight);
        if (withJpeg)
            (void)jpeg.finish();
        return double(timer.nsecsElapsed()) / 1e6;
    };
    for (const int limit : limits)
        (void)read(limit);
    std::vector<std::vector<double>> times(limits.size());
    for (int round = 0; round < kRounds; ++round)
        for (size_t i = 0; i < limits.size(); ++i)
            times[i].push_back(read(limits[i]));
    std::vector<double> medians;
    for (std::vector<double> &t : times) {
        std::sort(t.begin(), t.end());
        medians.push_back(t[t.size() / 2]);
    }
    return medians;
}

} // namespace

void benchBandedRead(QTextStream &out)
{
    const QString size = sizeName();
    const QSize screen = QGuiApplication::primaryScreen()->size();
    setRootPicture(noisePicture(screen));
    std::vector<int> limits = {2, 3, 4, 5, 6, 7, 8};
    const int all = 1 << 20; // more than any screen has bands
    limits.push_back(all);
    for (const bool withJpeg : {false, true}) {
        const std::vector<double> ms = measureBandedReads(limits, screen.width(), screen.height(), withJpeg);
        const QString what = withJpeg ? QStringLiteral("banded-read-jpeg-") : QStringLiteral("banded-read-");
        for (size_t i = 0; i + 1 < limits.size(); ++i)
            line(out, "figure", what + QStringLiteral("%1-in-flight-").arg(limits[i]) + size, ms[i], "ms");
        line(out, "figure", what + "all-at-once-" + size, ms.back(), "ms");
        const auto chosen = std::find(limits.begin(), limits.end(), X11Screen::kBandsInFlight);
        if (chosen != limits.end())
            line(out, "ratio", what + "chosen-vs-all-at-once-" + size, ms[size_t(chosen - limits.begin())] / ms.back());
    }
}

void benchCapture(QTextStream &out)
{
    const QString size = sizeName();
    xcb_connection_t *c = connection();
    const QSize screen = QGuiApplication::primaryScreen()->size();
    const BareReads floors = measureBareReads(c, screen.width(), screen.height());
    const SingleGrabs single = measureSingleGrabs(c, screen.width(), screen.height());
    const double first = measureFirstCapture(screen.width(), screen.height());
    const double repeat = measureRepeatedCapture();

    line(out, "figure", "shm-read-" + size, floors.shm, "ms");
    line(out, "figure", "getimage-read-" + size, floors.getImage, "ms");
    line(out, "figure", "single-grab-fresh-shm-" + size, single.freshSegment, "ms");
    line(out, "figure", "single-grab-getimage-" + size, single.plain, "ms");
    line(out, "ratio", "single-grab-fresh-shm-vs-getimage-" + size, single.freshSegment / single.plain);
    // Without a goal: it differs from the bare read by one round trip for the monitor.
    line(out, "figure", "capture-repeat-" + size, repeat, "ms");
    line(out, "figure", "capture-first-" + size, first, "ms");
    line(out, "ratio", "capture-first-" + size, first / floors.getImage);
}

void benchStartup(QTextStream &out, const QString &programPath, const QString &benchPath)
{
    const QString size = sizeName();
    const QByteArray ours = "Glimmora (capture and work with screen images)";
    const QByteArray bare = "bare capture";
    launch(programPath, {}, ours); // warm the caches for both
    launch(benchPath, {QStringLiteral("--bare-show")}, bare);
    std::vector<double> a, b, ratios;
    double peakOurs = 0, peakBare = 0;
    // Interleaved pairs, which one goes first alternating, and the median of the pairs'
    // ratios: a launch then always meets the machine as its partner did.
    for (int i = 0; i < 15; ++i) {
        Launch o, r;
        if (i % 2 == 0) {
            o = launch(programPath, {}, ours);
            r = launch(benchPath, {QStringLiteral("--bare-show")}, bare);
        } else {
            r = launch(benchPath, {QStringLiteral("--bare-show")}, bare);
            o = launch(programPath, {}, ours);
        }
        a.push_back(o.msToShown);
        b.push_back(r.msToShown);
        ratios.push_back(o.msToShown / r.msToShown);
        peakOurs = std::max(peakOurs, o.peakMb);
        peakBare = std::max(peakBare, r.peakMb);
    }
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    std::sort(ratios.begin(), ratios.end());
    const QSize s = QGuiApplication::primaryScreen()->size();
    const double frameMb = double(s.width()) * s.height() * 4 / (1024.0 * 1024.0);
    line(out, "figure", "startup-" + size, a[a.size() / 2], "ms");
    line(out, "figure", "startup-bare-" + size, b[b.size() / 2], "ms");
    line(out, "ratio", "startup-" + size, ratios[ratios.size() / 2]);
    line(out, "figure", "peak-memory-" + size, peakOurs, "MiB");
    line(out, "figure", "peak-memory-bare-" + size, peakBare, "MiB");
    line(out, "ratio", "memory-frames-above-bare-" + size, (peakOurs - peakBare) / frameMb);
}

int runBareShow(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
    QScrollArea area;
    area.setWindowTitle(QStringLiteral("bare capture"));
    auto *label = new QLabel;
    label->setPixmap(shot);
    area.setWidget(label);
    area.resize(622, 465);
    area.show();
    return app.exec();
}
