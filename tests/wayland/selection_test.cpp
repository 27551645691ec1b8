// The command line's selection on sway with real input (the tests' own virtual pointer and
// keyboard), each result held against grim's pictures: the window under the pointer
// outlined and a click taking it as sway stacked the windows, with its border or
// without, as grim -g pictures its rectangle; Space held moving the band; the label and
// the magnifier as grim sees them mid-drag, outside the result; --last-region again, and
// refused once the outputs have changed.
#include "output/TestPictures.h"
#include "support/FreshFolder.h"
#include "support/Processes.h"
#include "support/RootPicture.h"
#include "wayland/FlatWindow.h"
#include "wayland/SessionDesktop.h"
#include "wayland/SessionRuns.h"
#include "wayland/SwayOutputs.h"
#include "wayland/VirtualInput.h"

#include <QDir>
#include <QFile>
#include <QPalette>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <cmath>
#include <memory>

namespace {

// What the selection draws: the band's and outline's colour, the magnifier's grid, the
// label's background.
constexpr QRgb kBand = 0x2e9bff;
constexpr QRgb kGrid = 0x505050;
constexpr QRgb kLabelBackground = 0x202020;

QRect scaled(const QRect &r, int scale)
{
    return QRect(r.x() * scale, r.y() * scale, r.width() * scale, r.height() * scale);
}

// The longest run of pixels of exactly colour in column x from top, height pixels down.
int columnRun(const QImage &image, int x, int top, int height, QRgb colour)
{
    int best = 0, run = 0;
    for (int y = std::max(0, top); y < std::min(image.height(), top + height); ++y) {
        run = (image.pixel(x, y) & 0xFFFFFF) == colour ? run + 1 : 0;
        best = std::max(best, run);
    }
    return best;
}

// The columns of area that hold a long run of the grid's colour.
QList<int> gridColumns(const QImage &image, const QRect &area, int longRun)
{
    QList<int> columns;
    for (int x = std::max(0, area.left()); x <= std::min(image.width() - 1, area.right()); ++x)
        if (columnRun(image, x, area.top(), area.height(), kGrid) >= longRun)
            columns << x;
    return columns;
}

} // namespace

class WaylandSelectionTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    Output primary;
    int scale = 1;
    QImage before; // the primary output as grim pictured it before the run

    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }

    std::unique_ptr<QProcess> startSelection(const QStringList &args)
    {
        auto process = std::make_unique<QProcess>();
        startGlimmora(*process, dir.path(), args);
        return process;
    }

    // Once sway has given the frozen copy the focus, and it has drawn itself.
    static void waitForTheFrozenCopy()
    {
        QTRY_VERIFY_WITH_TIMEOUT(focusedView().title == QLatin1String("Glimmora: drag a rectangle"), 20000);
        QTest::qWait(500);
    }

    // Sends the lines, moves given in logical pixels from the primary output's corner.
    void send(VirtualInput &input, const QStringList &lines)
    {
        for (const QString &given : lines) {
            const QString line = onOutput(given, primary);
            QVERIFY2(input.send(line), qPrintable(line));
            QTest::qWait(100);
        }
    }

    // Starts the input, puts the pointer in the primary output's bottom right corner (sway
    // draws it into every copy, clear of what the tests take there) and pictures the
    // output as it shows then.
    void startInput(VirtualInput &input)
    {
        QVERIFY(input.start());
        send(input, {QStringLiteral("move %1 %2").arg(primary.rect.width() - 4).arg(primary.rect.height() - 4)});
        QTest::qWait(200);
        before = grimShot({QStringLiteral("-o"), primary.name});
        QVERIFY(!before.isNull());
    }

    // The run's end: its status and what it said.
    static ProcessRun finished(QProcess &process)
    {
        ProcessRun run;
        if ((process.state() == QProcess::NotRunning || process.waitForFinished(20000))
            && process.exitStatus() == QProcess::NormalExit)
            run = {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
        else
            qWarning("the run did not end: %s", qPrintable(process.errorString()));
        process.kill();
        process.waitForFinished();
        return run;
    }

private slots:
    void initTestCase()
    {
        qputenv("XDG_STATE_HOME", QFile::encodeName(dir.filePath(QStringLiteral("state"))));
        const QList<Output> list = outputs();
        QVERIFY(!list.isEmpty());
        primary = list.front();
        if (primary.scale != std::floor(primary.scale))
            QSKIP("the frozen copy is shown 1:1 only at whole scales");
        scale = int(primary.scale);
        // The windows of the tests open on the primary output; the one titled so floats
        // there, over the others, with a border.
        QVERIFY(swaymsg({QStringLiteral("focus"), QStringLiteral("output"), primary.name}));
        QVERIFY(swaymsg({QStringLiteral("for_window [title=\"glimmora-test-floating\"] \"floating enable, move "
                                        "position 300 200, border pixel 6\"")}));
    }

    void init()
    {
        emptyFolder(dir.path());
    }

    // A tiled window, a floating one over it: the one under the pointer is outlined, and
    // a click takes it as grim -g pictures its rectangle (its border in, or left out).
    void aClickTakesTheWindowAsSwayStacksIt_data()
    {
        QTest::addColumn<bool>("onTheFloating"); // clicked on the floating window, or beside it
        QTest::addColumn<bool>("frame");
        QTest::newRow("the floating window over the tiled one") << true << true;
        QTest::newRow("the tiled window beside the floating one") << false << true;
        QTest::newRow("the floating window without its border") << true << false;
    }

    void aClickTakesTheWindowAsSwayStacksIt()
    {
        QFETCH(bool, onTheFloating);
        QFETCH(bool, frame);
        VirtualInput input;
        startInput(input);
        // Those of the row before gone.
        QTRY_VERIFY_WITH_TIMEOUT(viewTitled(QStringLiteral("glimmora-test-floating")).id == 0
                                     && viewTitled(QStringLiteral("glimmora-test-tiled")).id == 0,
                                 10000);
        const auto tiled = flatWindow(QStringLiteral("glimmora-test-tiled"), QColor(40, 160, 90));
        const auto floating = flatWindow(QStringLiteral("glimmora-test-floating"), QColor(200, 40, 90));
        SwayView above, below;
        // Until the compositor shows both where it says they are, the floating one with its
        // border and over the other.
        // (An empty rectangle is not asked of grim: sway 1.7 takes it badly.)
        const auto shown = [](const SwayView &view, QRgb colour) {
            if (view.id == 0 || view.surface.isEmpty())
                return false;
            const QImage inside = grimRect(view.surface);
            return !inside.isNull()
                   && (inside.pixel(inside.width() / 2, inside.height() / 2) & 0xFFFFFF) == (colour & 0xFFFFFF);
        };
        QTRY_VERIFY_WITH_TIMEOUT((above = viewTitled(QStringLiteral("glimmora-test-floating")),
                                  below = viewTitled(QStringLiteral("glimmora-test-tiled")),
                                  above.rect.contains(above.surface) && above.rect != above.surface
                                      && below.rect.contains(above.rect) && shown(above, qRgb(200, 40, 90))
                                      && shown(below, qRgb(40, 160, 90))),
                                 10000);
        QTest::qWait(300);
        above = viewTitled(QStringLiteral("glimmora-test-floating"));
        below = viewTitled(QStringLiteral("glimmora-test-tiled"));
        const SwayView &clicked = onTheFloating ? above : below;
        const QRect taken = frame ? clicked.rect : clicked.surface;
        const QImage expected = grimRect(taken);
        // On the floating window's middle, or on the tiled one left of it.
        const QPoint at = (onTheFloating ? above.rect.center() : QPoint(above.rect.left() - 60, above.rect.center().y()))
                          - primary.rect.topLeft();
        QVERIFY(below.rect.contains(at + primary.rect.topLeft()));

        QStringList args{QStringLiteral("-s"), QStringLiteral("w.png")};
        if (!frame)
            args.prepend(QStringLiteral("--no-frame"));
        auto process = startSelection(args);
        waitForTheFrozenCopy();
        if (QTest::currentTestFailed())
            return;
        send(input, {QStringLiteral("move %1 %2").arg(at.x() - 5).arg(at.y()),
                     QStringLiteral("move %1 %2").arg(at.x()).arg(at.y())});
        QTest::qWait(300);
        // Outlined while no button is held: the band's colour just inside the window's
        // left edge, half-way down (away from the label above it and the magnifier right
        // of the pointer).
        const QImage hovering = grimShot({QStringLiteral("-o"), primary.name});
        const QRect outlined = scaled(taken.translated(-primary.rect.topLeft()), scale);
        QCOMPARE(hovering.pixel(outlined.left() + 1, outlined.center().y()) & 0xFFFFFF, kBand);
        send(input, {QStringLiteral("press 272"), QStringLiteral("release 272")});
        const ProcessRun run = finished(*process);
        QVERIFY2(run.status == 0 && run.err.isEmpty(), qPrintable(QStringLiteral("status %1: %2").arg(run.status).arg(QString::fromLocal8Bit(run.err))));
        QVERIFY(samePixels(decodeWithImageMagick(path("w.png")), expected));
    }

    // Space held while dragging moves the band; let go, the drag resizes it again.
    void spaceHeldMovesTheBand_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QRect>("band"); // in logical pixels of the primary output
        const QStringList drawn{QStringLiteral("move 100 80"), QStringLiteral("press 272"), QStringLiteral("move 200 150"),
                                QStringLiteral("move 300 230"), QStringLiteral("hold space")};
        QTest::newRow("Space held moves the band")
            << drawn + QStringList{QStringLiteral("move 320 260"), QStringLiteral("move 340 290"),
                                   QStringLiteral("let space"), QStringLiteral("release 272")}
            << QRect(140, 140, 200, 150);
        QTest::newRow("Space let go resizes again")
            << drawn + QStringList{QStringLiteral("move 320 260"), QStringLiteral("let space"),
                                   QStringLiteral("move 350 270"), QStringLiteral("release 272")}
            << QRect(120, 110, 230, 160);
    }

    void spaceHeldMovesTheBand()
    {
        QFETCH(QStringList, lines);
        QFETCH(QRect, band);
        VirtualInput input;
        startInput(input);
        auto process = startSelection({QStringLiteral("-s"), QStringLiteral("s.png")});
        waitForTheFrozenCopy();
        if (QTest::currentTestFailed())
            return;
        send(input, lines);
        const ProcessRun run = finished(*process);
        QVERIFY2(run.status == 0 && run.err.isEmpty(), qPrintable(QStringLiteral("status %1: %2").arg(run.status).arg(QString::fromLocal8Bit(run.err))));
        QVERIFY(samePixels(decodeWithImageMagick(path("s.png")), before.copy(scaled(band, scale))));
    }

    // Mid-drag, grim sees the magnifier's grid beside the pointer and the label's text
    // above the band, the copy dimmed outside it; the result is the frozen pixels.
    void theLabelAndMagnifierShowMidDragAndStayOutOfTheResult()
    {
        // Drawn up and to the left: the magnifier, below and right of the pointer, lies
        // over the band.
        const QPoint from(560, 480), to(160, 120);
        VirtualInput input;
        startInput(input);
        auto process = startSelection({QStringLiteral("-s"), QStringLiteral("s.png")});
        waitForTheFrozenCopy();
        if (QTest::currentTestFailed())
            return;
        send(input, {QStringLiteral("move %1 %2").arg(from.x()).arg(from.y()), QStringLiteral("press 272"),
                     QStringLiteral("move 400 300"), QStringLiteral("move %1 %2").arg(to.x()).arg(to.y())});
        QTest::qWait(300);
        const QImage screen = grimShot({QStringLiteral("-o"), primary.name});
        send(input, {QStringLiteral("release 272")});
        const ProcessRun run = finished(*process);
        QVERIFY2(run.status == 0 && run.err.isEmpty(), qPrintable(QStringLiteral("status %1: %2").arg(run.status).arg(QString::fromLocal8Bit(run.err))));
        const QRect band = scaled(QRect(to, from - QPoint(1, 1)), scale);
        QVERIFY(samePixels(decodeWithImageMagick(path("s.png")), before.copy(band)));

        // The grid: columns of its colour, evenly spaced, below and right of the pointer.
        const QPoint pointer = to * scale;
        const QList<int> grid = gridColumns(screen, QRect(pointer, QSize(300, 300) * scale), 60 * scale);
        QVERIFY2(grid.size() >= 15, qPrintable(QStringLiteral("%1 grid columns").arg(grid.size())));
        const int cell = grid[1] - grid[0];
        QVERIFY(cell >= 6 * scale);
        for (int i = 1; i < grid.size(); ++i)
            QCOMPARE(grid[i] - grid[i - 1], cell);
        QVERIFY(grid.first() > pointer.x());

        // The label above the band's corner: its background, and text in it.
        int background = 0, text = 0;
        for (int y = std::max(0, pointer.y() - 40 * scale); y < pointer.y(); ++y)
            for (int x = std::max(0, pointer.x() - 10 * scale); x < pointer.x() + 250 * scale; ++x) {
                const QRgb c = screen.pixel(x, y) & 0xFFFFFF;
                background += c == kLabelBackground;
                text += qRed(c) > 0xc0 && qGreen(c) > 0xc0 && qBlue(c) > 0xc0;
            }
        QVERIFY2(background > 1500 * scale * scale, qPrintable(QStringLiteral("%1 label pixels").arg(background)));
        QVERIFY2(text > 40 * scale * scale, qPrintable(QStringLiteral("%1 text pixels").arg(text)));

        // Outside the band the copy is dimmed, inside it as it was (away from the marks).
        const QPoint outside = band.bottomRight() + QPoint(20, 20) * scale;
        const QPoint inside = band.center() + QPoint(60, 60) * scale;
        QVERIFY(screen.pixel(outside) != before.pixel(outside));
        QVERIFY(qRed(screen.pixel(outside)) <= qRed(before.pixel(outside)));
        QCOMPARE(screen.pixel(inside) & 0xFFFFFF, before.pixel(inside) & 0xFFFFFF);
    }

    // The band taken is kept: --last-region takes the same pixels again with nothing
    // shown, and refuses once an output has changed. Last: it turns the primary output
    // and back.
    void theLastRegionIsTakenAgainUntilTheOutputsChange()
    {
        const QRect band(42, 33, 210, 154);
        VirtualInput input;
        startInput(input);
        auto process = startSelection({QStringLiteral("-s"), QStringLiteral("s.png")});
        waitForTheFrozenCopy();
        if (QTest::currentTestFailed())
            return;
        send(input, {QStringLiteral("move %1 %2").arg(band.x()).arg(band.y()), QStringLiteral("press 272"),
                     QStringLiteral("move 120 90"),
                     QStringLiteral("move %1 %2").arg(band.x() + band.width()).arg(band.y() + band.height()),
                     QStringLiteral("release 272")});
        const ProcessRun run = finished(*process);
        QVERIFY2(run.status == 0 && run.err.isEmpty(), qPrintable(QStringLiteral("status %1: %2").arg(run.status).arg(QString::fromLocal8Bit(run.err))));
        const QImage selected = decodeWithImageMagick(path("s.png"));
        QVERIFY(samePixels(selected, before.copy(scaled(band, scale))));
        // Nothing shown: the run needs no input, and sway gives no window the focus. The
        // pointer out of the way again: sway draws it into the copies.
        send(input, {QStringLiteral("move %1 %2").arg(primary.rect.width() - 4).arg(primary.rect.height() - 4)});
        QTest::qWait(200);
        const SwayView focusBefore = focusedView();
        const ProcessRun again = runAlongside(QStringLiteral(GLIMMORA_BINARY),
                                              {QStringLiteral("--last-region"), path("last.png")}, 20000);
        QCOMPARE(again.err, QByteArray());
        QCOMPARE(again.status, 0);
        QVERIFY(samePixels(decodeWithImageMagick(path("last.png")), selected));
        QCOMPARE(focusedView().id, focusBefore.id);

        // The primary output turned: the layout is not the one the region was taken on.
        QVERIFY(swaymsg({QStringLiteral("output"), primary.name, QStringLiteral("transform"), QStringLiteral("90")}));
        QFile::remove(path("last.png"));
        const ProcessRun refused = runAlongside(QStringLiteral(GLIMMORA_BINARY),
                                                {QStringLiteral("--last-region"), path("last.png")}, 20000);
        QVERIFY(swaymsg({QStringLiteral("output"), primary.name, QStringLiteral("transform"), QStringLiteral("normal")}));
        QCOMPARE(refused.status, 1);
        QVERIFY2(refused.err.startsWith("glimmora: the monitors have changed since the last region was selected")
                     && refused.err.count('\n') == 1,
                 refused.err.constData());
        QVERIFY(!QFile::exists(path("last.png")));
    }
};

QTEST_MAIN(WaylandSelectionTest)
#include "selection_test.moc"
