// The command line's selection with real input from xdotool, each result held against the
// frozen picture's pixels: a click on a window, Space moving the band, --adjust with its
// keys, handles and cancels, the keyboard alone, --last-region, and the label and magnifier as a second
// client sees them on the screen mid-drag.
#include "output/TestPictures.h"
#include "support/FrozenCopy.h"
#include "support/KnownDesktop.h"
#include "support/Processes.h"
#include "support/RootPicture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// The magnifier's grid and the label's background, as the selection draws them.
constexpr QRgb kGrid = 0x505050;
constexpr QRgb kLabelBackground = 0x202020;

// The longest run of pixels of exactly colour from start on, length pixels a step apart.
int longestRun(const QImage &image, QPoint start, QPoint step, int length, QRgb colour)
{
    int best = 0, run = 0;
    for (QPoint p = start; length > 0; p += step, --length) {
        if (!image.rect().contains(p)) {
            run = 0;
            continue;
        }
        run = (image.pixel(p) & 0xFFFFFF) == colour ? run + 1 : 0;
        best = std::max(best, run);
    }
    return best;
}

// The columns of area that hold a long run of the grid's colour.
QList<int> gridColumns(const QImage &image, const QRect &area)
{
    QList<int> columns;
    for (int x = area.left(); x <= area.right(); ++x)
        if (longestRun(image, QPoint(x, area.top()), QPoint(0, 1), area.height(), kGrid) >= 60)
            columns << x;
    return columns;
}

// And its rows.
QList<int> gridRows(const QImage &image, const QRect &area)
{
    QList<int> rows;
    for (int y = area.top(); y <= area.bottom(); ++y)
        if (longestRun(image, QPoint(area.left(), y), QPoint(1, 0), area.width(), kGrid) >= 60)
            rows << y;
    return rows;
}

// A window of a known picture at at, shown.
void showPattern(QLabel &window, QPoint at, quint32 seed)
{
    window.setPixmap(QPixmap::fromImage(makePattern(QSize(260, 180), seed)));
    window.setFixedSize(260, 180);
    window.move(at);
    window.show();
}

} // namespace

class CliSelectionTest : public QObject, KnownDesktop {
    Q_OBJECT

    // The scale the runs are given (GLIMMORA_TEST_SCALE, fractional ones too) as Qt's
    // QT_SCALE_FACTOR; this test's own windows and xdotool stay in device pixels.
    static qreal scale()
    {
        return qEnvironmentVariableIsSet("GLIMMORA_TEST_SCALE") ? qEnvironmentVariable("GLIMMORA_TEST_SCALE").toDouble()
                                                                : 1.0;
    }
    static QProcessEnvironment session()
    {
        QProcessEnvironment env = x11Session();
        if (qEnvironmentVariableIsSet("GLIMMORA_TEST_SCALE"))
            env.insert(QStringLiteral("QT_SCALE_FACTOR"), qEnvironmentVariable("GLIMMORA_TEST_SCALE"));
        return env;
    }

    std::unique_ptr<QProcess> startSelection(const QStringList &args)
    {
        auto process = std::make_unique<QProcess>();
        process->setWorkingDirectory(dir.path());
        process->setProcessEnvironment(session());
        process->setStandardInputFile(QProcess::nullDevice());
        process->start(QStringLiteral(GLIMMORA_BINARY), args);
        return process;
    }

    // Waits for the end of the run, and leaves the pointer and the screen as they were.
    static ProcessRun finished(QProcess &process)
    {
        ProcessRun run;
        if (process.waitForFinished(30000))
            run = {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
        xdotool({QStringLiteral("mouseup"), QStringLiteral("1"), QStringLiteral("mousemove"), QStringLiteral("3"),
                 QStringLiteral("3")});
        return run;
    }

    // Runs -s with options and the input (points from the primary monitor's corner) and
    // returns what it wrote, the screen changed once the copy is frozen.
    QImage selected(const QStringList &options, const QString &input)
    {
        auto process = startSelection(options + QStringList{QStringLiteral("-s"), QStringLiteral("sel.png")});
        waitForTheFrozenCopy();
        if (QTest::currentTestFailed())
            return {};
        // What changes now is not in the frozen copy.
        setRootPicture(makePattern(desktop.size(), 6));
        xdotool(inputFrom(primary.topLeft(), input));
        const ProcessRun run = finished(*process);
        setRootPicture(desktop);
        if (run.status != 0 || !run.err.isEmpty()) {
            qWarning("status %d: %s", run.status, run.err.constData());
            return {};
        }
        return decodeWithImageMagick(path("sel.png"));
    }

    QImage frozen(const QRect &onPrimary) const { return desktop.copy(onPrimary.translated(primary.topLeft())); }

private slots:
    void initTestCase() { showKnownDesktop(); }

    void init() { QFile::remove(path("sel.png")); }

    void aClickTakesTheWindowAsItWasStacked()
    {
        // Two windows of ours, the second over the first; the manager frames them if
        // there is one.
        QLabel below, above;
        showPattern(below, primary.topLeft() + QPoint(100, 120), 31);
        showPattern(above, primary.topLeft() + QPoint(250, 200), 32);
        QVERIFY(QTest::qWaitForWindowExposed(&below) && QTest::qWaitForWindowExposed(&above));
        QTest::qWait(300); // the manager's frames settle
        // As each window shows on the screen, with its frame and without.
        const auto shown = [&](QLabel &window, bool frame) {
            const QString id = QStringLiteral("0x%1").arg(window.winId(), 0, 16);
            const QString file = dir.filePath(id + (frame ? QStringLiteral("-frame.png") : QStringLiteral(".png")));
            QStringList args{QStringLiteral("-screen"), QStringLiteral("-window"), id, file};
            if (frame)
                args.prepend(QStringLiteral("-frame"));
            QProcess::execute(QStringLiteral("import"), args);
            return decodeWithImageMagick(file);
        };
        struct Click {
            QPoint at;      // on the primary monitor
            QLabel *window; // the one it takes
            bool frame;
        };
        // Where both overlap, the upper one; where only the lower one shows, the lower
        // one, as much of it as showed: with its frame, or with --no-frame its own area.
        const Click clicks[] = {{QPoint(300, 250), &above, true}, {QPoint(130, 150), &below, true},
                                {QPoint(300, 250), &above, false}, {QPoint(130, 150), &below, false}};
        for (const Click &click : clicks) {
            const QImage expected = shown(*click.window, click.frame);
            QVERIFY(!expected.isNull());
            QStringList args{QStringLiteral("-s"), QStringLiteral("sel.png")};
            if (!click.frame)
                args << QStringLiteral("--no-frame");
            auto process = startSelection(args);
            waitForTheFrozenCopy();
            if (QTest::currentTestFailed())
                return;
            // Gone once the copy is frozen: the click takes the windows as they stood.
            below.hide();
            above.hide();
            QTest::qWait(200);
            xdotool(inputFrom(primary.topLeft(),
                              QStringLiteral("mousemove %1 %2 click 1").arg(click.at.x()).arg(click.at.y())));
            const ProcessRun run = finished(*process);
            QCOMPARE(run.err, QByteArray());
            QCOMPARE(run.status, 0);
            QVERIFY(samePixels(decodeWithImageMagick(path("sel.png")), expected));
            below.show();
            above.show();
            QVERIFY(QTest::qWaitForWindowExposed(&above));
            QTest::qWait(300);
        }
    }

    void aClickOnTheBareDesktopTakesNothing()
    {
        // The click chooses nothing and the copy stays; Esc then cancels.
        auto process = startSelection({QStringLiteral("-s"), QStringLiteral("sel.png")});
        waitForTheFrozenCopy();
        if (QTest::currentTestFailed())
            return;
        xdotool(inputFrom(primary.topLeft(), QStringLiteral("mousemove 40 40 click 1")));
        QTest::qWait(300);
        QCOMPARE(process->state(), QProcess::Running);
        xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
        const ProcessRun run = finished(*process);
        QCOMPARE(run.status, 1);
        QVERIFY(!QFile::exists(path("sel.png")));
    }

    // The magnifier's grid as a second client sees it after the pointer has moved about
    // (each move repaints the magnifier's old and new places alone): its lines at every
    // cell of the same whole number of device pixels, about 8 to the eye at the scale the
    // run is given, 19 cells a side.
    void theMagnifiersGridIsEven()
    {
        auto process = startSelection({QStringLiteral("-s"), QStringLiteral("sel.png")});
        waitForTheFrozenCopy();
        if (QTest::currentTestFailed())
            return;
        QString moves;
        for (int i = 0; i < 12; ++i)
            moves += QStringLiteral("mousemove %1 %2 ").arg(300 + i * 7 % 11).arg(250 + i * 5 % 13);
        xdotool(inputFrom(primary.topLeft(), moves + QStringLiteral("mousemove 301 251")));
        QTest::qWait(300);
        QCOMPARE(QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                                              path("hover.png")}),
                 0);
        xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
        QCOMPARE(finished(*process).status, 1);

        const QImage screen = decodeWithImageMagick(path("hover.png")).copy(primary);
        const int cell = qRound(8 * scale());
        // Below and right of the pointer, clear of it.
        const QRect around(QPoint(301, 251), QSize(400, 400) * scale());
        for (const QList<int> &lines : {gridColumns(screen, around), gridRows(screen, around)}) {
            QCOMPARE(lines.size(), 20);
            for (int i = 1; i < lines.size(); ++i)
                QCOMPARE(lines[i] - lines[i - 1], cell);
        }
    }

    void theBandFollowsTheInput_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QRect>("band"); // on the primary monitor
        const QString drag = QStringLiteral("mousemove 100 80 mousedown 1 mousemove 200 150 mousemove 300 230 mouseup 1 ");
        const QRect dragged(100, 80, 200, 150);
        QTest::newRow("Space held moves the band")
            << QStringList{}
            << QStringLiteral("mousemove 100 80 mousedown 1 mousemove 200 150 mousemove 300 230 keydown space "
                              "mousemove 320 260 mousemove 340 290 keyup space mouseup 1")
            << dragged.translated(40, 60);
        QTest::newRow("Space let go resizes again")
            << QStringList{}
            << QStringLiteral("mousemove 100 80 mousedown 1 mousemove 300 230 keydown space mousemove 320 260 "
                              "keyup space mousemove 350 270 mouseup 1")
            << QRect(120, 110, 230, 160);
        const QStringList adjust{QStringLiteral("--adjust")};
        QTest::newRow("arrows move by 1, Shift by 10")
            << adjust << drag + QStringLiteral("key Right Right Right shift+Down Return") << dragged.translated(3, 10);
        QTest::newRow("Alt+arrows move the right and bottom edges")
            << adjust << drag + QStringLiteral("key alt+Right alt+Right alt+Up alt+shift+Down Return")
            << dragged.adjusted(0, 0, 2, 9);
        QTest::newRow("the bottom-right handle resizes")
            << adjust << drag + QStringLiteral("mousemove 300 230 mousedown 1 mousemove 320 240 mousemove 340 250 "
                                               "mouseup 1 key Return")
            << dragged.adjusted(0, 0, 40, 20);
        QTest::newRow("the top handle resizes")
            << adjust << drag + QStringLiteral("mousemove 200 80 mousedown 1 mousemove 200 60 mousemove 200 50 "
                                               "mouseup 1 key Return")
            << dragged.adjusted(0, -30, 0, 0);
        QTest::newRow("the left handle resizes")
            << adjust << drag + QStringLiteral("mousemove 100 155 mousedown 1 mousemove 130 155 mousemove 150 155 "
                                               "mouseup 1 key Return")
            << dragged.adjusted(50, 0, 0, 0);
        QTest::newRow("a drag inside moves, a double click takes")
            << adjust << drag + QStringLiteral("mousemove 200 150 mousedown 1 mousemove 180 170 mousemove 170 180 "
                                               "mouseup 1 click --repeat 2 --delay 80 1")
            << dragged.translated(-30, 30);
        // The keyboard alone: over the bare desktop Enter takes the whole monitor; with
        // --adjust the first key puts the band over it for the keys to adjust.
        const QRect whole(QPoint(0, 0), primary.size());
        QTest::newRow("Enter alone takes the monitor") << QStringList{} << QStringLiteral("mousemove 40 40 key Return")
                                                        << whole;
        QTest::newRow("the keys alone choose the band")
            << adjust
            << QStringLiteral("mousemove 40 40 key alt+shift+Left alt+shift+Left alt+shift+Up Right Right shift+Down Return")
            << QRect(2, 10, whole.width() - 20, whole.height() - 10);
        QTest::newRow("Enter puts the band, Enter takes it") << adjust << QStringLiteral("mousemove 40 40 key Return Return")
                                                             << whole;
        QTest::newRow("a new drag outside replaces the band")
            << adjust << drag + QStringLiteral("mousemove 400 300 mousedown 1 mousemove 450 330 mousemove 500 340 "
                                               "mouseup 1 key Return")
            << QRect(400, 300, 100, 40);
    }

    void theBandFollowsTheInput()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, input);
        QFETCH(QRect, band);
        const QImage taken = selected(options, input);
        QCOMPARE(taken.size(), band.size());
        QVERIFY(samePixels(taken, frozen(band)));
    }

    void theAdjustedBandIsCancelledByEscOrARightClick_data()
    {
        QTest::addColumn<QString>("input");
        const QString drag = QStringLiteral("mousemove 100 80 mousedown 1 mousemove 300 230 mouseup 1 ");
        QTest::newRow("Esc") << drag + QStringLiteral("key Escape");
        QTest::newRow("right click inside") << drag + QStringLiteral("mousemove 150 150 click 3");
        QTest::newRow("right click outside") << drag + QStringLiteral("mousemove 500 400 click 3");
        QTest::newRow("Esc while a handle is held")
            << drag + QStringLiteral("mousemove 300 230 mousedown 1 mousemove 320 250 key Escape");
    }

    void theAdjustedBandIsCancelledByEscOrARightClick()
    {
        QFETCH(QString, input);
        QVERIFY(writeAllTo(path("sel.png"), "the earlier file"));
        auto process = startSelection({QStringLiteral("-s"), QStringLiteral("--adjust"), QStringLiteral("sel.png")});
        waitForTheFrozenCopy();
        if (QTest::currentTestFailed())
            return;
        xdotool(inputFrom(primary.topLeft(), input));
        const ProcessRun run = finished(*process);
        QCOMPARE(run.status, 1);
        QCOMPARE(run.err, QByteArray("glimmora: the selection was cancelled; nothing was written\n"));
        QCOMPARE(readAll(path("sel.png")), QByteArray("the earlier file"));
    }

    void theDelayBeforeTheCopyCountsDownOnATerminal()
    {
        // On a terminal (script gives the run one): once a second on one line, which goes
        // before the copy is frozen.
        QProcess terminal;
        terminal.setWorkingDirectory(dir.path());
        terminal.setProcessEnvironment(session());
        terminal.setStandardInputFile(QProcess::nullDevice());
        terminal.start(QStringLiteral("script"), {QStringLiteral("-qec"),
                                                  QStringLiteral("%1 -d 2.2 -s sel.png").arg(QStringLiteral(GLIMMORA_BINARY)),
                                                  QStringLiteral("/dev/null")});
        QElapsedTimer waited;
        waited.start();
        waitForTheFrozenCopy();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(waited.elapsed() >= 2000);
        xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
        QVERIFY(terminal.waitForFinished(30000));
        const QByteArray said = terminal.readAllStandardOutput();
        QCOMPARE(said, QByteArray("\rglimmora: the screen is frozen in 3 s \rglimmora: the screen is frozen in 2 s "
                                  "\rglimmora: the screen is frozen in 1 s \r\033[K"
                                  "glimmora: the selection was cancelled; nothing was written\r\n"));

        // Elsewhere the delay is silent.
        auto piped = startSelection({QStringLiteral("-d"), QStringLiteral("1"), QStringLiteral("-s"),
                                     QStringLiteral("sel.png")});
        waitForTheFrozenCopy();
        if (QTest::currentTestFailed())
            return;
        xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
        const ProcessRun run = finished(*piped);
        QCOMPARE(run.err, QByteArray("glimmora: the selection was cancelled; nothing was written\n"));
    }

    void theLastRegionIsTakenAgainWithoutAWindow()
    {
        const QRect band(60, 40, 150, 90);
        const QImage first = selected({}, QStringLiteral("mousemove 60 40 mousedown 1 mousemove 120 90 "
                                                         "mousemove 210 130 mouseup 1"));
        QVERIFY(samePixels(first, frozen(band)));
        // The screen changes: the same rectangle of it now. The run needs no input at all,
        // so it shows nothing to wait on.
        const QImage later = makePattern(desktop.size(), 7);
        setRootPicture(later);
        QProcess again;
        again.setWorkingDirectory(dir.path());
        again.setProcessEnvironment(session());
        again.setStandardInputFile(QProcess::nullDevice());
        const ProcessRun run = runAlongside(again, QStringLiteral(GLIMMORA_BINARY),
                                            {QStringLiteral("--last-region"), QStringLiteral("last.png")}, 20000);
        setRootPicture(desktop);
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.status, 0);
        QVERIFY(samePixels(decodeWithImageMagick(path("last.png")), later.copy(band.translated(primary.topLeft()))));

        // Another monitor: the layout is not the one the region was taken on.
        QCOMPARE(QProcess::execute(QStringLiteral("xrandr"), {QStringLiteral("--setmonitor"), QStringLiteral("extra"),
                                                              QStringLiteral("200/50x200/50+0+0"), QStringLiteral("none")}),
                 0);
        QFile::remove(path("last.png"));
        QProcess changed;
        changed.setWorkingDirectory(dir.path());
        changed.setProcessEnvironment(session());
        changed.setStandardInputFile(QProcess::nullDevice());
        const ProcessRun refused = runAlongside(changed, QStringLiteral(GLIMMORA_BINARY),
                                                {QStringLiteral("--last-region"), QStringLiteral("last.png")}, 20000);
        QCOMPARE(QProcess::execute(QStringLiteral("xrandr"), {QStringLiteral("--delmonitor"), QStringLiteral("extra")}), 0);
        QCOMPARE(refused.status, 1);
        QVERIFY2(refused.err.startsWith("glimmora: the monitors have changed since the last region was selected")
                     && refused.err.count('\n') == 1,
                 refused.err.constData());
        QVERIFY(!QFile::exists(path("last.png")));
    }

    void theLabelAndMagnifierShowMidDragAndStayOutOfTheResult()
    {
        // Drawn up and to the left: the magnifier, below and right of the pointer, lies
        // over the band.
        const QPoint from(560, 480), to(160, 120);
        auto process = startSelection({QStringLiteral("-s"), QStringLiteral("sel.png")});
        waitForTheFrozenCopy();
        if (QTest::currentTestFailed())
            return;
        xdotool(inputFrom(primary.topLeft(), QStringLiteral("mousemove %1 %2 mousedown 1 mousemove 400 300 mousemove %3 %4")
                                                 .arg(from.x()).arg(from.y()).arg(to.x()).arg(to.y())));
        QTest::qWait(300);
        // Read by a second client while the button is held.
        QCOMPARE(QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                                              path("mid.png")}),
                 0);
        // M hides the magnifier, and the drag goes on.
        xdotool({QStringLiteral("key"), QStringLiteral("m")});
        QTest::qWait(300);
        QCOMPARE(QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                                              path("hidden.png")}),
                 0);
        xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
        const ProcessRun run = finished(*process);
        QCOMPARE(run.status, 0);
        const QRect band(to, from - QPoint(1, 1));
        QVERIFY(samePixels(decodeWithImageMagick(path("sel.png")), frozen(band)));

        const QImage screen = decodeWithImageMagick(path("mid.png")).copy(primary);
        // The grid: columns of the grid's colour, evenly spaced, in the band below and
        // right of the pointer.
        const QList<int> grid = gridColumns(screen, QRect(to, QSize(300, 300)));
        QVERIFY2(grid.size() >= 15, qPrintable(QStringLiteral("%1 grid columns").arg(grid.size())));
        const int cell = grid[1] - grid[0];
        QVERIFY(cell >= 6);
        for (int i = 1; i < grid.size(); ++i)
            QCOMPARE(grid[i] - grid[i - 1], cell);
        QVERIFY(grid.first() > to.x());
        const QImage hidden = decodeWithImageMagick(path("hidden.png")).copy(primary);
        QCOMPARE(gridColumns(hidden, QRect(to, QSize(300, 300))), QList<int>());
        const QPoint underTheMagnifier(grid[1] + 2, to.y() + 60);
        QCOMPARE(hidden.pixel(underTheMagnifier) & 0xFFFFFF, frozen(QRect(underTheMagnifier, QSize(1, 1))).pixel(0, 0) & 0xFFFFFF);

        // The label above the band's corner: its background, and text in it.
        int background = 0, text = 0;
        for (int y = std::max(0, to.y() - 40); y < to.y(); ++y)
            for (int x = to.x() - 10; x < to.x() + 250; ++x) {
                const QRgb c = screen.pixel(x, y) & 0xFFFFFF;
                background += c == kLabelBackground;
                text += qRed(c) > 0xc0 && qGreen(c) > 0xc0 && qBlue(c) > 0xc0;
            }
        QVERIFY2(background > 1500, qPrintable(QStringLiteral("%1 label pixels").arg(background)));
        QVERIFY2(text > 40, qPrintable(QStringLiteral("%1 text pixels").arg(text)));

        // Outside the band the copy is dimmed, inside it as it was (away from the marks:
        // by the corner opposite the pointer, which the magnifier, larger at larger
        // scales, does not reach).
        const QPoint outside = band.bottomRight() + QPoint(20, 20);
        const QPoint inside = band.bottomRight() - QPoint(20, 20);
        QVERIFY(qRed(screen.pixel(outside)) <= qRed(frozen(QRect(outside, QSize(1, 1))).pixel(0, 0)));
        QVERIFY(screen.pixel(outside) != frozen(QRect(outside, QSize(1, 1))).pixel(0, 0));
        QCOMPARE(screen.pixel(inside) & 0xFFFFFF, frozen(QRect(inside, QSize(1, 1))).pixel(0, 0) & 0xFFFFFF);
    }
};

QTEST_MAIN(CliSelectionTest)
#include "cli_selection_test.moc"
