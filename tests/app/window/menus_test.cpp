// The delayed capture: its explanation dialog, the ticks that lead to the capture, and a
// real capture on a real X server that holds none of our windows.
#include "core/Colors.h"
#include "platform/desktop/WindowScreen.h"
#include "core/PixelsImage.h"
#include "widgets/Command.h"
#include "widgets/Layout.h"
#include "app/window/MainWindow.h"
#include "app/window/DelayedCaptureDialog.h"
#include "support/MainWindowFixture.h"
#include "support/ModalDriver.h"
#include "platform/x11/X11Screen.h"
#include "support/RootPicture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {

// Drives the delayed capture from the main window's button through its dialog to the picture that
// appears in the pane. Every test arms a callback with whenModal before clicking, since the click
// does not return until the dialog has closed. Leaving by Start or Enter hides the window and
// starts a one-second timer; seven ticks only count, and the eighth captures and brings the window
// back. Several tests call delayTick() themselves against a fake screen, while the last one lets
// the real timer run against the X server. The fixture is built anew for each test, so grab counts
// and messages start afresh.
struct LabelCase {
    const char *name;
    QRect place;
    const char *text;
};

// Long paragraphs are split over two labels, with the sentence running on from one to the next:
// purposeText ends in "before" and purposeTextEnd goes on with "capturing". Texts are compared
// exactly, including the double spaces. Places are in pixels at 96 per inch.
const LabelCase kLabels[] = {
    {"purposeText", {13, 8, 460, 65},
     "Many times you may want to capture a picture of an application which includes the \"pull "
     "down\" menus on the application. Since these menus disappear immediately when you click "
     "anything else, this option of Glimmora will pause for 7 seconds before"},
    {"purposeTextEnd", {13, 73, 468, 40},
     "capturing the screen, allowing you to open any menus before the capture takes place!"},
    {"quickerWayText", {13, 111, 452, 74},
     "If you simply want to do a screen capture, you can use the \"Capture New Screen\" button on "
     "the first window which is much quicker.  Otherwise, you should now open your application "
     "you wish to capture, to save time before clicking \"Start\" below."},
    {"howItWorksText", {13, 188, 460, 65},
     "Once you click \"Start\" below, this window will disappear, and there will be a 7 second "
     "pause before the screen capture happens.  When this window disappears, immediately pull up "
     "any \"pull down\" windows on the application you want to capture and leave them"},
    {"howItWorksTextEnd", {12, 252, 465, 57},
     "displayed on your screen until the Glimmora software pops back up with your picture.  You "
     "can then use all the options with your new screen capture. Click \"Start\" to begin."},
};

// The dialog is laid out at 96 pixels per inch and grows with a larger system font.
int ppi() { return std::max(96, screenPixelsPerInch()); }
// Adding half of 96 rounds to the nearest pixel instead of down. At 120 pixels per inch 75 becomes
// 9048 / 96 = 94, where plain division would give 93; at 96 the value is unchanged.
int scaled(int v) { return (v * ppi() + 48) / 96; }
// Scales position and size separately, each with its own rounding. At 120 pixels per inch {13, 8,
// 460, 65} becomes {16, 10, 575, 81}.
QRect scaled(const QRect &r) { return {scaled(r.x()), scaled(r.y()), scaled(r.width()), scaled(r.height())}; }

// A slot without a bitmap gives a null image, so callers need no check of their own before
// comparing.
QImage picture(const PictureSlot *slot) { return slot->bitmap() ? imageOf(slot->bitmap()->pixels) : QImage(); }

// The first two ways start the delay; the other three leave the main window as it was.
enum class Leave { StartButton, Enter, CancelButton, Escape, CloseBox };

// QVERIFY returns from this function only. The failure is recorded, but the calling test carries
// on after it.
void leave(QWidget *window, Leave how)
{
    auto *dialog = qobject_cast<DelayedCaptureDialog *>(window);
    QVERIFY(dialog);
    switch (how) {
    case Leave::StartButton: dialog->controlsForTests().startButton->click(); break;
    // The key goes to the dialog, not to the button, so this covers the keyboard route to Start
    // that the default button provides.
    case Leave::Enter: pressKey(dialog, Qt::Key_Return); break;
    case Leave::CancelButton: dialog->controlsForTests().cancelButton->click(); break;
    case Leave::Escape: pressKey(dialog, Qt::Key_Escape); break;
    case Leave::CloseBox: dialog->close(); break;
    }
}

} // namespace

// QObject must stay the first base, as moc requires. ShownMainWindow supplies form, fakes and
// world, which the tests use directly.
class MenusTest : public QObject, ShownMainWindow {
    Q_OBJECT

    // Opens the dialog from the main window and leaves it as given.
    void runDialog(Leave how)
    {
        // Has to be set up before the click: click() returns only once the dialog is closed, so
        // nothing after it could close the dialog.
        whenModal([how](QWidget *w) { leave(w, how); });
        form->controlsForTests().menusButton->click();
    }

private slots:
    void init() { showMainWindow(makePattern(QSize(64, 48), 1)); }

    void cleanup()
    {
        // Drops the fixture after each test, so a timer still running from a started delay cannot
        // tick into the next one.
        world.reset();
    }

    void dialogMatchesItsLayout()
    {
        // Set only at the end of the callback. It stays false if the dialog never opens or if a
        // check inside fails, since a failing check returns from the callback alone.
        bool checked = false;
        whenModal([&](QWidget *w) {
            auto *d = qobject_cast<DelayedCaptureDialog *>(w);
            QVERIFY(d);
            QCOMPARE(d->windowTitle(), QStringLiteral("Capture Pull Down Menus"));
            // A window manager adds its frame a moment after the window appears.
            QTRY_COMPARE(d->frameGeometry().size(), QSize(scaled(500), scaled(387)));
            const QRect screen = d->screen()->geometry();
            // Retried for the same reason as the size: the frame moves the outer rectangle's
            // centre when it arrives.
            QTRY_COMPARE(d->frameGeometry().center(), screen.center());
            QVERIFY(d->windowFlags() & Qt::WindowCloseButtonHint);
            for (const LabelCase &c : kLabels) {
                auto *label = d->findChild<QLabel *>(QString::fromLatin1(c.name));
                QVERIFY2(label, c.name);
                QCOMPARE(label->geometry(), scaled(c.place));
                QCOMPARE(label->text(), QString::fromLatin1(c.text));
                QVERIFY(label->wordWrap());
                QCOMPARE(label->font().pixelSize(), scaled(13));
                QVERIFY(label->font().bold());
                QCOMPARE(label->palette().color(QPalette::WindowText), toQColor(clNavy));
            }
            const DelayedCaptureDialog::Controls &ui = d->controlsForTests();
            QCOMPARE(ui.startButton->text(), QStringLiteral("Start"));
            QCOMPARE(ui.startButton->geometry(), scaled(QRect(281, 320, 75, 25)));
            QCOMPARE(ui.cancelButton->text(), QStringLiteral("Cancel"));
            QCOMPARE(ui.cancelButton->geometry(), scaled(QRect(153, 320, 75, 25)));
            QCOMPARE(ui.startButton->font().pixelSize(), scaled(11));
            QVERIFY(!ui.startButton->icon().isNull());
            QVERIFY(!ui.cancelButton->icon().isNull());
            // Focus and default status are separate in Qt. Both must point at Start, so that Space
            // and Enter alike begin the delay.
            QCOMPARE(d->focusWidget(), ui.startButton);
            QVERIFY(ui.startButton->isDefault());
            checked = true;
            // Closes the dialog so that the click on menusButton can return.
            ui.cancelButton->click();
        });
        form->controlsForTests().menusButton->click();
        QVERIFY(checked);
    }

    void leavingTheDialog_data()
    {
        // The second column says whether this way out begins the delay; the test derives the
        // expected timer, window and count from it.
        QTest::addColumn<Leave>("how");
        QTest::addColumn<bool>("starts");
        QTest::newRow("Start") << Leave::StartButton << true;
        QTest::newRow("Enter") << Leave::Enter << true;
        QTest::newRow("Cancel") << Leave::CancelButton << false;
        QTest::newRow("Esc") << Leave::Escape << false;
        QTest::newRow("close box") << Leave::CloseBox << false;
    }

    void leavingTheDialog()
    {
        QFETCH(Leave, how);
        QFETCH(bool, starts);
        // Left over from an earlier use: a new count must start from nothing.
        form->tickCount = 5;
        bool freshAtOpen = false;
        // Begins as the opposite of the expected answer, so the comparison fails if the finished
        // handler never ran.
        bool chosen = !starts;
        QPointer<QWidget> dialog;
        whenModal<DelayedCaptureDialog>([&](DelayedCaptureDialog *d) {
            freshAtOpen = !d->startChosen();
            // The choice is read when the dialog finishes, because the object no longer exists by
            // the time the click returns.
            connect(d, &QDialog::finished, this, [&chosen, d] { chosen = d->startChosen(); });
            dialog = d;
            leave(d, how);
        });
        form->controlsForTests().menusButton->click();
        QVERIFY(freshAtOpen);
        QVERIFY(dialog.isNull()); // destroyed once it has closed
        QCOMPARE(chosen, starts);
        QCOMPARE(form->controlsForTests().delayTimer->isActive(), starts);
        QCOMPARE(form->isVisible(), !starts);
        // Start sets the count back to 0, while every other way out must leave the 5 alone.
        QCOMPARE(form->tickCount, std::int16_t(starts ? 0 : 5));
        QCOMPARE(fakes->screen.grabs, 1); // the start-up capture only
        QVERIFY(fakes->messages.errors.isEmpty());
    }

    void captureComesOnTheEighthTick()
    {
        const QImage before = picture(form->controlsForTests().pictureView);
        // The second round shows that the count begins again and that the window can start another
        // delay after a capture.
        for (int round = 0; round < 2; ++round) {
            runDialog(Leave::StartButton);
            QCOMPARE(form->controlsForTests().delayTimer->interval(), 1000);
            // Each round has its own pattern, 10 and then 11, so a picture left from the first
            // round cannot pass for the second capture.
            const QImage screen = makePattern(fakes->screen.screenSize, 10 + round);
            fakes->screen.picture = screen;
            const int grabs = fakes->screen.grabs;
            // Ticks are delivered by direct calls, which spares the test the seconds of the real
            // delay. None of these seven may touch the screen.
            for (int tick = 1; tick <= 7; ++tick) {
                form->delayTick();
                QCOMPARE(form->tickCount, std::int16_t(tick));
                QVERIFY(form->controlsForTests().delayTimer->isActive());
                QVERIFY(!form->isVisible());
                QCOMPARE(fakes->screen.grabs, grabs);
            }
            // Read just before the eighth tick, so any rise comes from that tick. The test asks
            // only for a rise, not for a number of waits.
            const int waits = fakes->screen.waits;
            form->delayTick();
            QCOMPARE(fakes->screen.grabs, grabs + 1);
            QVERIFY(fakes->screen.waits > waits);
            QVERIFY(!form->controlsForTests().delayTimer->isActive());
            QVERIFY(form->isVisible());
            QVERIFY(samePixels(picture(form->controlsForTests().pictureView), screen));
            QVERIFY(samePixels(picture(form->controlsForTests().selectionCopy), screen));
        }
        QVERIFY(!samePixels(picture(form->controlsForTests().pictureView), before));
    }

    void failedCaptureBringsTheWindowBack()
    {
        runDialog(Leave::StartButton);
        // Brings the count to seven, so that the next tick is the one that captures and meets the
        // failure.
        for (int tick = 1; tick <= 7; ++tick)
            form->delayTick();
        fakes->screen.failNext = true;
        // Through the program's own command wrapper, as the timer's tick goes.
        runCommand(fakes->messages, [this] { form->delayTick(); });
        QCOMPARE(fakes->messages.errors, QStringList{QStringLiteral("The screen could not be read.")});
        QVERIFY(form->isVisible());
        // The timer must stop even though the capture failed, or it would go on ticking behind the
        // restored window.
        QVERIFY(!form->controlsForTests().delayTimer->isActive());
    }

    // About eight seconds: the real timer, the real screen.
    void realDelayedCaptureHoldsNoneOfOurWindows()
    {
        // The fixture's own window is on the same X server and could end up in the capture, so it
        // goes first. The pointer is cleared because it would otherwise dangle.
        world->form.reset();
        form = nullptr;
        X11ServerScreen screen;
        // Only the screen is replaced by the real one; messages still go to the fakes, where the
        // end of the test looks for them.
        Platform platform = fakes->withScreen(screen);
        const QSize size = screen.size();
        // Put up before the window is built, so the start-up capture holds pattern 20.
        setRootPicture(makePattern(size, 20));
        MainWindow main(platform);
        const QImage atStart = picture(main.controlsForTests().pictureView);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        // Three patterns tell the moments apart: 20 at start-up, 21 during the count and 22 from
        // the seventh tick on. A capture made too early would hold 21 and match neither expected
        // picture.
        setRootPicture(makePattern(size, 21));
        const QImage late = makePattern(size, 22);

        struct Tick {
            qint64 at;
            int count;
            bool visible;
            bool unchanged;
        };
        std::vector<Tick> ticks;
        QElapsedTimer clock;
        // Connected after the program's own handler, so it sees each tick's outcome.
        connect(main.controlsForTests().delayTimer, &QTimer::timeout, this, [&] {
            // Qt calls slots in the order of connection, so tickCount, visibility and picture are
            // those the program's handler has just left.
            ticks.push_back({clock.elapsed(), main.tickCount, main.isVisible(),
                             samePixels(picture(main.controlsForTests().pictureView), atStart)});
            // What the screen shows only after the seventh tick.
            if (main.tickCount == 7)
                setRootPicture(late);
        });
        whenModal([&](QWidget *w) {
            // Started before Enter is pressed, hence before the delay timer, so the recorded times
            // include the whole delay.
            clock.start();
            leave(w, Leave::Enter);
        });
        main.controlsForTests().menusButton->click();
        QVERIFY(!main.isVisible());
        // Runs the event loop until the window returns. Twelve seconds leave about four to spare
        // beyond the eight ticks.
        QTRY_VERIFY_WITH_TIMEOUT(main.isVisible(), 12000);

        // Exactly eight: a timer still running after the capture, or a capture on the seventh
        // tick, would change the number.
        QCOMPARE(int(ticks.size()), 8);
        for (int i = 0; i < 7; ++i) {
            QCOMPARE(ticks[i].count, i + 1);
            QVERIFY(!ticks[i].visible);
            QVERIFY(ticks[i].unchanged);
        }
        QVERIFY2(ticks[0].at >= 1000, qPrintable(QString::number(ticks[0].at)));
        QVERIFY2(ticks[7].at >= 8000, qPrintable(QString::number(ticks[7].at)));
        QVERIFY(ticks[7].visible);
        QVERIFY(samePixels(picture(main.controlsForTests().pictureView), late));
        QVERIFY(samePixels(picture(main.controlsForTests().selectionCopy), late));
        QVERIFY(fakes->messages.errors.isEmpty());
        // Back with the keyboard focus on the button that started it.
        QTRY_VERIFY(main.isActiveWindow());
        QCOMPARE(QApplication::focusWidget(), main.controlsForTests().menusButton);
    }
};

QTEST_MAIN(MenusTest)
#include "menus_test.moc"
