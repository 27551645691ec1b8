// The real screen read on real X servers of several depths: a grab holds what an
// independent reader (ImageMagick's import) sees on the root window, and follows the
// primary monitor when the screen is resized or the monitor moves.
#include "platform/x11/X11Screen.h"
#include "platform/desktop/WindowScreen.h"
#include "core/PixelsImage.h"
#include "support/RootPicture.h"

#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

const xcb_screen_t *xScreen()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return xcb_setup_roots_iterator(xcb_get_setup(x11->connection())).data;
}

// A picture in the server's own channel widths: at depth 30 every channel takes all of
// its 10 bits, not only values widened from 8.
QImage serverPattern(QSize size, quint32 seed)
{
    const QImage pattern = makePattern(size, seed);
    if (xScreen()->root_depth != 30)
        return pattern;
    QImage wide(size, QImage::Format_RGB30);
    for (int y = 0; y < size.height(); ++y) {
        const auto *in = reinterpret_cast<const quint32 *>(pattern.constScanLine(y));
        auto *out = reinterpret_cast<quint32 *>(wide.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            out[x] = 0xC0000000u | (in[x] * 0x9E3779B9u >> 2);
    }
    return wide;
}

// Each channel as a capture holds it: taken to X's 16-bit intensity, then to the nearest
// 8-bit value.
// Whether no channel of any pixel differs by more than one level.
bool withinOneLevel(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > 1 || std::abs(qGreen(p) - qGreen(q)) > 1
                || std::abs(qBlue(p) - qBlue(q)) > 1)
                return false;
        }
    return true;
}

// A 30-bit picture's channels to the nearest 8-bit value, round(v * 255 / 1023).
QImage toEightBits(const QImage &picture)
{
    if (picture.format() != QImage::Format_RGB30)
        return picture;
    QImage out(picture.size(), QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        const auto *in = reinterpret_cast<const quint32 *>(picture.constScanLine(y));
        auto *o = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            const auto c = [&](int shift) { return int(((in[x] >> shift & 0x3FF) * 255 + 511) / 1023); };
            o[x] = qRgb(c(20), c(10), c(0));
        }
    }
    return out;
}

bool run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

Bitmap grabbed(Screen &screen)
{
    const QSize size = screen.size();
    Bitmap bitmap = makeBitmap(size.width(), size.height(), screen.depth());
    screen.grab(bitmap);
    return bitmap;
}

} // namespace

class X11ScreenTest : public QObject {
    Q_OBJECT

private slots:
    void grabHoldsWhatImportSees()
    {
        X11ServerScreen screen;
        const QImage pattern = serverPattern(rootSize(), 1);
        setRootPicture(pattern);
        // Twice: the second capture reuses the bitmap's memory.
        Bitmap bitmap = grabbed(screen);
        screen.grab(bitmap);
        QCOMPARE(bitmap.pixels.format(), PixelFormat::RGB32);

        QTemporaryDir dir;
        const QString shot = dir.filePath(QStringLiteral("root.png"));
        QVERIFY(run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), shot}));
        const QImage imported(shot);
        QCOMPARE(imported.size(), bitmap.pixels.size());
        // import takes 10-bit channels through 16-bit intensities, truncated, which leaves
        // a few values one level below the nearest.
        if (pattern.format() == QImage::Format_RGB30)
            QVERIFY(withinOneLevel(imageOf(bitmap.pixels), imported));
        else
            QVERIFY(samePixels(imageOf(bitmap.pixels), imported));
        QVERIFY(samePixels(imageOf(bitmap.pixels), toEightBits(pattern)));
    }

    // Screen::grab's promise, on every read path: pixels shared with a copy are never
    // written, and a bitmap that shares nothing settles into memory that is read into
    // again and again.
    void grabKeepsCopiesAndReusesUnsharedPixels()
    {
        X11ServerScreen screen;
        setRootPicture(serverPattern(rootSize(), 2));
        Bitmap bitmap = grabbed(screen);
        screen.grab(bitmap); // from here on the bitmap's memory is the screen's to reuse
        const QImage copy = imageOf(bitmap.pixels);
        const QImage copied = copy.copy();

        const QImage next = serverPattern(rootSize(), 3);
        setRootPicture(next);
        screen.grab(bitmap);
        QVERIFY(samePixels(copy, copied));
        QVERIFY(bitmap.pixels.constBits() != copy.constBits());
        QVERIFY(samePixels(toEightBits(imageOf(bitmap.pixels)), toEightBits(next)));

        screen.grab(bitmap);
        const uchar *memory = bitmap.pixels.constBits();
        for (quint32 seed = 4; seed < 6; ++seed) {
            setRootPicture(serverPattern(rootSize(), seed));
            screen.grab(bitmap);
            QCOMPARE(bitmap.pixels.constBits(), memory);
            QVERIFY(samePixels(toEightBits(imageOf(bitmap.pixels)), toEightBits(serverPattern(rootSize(), seed))));
        }
    }

    // The read in bands for an encoder that works on the rows meanwhile: each band is told
    // once it is in, from the top down, in the bitmap's own memory, and the whole holds
    // the area's pixels; where the server's words are not the bitmap's (30 bits), the
    // area is read and converted at once.
    void grabInBandsTellsEachBandInPlace()
    {
        X11ServerScreen screen;
        const QImage pattern = serverPattern(rootSize(), 7);
        setRootPicture(pattern);
        const QRect area(3, 5, rootSize().width() - 7, rootSize().height() - 9);
        Bitmap bitmap = makeUnfilledBitmap(area.width(), area.height(), screen.depth());
        std::vector<int> told;
        std::vector<const uchar *> where;
        screen.server().grabAreaInBands(bitmap, area.topLeft(), [&](int rows) {
            told.push_back(rows);
            where.push_back(bitmap.pixels.constBits());
        });
        QVERIFY(!told.empty());
        QCOMPARE(told.back(), area.height());
        QVERIFY(std::is_sorted(told.begin(), told.end()) && std::adjacent_find(told.begin(), told.end()) == told.end());
        QVERIFY(std::all_of(where.begin(), where.end(), [&](const uchar *p) { return p == bitmap.pixels.constBits(); }));
        QCOMPARE(told.size() > 1, xScreen()->root_depth == 24);
        QVERIFY(samePixels(imageOf(bitmap.pixels), toEightBits(pattern.copy(area))));
    }

    // The read for an encoder that keeps no picture: the bands, handed over from the top
    // down, hold the area's pixels row after row; where the server's words are not
    // RGB32's own (16 and 30 bits), nothing is read and the caller is told so.
    void readInBandsHandsOverEveryRowOnce()
    {
        X11ServerScreen screen;
        const QImage pattern = serverPattern(rootSize(), 11);
        setRootPicture(pattern);
        const QRect area(2, 3, rootSize().width() - 5, rootSize().height() - 4);
        QImage joined(area.size(), QImage::Format_RGB32);
        int filled = 0;
        int bands = 0;
        const bool read = screen.server().readAreaInBands(area, [&](const uchar *rows, qsizetype stride, int count) {
            QVERIFY(filled + count <= area.height());
            for (int i = 0; i < count; ++i)
                std::memcpy(joined.scanLine(filled + i), rows + i * stride, size_t(area.width()) * 4);
            filled += count;
            ++bands;
        });
        const bool rgb32 = xScreen()->root_depth == 24 || xScreen()->root_depth == 32;
        QCOMPARE(read, rgb32);
        if (!rgb32) {
            QCOMPARE(bands, 0);
            return;
        }
        QCOMPARE(filled, area.height());
        QVERIFY(bands > 1);
        QVERIFY(samePixels(joined, toEightBits(pattern.copy(area))));
    }

    // However few bands may be asked for ahead, the read gives the same pixels, band by
    // band; and it never has more than that many asked for and not yet read. What went
    // out is counted by the sequence number of a request sent on the same connection
    // whenever a band is told.
    void grabInBandsKeepsFewRequestsInFlight_data()
    {
        QTest::addColumn<int>("inFlight");
        QTest::newRow("1") << 1;
        QTest::newRow("2") << 2;
        QTest::newRow("3") << 3;
        QTest::newRow("default") << X11Screen::kBandsInFlight;
        QTest::newRow("more than the bands") << 10000;
    }
    void grabInBandsKeepsFewRequestsInFlight()
    {
        QFETCH(int, inFlight);
        X11Screen screen{QByteArray()};
        xcb_connection_t *c = screen.connection();
        const QImage pattern = serverPattern(rootSize(), 8);
        setRootPicture(pattern);
        const QRect area(QPoint(1, 2), rootSize() - QSize(2, 3));
        Bitmap bitmap = makeUnfilledBitmap(area.width(), area.height(), screen.depth());
        const auto probe = [c] {
            const xcb_get_input_focus_cookie_t cookie = xcb_get_input_focus(c);
            xcb_discard_reply(c, cookie.sequence);
            return cookie.sequence;
        };
        const unsigned before = probe();
        std::vector<int> told;
        int mostAhead = 0;
        screen.grabAreaInBands(
            bitmap, area.topLeft(),
            [&](int rows) {
                told.push_back(rows);
                // Everything sent since the first probe, less the probes themselves.
                const int sent = int(probe() - before) - int(told.size());
                mostAhead = std::max(mostAhead, sent - int(told.size()));
            },
            inFlight);
        QVERIFY(samePixels(imageOf(bitmap.pixels), toEightBits(pattern.copy(area))));
        QCOMPARE(told.back(), area.height());
        if (xScreen()->root_depth != 24)
            return; // read at once
        const int bands = int(told.size());
        QVERIFY2(bands > 8, qPrintable(QString::number(bands)));
        // Each band read is replaced by the next before it is told.
        QCOMPARE(mostAhead, std::min(inFlight, bands - 1));
    }

    // XWayland before version 23 has no extension of its name and is known by its outputs'
    // names; a server that is not XWayland is read as it is.
    void xwaylandIsKnownByItsOutputs()
    {
        QVERIFY(!X11ServerScreen().server().isXWayland());
        QVERIFY(run(QStringLiteral("xrandr"), {QStringLiteral("--setmonitor"), QStringLiteral("XWAYLAND0"),
                                               QStringLiteral("320/100x200/100+0+0"), QStringLiteral("none")}));
        const bool known = X11ServerScreen().server().isXWayland();
        QVERIFY(run(QStringLiteral("xrandr"), {QStringLiteral("--delmonitor"), QStringLiteral("XWAYLAND0")}));
        QVERIFY(known);
        QVERIFY(!X11ServerScreen().server().isXWayland());
    }

    // Resizing the screen and moving the primary monitor between captures: each capture
    // reads the primary monitor as it is now.
    void grabFollowsThePrimaryMonitor()
    {
        X11ServerScreen screen;
        const QSize start = rootSize();
        struct Step {
            QStringList xrandr;
            QRect primary; // empty: the whole root window
        };
        const std::vector<Step> steps = {
            {{}, {}},
            {{QStringLiteral("--output"), QStringLiteral("screen"), QStringLiteral("--off"), QStringLiteral("--fb"),
              QStringLiteral("800x600")},
             {}},
            {{QStringLiteral("--fb"), QStringLiteral("%1x%2").arg(start.width()).arg(start.height())}, {}},
            {{QStringLiteral("--output"), QStringLiteral("screen"), QStringLiteral("--auto")}, {}},
            {{QStringLiteral("--setmonitor"), QStringLiteral("*moved"), QStringLiteral("640/100x480/100+200+100"),
              QStringLiteral("none")},
             QRect(200, 100, 640, 480)},
            // A second monitor becomes the primary one.
            {{QStringLiteral("--setmonitor"), QStringLiteral("*other"), QStringLiteral("400/100x300/100+16+8"),
              QStringLiteral("none")},
             QRect(16, 8, 400, 300)},
            {{QStringLiteral("--delmonitor"), QStringLiteral("other")}, QRect(200, 100, 640, 480)},
            {{QStringLiteral("--delmonitor"), QStringLiteral("moved")}, {}},
        };
        quint32 seed = 10;
        for (const Step &step : steps) {
            if (!step.xrandr.isEmpty())
                QVERIFY2(run(QStringLiteral("xrandr"), step.xrandr), qPrintable(step.xrandr.join(' ')));
            const QRect primary = step.primary.isEmpty() ? QRect(QPoint(), rootSize()) : step.primary;
            const QImage pattern = serverPattern(rootSize(), ++seed);
            setRootPicture(pattern);
            QCOMPARE(screen.server().primaryRect(), primary);
            QCOMPARE(screen.size(), primary.size());
            const Bitmap bitmap = grabbed(screen);
            QVERIFY2(samePixels(imageOf(bitmap.pixels), toEightBits(pattern.copy(primary))),
                     qPrintable(step.xrandr.join(' ')));
        }
    }
};

QTEST_MAIN(X11ScreenTest)
#include "x11_screen_test.moc"
