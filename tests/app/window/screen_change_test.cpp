// Screens change while the program runs (a monitor plugged in or out, a new resolution):
// every capture takes the primary screen as it is then.
#include "platform/x11/X11Screen.h"
#include "platform/desktop/WindowScreen.h"
#include "core/PixelsImage.h"
#include "support/MainWindowFixture.h"
#include "support/RootPicture.h"

#include <QProcess>
#include <QPushButton>
#include <QTest>

namespace {

// Captures before and after the screen changes and checks that the window adopts the new size and
// picture. One test changes the fake screen's values; the other resizes the X server's screen
// through the xrandr tool and moves its primary monitor. Both follow the same path: change the
// screen, put up a new pattern, click the capture button, then compare the pane and the selection
// copy with that pattern.
bool xrandr(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("xrandr"), args);
    // False covers a tool that cannot be started, runs past 30 seconds, crashes or exits with a
    // nonzero code.
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace

class ScreenChangeTest : public QObject {
    Q_OBJECT

    static QImage picture(const PictureSlot *slot) { return slot->bitmap() ? imageOf(slot->bitmap()->pixels) : QImage(); }

private slots:
    void captureFollowsTheScreensSize_data()
    {
        QTest::addColumn<QSize>("next");
        // The window starts on a 160 by 120 screen. The last row grows one side and shrinks the
        // other, which catches code that treats the size as simply larger or smaller.
        QTest::newRow("grown") << QSize(400, 300);
        QTest::newRow("shrunk") << QSize(40, 30);
        QTest::newRow("wider, lower") << QSize(300, 20);
    }
    void captureFollowsTheScreensSize()
    {
        QFETCH(QSize, next);
        MainWindowFixture w(makePattern(QSize(160, 120), 1));
        MainWindow &form = *w.form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        const QImage now = makePattern(next, 2);
        // Size and picture change together, and nothing tells the window; the capture itself has
        // to notice.
        w.fakes.screen.screenSize = next;
        w.fakes.screen.picture = now;
        form.controlsForTests().captureButton->click();
        QCOMPARE(w.fakes.messages.errors, QStringList());
        QCOMPARE(form.screenSize(), next);
        QVERIFY(samePixels(picture(form.controlsForTests().pictureView), now));
        QCOMPARE(form.controlsForTests().pictureView->pixelSize(), next);
        QVERIFY(samePixels(picture(form.controlsForTests().selectionCopy), now));

        // Area mode covers the new screen with the new capture.
        form.captureArea();
        QCOMPARE(form.controlsForTests().selectionCopy->pixelSize(), next);
        QVERIFY(samePixels(picture(form.controlsForTests().selectionCopy), now));
    }

    // The real screen resized and its primary monitor moved (RandR) between captures.
    void realScreenChangesBetweenCaptures()
    {
        X11ServerScreen screen;
        // Remembered so that the second step can give the root window its first size back.
        const QSize start = rootSize();
        setRootPicture(makePattern(start, 3));
        MainWindowFixture w(screen);
        MainWindow &form = *w.form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        struct Step {
            QStringList args;
            QRect primary; // empty: the whole screen
        };
        // The order matters, as each step builds on the one before. The output goes off before the
        // root shrinks, and the root is restored before the output returns. The monitor string
        // reads as width/mm x height/mm + x + y, and the star makes it primary, giving QRect(200,
        // 100, 640, 480). The root must therefore be at least 840 by 580.
        const QList<Step> steps = {
            {{"--output", "screen", "--off", "--fb", "800x600"}, {}},
            {{"--fb", QStringLiteral("%1x%2").arg(start.width()).arg(start.height())}, {}},
            {{"--output", "screen", "--auto"}, {}},
            {{"--setmonitor", "*moved", "640/100x480/100+200+100", "none"}, QRect(200, 100, 640, 480)},
            {{"--delmonitor", "moved"}, {}},
        };
        // Raised before each use, so the steps take seeds 5 to 9 and an old capture cannot match.
        quint32 seed = 4;
        for (const Step &step : steps) {
            const QString what = step.args.join(QLatin1Char(' '));
            QVERIFY2(xrandr(step.args), qPrintable(what));
            const QSize root = rootSize();
            const QRect primary = step.primary.isEmpty() ? QRect(QPoint(), root) : step.primary;
            const QImage pattern = makePattern(root, ++seed);
            // Drawn only after the resize, because the pattern has to fill the new root.
            setRootPicture(pattern);
            form.controlsForTests().captureButton->click();
            QVERIFY2(w.fakes.messages.errors.isEmpty(), qPrintable(what + ": " + w.fakes.messages.errors.join(' ')));
            QCOMPARE(form.screenSize(), primary.size());
            // For the moved monitor only its own part of the root may appear, so the pattern is
            // cropped to that rectangle.
            QVERIFY2(samePixels(picture(form.controlsForTests().pictureView), pattern.copy(primary)), qPrintable(what));
            QVERIFY2(samePixels(picture(form.controlsForTests().selectionCopy), pattern.copy(primary)), qPrintable(what));
        }
    }
};

QTEST_MAIN(ScreenChangeTest)
#include "screen_change_test.moc"
