// The More Software window as the user meets it: texts, places, keys, the blinking
// download buttons and the addresses handed to the desktop.
#include "core/Colors.h"
#include "app/window/MainWindow.h"
#include "support/MainWindowFixture.h"
#include "widgets/GlyphButton.h"
#include "support/ModalDriver.h"
#include "info/MoreSoftwareWindow.h"
#include "widgets/Layout.h"
#include "info/WindowCheck.h"
#include "platform/desktop/DesktopServices.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Opens the More Software window from the main window's button and checks its layout, its
// blinking, its keys and the addresses it hands on. kEntries has one row for each product, and the
// tests use it to find the controls, to compare places and to know how many results to expect.
// Where the window runs modally, a whenModal action is registered first and then the button is
// clicked, since that click returns only after the window has closed. The browser test builds the
// window itself, and the arrow tests need none.
struct Entry {
    const char *title;
    QRect titlePlace; // empty: sized to its text
    const char *memo;
    QRect memoPlace;
    const char *button;
    QPoint buttonPlace;
    int margin;
};

// The order matters: colours are listed in it, and the blink test expects downloadButtons[3] to be
// the fourth row. Rows with a width and height of 0 fix only the title's position.
const Entry kEntries[] = {
    {"homeBudgetTitle", {21, 100, 220, 32}, "homeBudgetText", {17, 136, 376, 110}, "homeBudgetDownload", {250, 102}, 3},
    {"labelPrinterTitle", {28, 260, 221, 24}, "labelPrinterText", {17, 294, 376, 102}, "labelPrinterDownload", {250, 263}, -1},
    {"recipeBoxTitle", {28, 418, 205, 25}, "recipeBoxText", {17, 453, 376, 126}, "recipeBoxDownload", {250, 417}, -1},
    {"photoAlbumTitle", {20, 595, 0, 0}, "photoAlbumText", {17, 653, 376, 126}, "photoAlbumDownload", {250, 625}, -1},
    {"typingTutorTitle", {20, 800, 0, 0}, "typingTutorText", {17, 833, 376, 126}, "typingTutorDownload", {250, 802}, -1},
};

QList<TColor> downloadColours(const MoreSoftwareWindow *d)
{
    QList<TColor> colours;
    for (const Entry &e : kEntries)
        colours << fontColor(d->findChild<QWidget *>(QString::fromLatin1(e.button)));
    return colours;
}

// One colour repeated for each entry, so a comparison with downloadColours covers all the buttons
// at once.
QList<TColor> all(TColor c) { return QList<TColor>(int(std::size(kEntries)), c); }

} // namespace

class CatalogueTest : public QObject, ShownMainWindow {
    Q_OBJECT

private slots:
    void init() { showMainWindow(QImage(QSize(64, 48), QImage::Format_RGB32)); }

    void cleanup()
    {
        world.reset();
    }

    void catalogueMatchesItsLayout()
    {
        // A failed check inside the action only leaves the action, and an action that never runs
        // checks nothing. The flag is set after the last check, so the test after the click
        // notices both.
        bool checked = false;
        whenModal([&](QWidget *w) {
            auto *d = qobject_cast<MoreSoftwareWindow *>(w);
            QVERIFY(d);
            QCOMPARE(d->parentWidget(), form);
            QCOMPARE(d->windowTitle(), QStringLiteral("More Software"));
            // Designed 9 pixels above the top of the screen, it stands at the top instead.
            QTRY_COMPARE(d->frameGeometry(), QRect(71, 0, 458, 462));
            QCOMPARE(d->color(), RGB(175, 175, 153));
            QCOMPARE(d->palette().color(QPalette::Window), toQColor(RGB(175, 175, 153)));
            QCOMPARE(d->content()->palette().color(QPalette::Window), toQColor(RGB(175, 175, 153)));
            checkFont(d, 11, false, false, clMaroon);
            // Far higher than the window's 462 pixels, which is why the vertical scroll bar must
            // be showing.
            QCOMPARE(d->content()->height(), 1050);
            // The OK button ends at 344 + 75 = 419, so a narrower content would cut it off.
            QVERIFY(d->content()->width() >= 419);
            QVERIFY(d->scroller()->verticalScrollBar()->isVisible());
            QCOMPARE(d->scroller()->verticalScrollBar()->value(), 0);
            QVERIFY(!d->scroller()->horizontalScrollBar()->isVisible());
            QCOMPARE(d->controlsForTests().introText->geometry(), QRect(13, 12, 420, 77));
            checkFont(d->controlsForTests().introText, 13, false, false, clNavy);
            QVERIFY(d->controlsForTests().introText->wordWrap());
            QVERIFY(d->controlsForTests().introText->text().contains(QStringLiteral("example.com")));
            QVERIFY(fits(d->controlsForTests().introText));
            QVERIFY(d->controlsForTests().blinkTimer->isActive());
            QCOMPARE(d->controlsForTests().blinkTimer->interval(), 2500);

            QStringList titles;
            for (const Entry &e : kEntries) {
                auto *title = d->findChild<QLabel *>(QString::fromLatin1(e.title));
                auto *memo = d->findChild<QPlainTextEdit *>(QString::fromLatin1(e.memo));
                auto *button = d->findChild<GlyphButton *>(QString::fromLatin1(e.button));
                // Checked before the pointers are used, and the title's name in the message tells
                // which row is wrong.
                QVERIFY2(title && memo && button, e.title);
                QCOMPARE(title->parentWidget(), d->content());
                checkFont(title, 19, false, true, clNavy);
                QVERIFY(!title->text().isEmpty());
                QVERIFY2(fits(title), e.title);
                titles << title->text();
                // With no size given, the label must be as large as its own text asks for,
                // whatever the font makes of it.
                if (e.titlePlace.isEmpty()) {
                    QCOMPARE(title->pos(), e.titlePlace.topLeft());
                    QCOMPARE(title->size(), title->sizeHint());
                } else {
                    QCOMPARE(title->geometry(), e.titlePlace);
                }
                QCOMPARE(memo->geometry(), e.memoPlace);
                checkFont(memo, 11, false, false, clNavy);
                QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
                QVERIFY(!memo->isReadOnly());
                // Accepts a dollar price with exactly two decimals after the point, such as 19.95;
                // the amounts themselves are left open.
                QVERIFY(memo->toPlainText().contains(QRegularExpression(QStringLiteral("Price: \\$\\d+\\.\\d\\d"))));
                QCOMPARE(button->text(), QStringLiteral("Download Here"));
                QCOMPARE(button->geometry(), QRect(e.buttonPlace, QSize(119, 25)));
                checkFont(button, 11, true, false, clMaroon);
                QCOMPARE(button->margin(), e.margin);
                QCOMPARE(button->iconSize(), QSize(13, 13));
                QVERIFY(!button->isDefault());
            }
            // A set drops duplicates, so two entries with the same title would make it smaller
            // than the list.
            QCOMPARE(QSet<QString>(titles.begin(), titles.end()).size(), titles.size());
            QCOMPARE(d->controlsForTests().okButton->text(), QStringLiteral("OK"));
            QCOMPARE(d->controlsForTests().okButton->geometry(), QRect(344, 984, 75, 26));
            QCOMPARE(d->controlsForTests().okButton->parentWidget(), d->content());
            QVERIFY(d->controlsForTests().okButton->isDefault());
            checked = true;
            d->close(); // the close box
        });
        form->controlsForTests().moreSoftwareButton->click();
        QVERIFY(checked);
        // The main window is the parent, so a catalogue that was only hidden on closing would
        // still be found here.
        QVERIFY(form->findChildren<MoreSoftwareWindow *>().isEmpty());
    }

    void downloadButtonsBlinkEveryTwoAndAHalfSeconds()
    {
        QElapsedTimer clock;
        struct Sample {
            qint64 at;
            QList<TColor> colours;
        };
        std::vector<Sample> samples;
        // Stays at -1 if the timer never fires, which then fails the lower limit below.
        qint64 firstTick = -1;
        QPointer<MoreSoftwareWindow> dialog;
        whenModal([&](QWidget *w) {
            auto *d = qobject_cast<MoreSoftwareWindow *>(w);
            QVERIFY(d);
            dialog = d;
            // A child of the window, so sampling ends when the window is destroyed.
            auto *sampler = new QTimer(d);
            sampler->setTimerType(Qt::PreciseTimer);
            // d is captured by value because it is a local of the action, which has returned
            // before the first sample. The rest may go by reference: the test function is still
            // inside the click.
            connect(sampler, &QTimer::timeout, d, [&, d] {
                samples.push_back({clock.elapsed(), downloadColours(d)});
                // Without the visibility check, a sample taken during closing could press Enter a
                // second time.
                if (samples.back().colours != all(clMaroon) && d->isVisible())
                    pressKey(d, Qt::Key_Return); // seen the change: OK closes the window
            });
            sampler->start(50);
            connect(d->controlsForTests().blinkTimer, &QTimer::timeout, d, [&] {
                if (firstTick < 0)
                    firstTick = clock.elapsed();
            });
        });
        // Started just before the click, so the times include opening the window and are not
        // measured from the moment it shows.
        clock.start();
        form->controlsForTests().moreSoftwareButton->click(); // returns when Enter has closed the window
        QVERIFY(dialog.isNull());
        // The upper limit leaves 1500 ms over the interval for opening the window and for a slow
        // machine.
        QVERIFY2(firstTick >= 2500 && firstTick < 4000, qPrintable(QString::number(firstTick)));
        // A sample every 50 ms gives about 50 before the first blink; more than 10 shows that the
        // colours really were watched.
        QVERIFY(samples.size() > 10);
        for (const Sample &s : samples) {
            if (s.at < 2500)
                QCOMPARE(s.colours, all(clMaroon));
        }
        // Sampling stops at the first change, so the last sample catches the blink as it happened.
        // Buttons turning one after another would show here as a mix of colours.
        QCOMPARE(samples.back().colours, all(clRed)); // all five together
    }

    void blinkTogglesEachButtonBetweenMaroonAndRed()
    {
        // The first round closes the window with four buttons red, so the second shows that a new
        // window does not take over those colours.
        for (int use = 0; use < 2; ++use) {
            bool checked = false;
            whenModal([&](QWidget *w) {
                auto *d = qobject_cast<MoreSoftwareWindow *>(w);
                QVERIFY(d);
                QCOMPARE(downloadColours(d), all(clMaroon)); // new window, new colours
                // Called directly, so the colours can be checked step by step without waiting for
                // the timer.
                d->blink();
                QCOMPARE(downloadColours(d), all(clRed));
                d->blink();
                QCOMPARE(downloadColours(d), all(clMaroon));
                // A colour that is not maroon turns maroon.
                setFontColor(d->controlsForTests().downloadButtons[3], clBlue);
                d->blink();
                // The four maroon buttons turn red while the blue one turns maroon: only maroon
                // leads to red. The fourth button is now out of step with the others.
                QCOMPARE(downloadColours(d), (QList<TColor>{clRed, clRed, clRed, clMaroon, clRed}));
                checked = true;
                pressKey(d, Qt::Key_Escape); // closes the window as OK does
                QVERIFY(!d->isVisible());
            });
            form->controlsForTests().moreSoftwareButton->click();
            QVERIFY(checked);
        }
    }

    void downloadButtonsOpenTheirAddresses()
    {
        // Opening an address is only recorded by the fake programs, so no browser starts during
        // this test.
        whenModal([&](QWidget *w) {
            auto *d = qobject_cast<MoreSoftwareWindow *>(w);
            QVERIFY(d);
            for (const Entry &e : kEntries)
                d->findChild<QPushButton *>(QString::fromLatin1(e.button))->click();
            QVERIFY(d->isVisible()); // downloading does not close the catalogue
            d->controlsForTests().okButton->click();
        });
        form->controlsForTests().moreSoftwareButton->click();
        const QStringList &opened = fakes->programs.opened;
        QCOMPARE(opened.size(), int(std::size(kEntries)));
        // Anchored at both ends: the whole address must be plain http on example.com or a name
        // below it, hold no space after the host, and end in .zip.
        const QRegularExpression zip(QStringLiteral("^http://([a-z0-9-]+\\.)*example\\.com/[^ ]*\\.zip$"));
        for (const QString &address : opened) {
            QVERIFY2(zip.match(address).hasMatch(), qPrintable(address));
            QVERIFY(address.size() <= 100);
        }
        // Five different addresses are needed; two buttons sharing one would make the set smaller.
        QCOMPARE(QSet<QString>(opened.begin(), opened.end()).size(), opened.size());
        QVERIFY(fakes->programs.starts.empty());
        QVERIFY(fakes->messages.errors.isEmpty());
    }

    // Where no web browser can be started, "Download Here" says so in the program's error
    // box, worded as the program's other boxes are, not only on standard error.
    void downloadWithoutABrowserSaysSo()
    {
        QTemporaryDir noPrograms;
        QVERIFY(noPrograms.isValid());
        const QByteArray path = qgetenv("PATH");
        // An empty folder as the whole search path means that no browser can be found by name.
        qputenv("PATH", QFile::encodeName(noPrograms.path()));
        // A variable that is not set comes back as a null array, which differs from one set to
        // empty. The test below relies on this to set BROWSER again only if it was there before.
        const QByteArray browser = qgetenv("BROWSER");
        qunsetenv("BROWSER");
        // The real program starter together with the fakes for everything else: the failure is
        // genuine, but its message is recorded instead of being shown.
        DesktopPrograms programs;
        Platform platform{fakes->screen, fakes->systemDirectory, programs, fakes->saveDialogs, fakes->messages,
                          fakes->printer};
        {
            // Built directly because it needs this platform and not the main window's. It is never
            // shown, as a click on the button is enough, and the block ends it before the
            // environment is put back.
            MoreSoftwareWindow catalogue(platform, form);
            catalogue.controlsForTests().downloadButtons[2]->click();
        }
        // Restored before the first check on the outcome, because a failing check returns at once
        // and would leave the later tests without their search path.
        qputenv("PATH", path);
        if (!browser.isNull())
            qputenv("BROWSER", browser);
        QCOMPARE(fakes->messages.errors.size(), 1);
        const QString &text = fakes->messages.errors.first();
        QVERIFY2(text.startsWith(QStringLiteral("No web browser could be started to open http://")), qPrintable(text));
        // The address comes last, followed by the full stop of the sentence.
        QVERIFY2(text.endsWith(QStringLiteral(".zip.")), qPrintable(text));
        QVERIFY(fakes->messages.informations.isEmpty());
    }

    void downloadGlyphIsACyanArrowPointingRight()
    {
        // Converted so that each pixel has an alpha value to read, whatever format the arrow is
        // drawn in.
        const QImage g = downloadArrow().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(g.size(), QSize(13, 13));
        auto opaque = [&](int x, int y) { return qAlpha(g.pixel(x, y)) == 255; };
        // The number of opaque pixels in a column is the arrow's height there.
        auto column = [&](int x) {
            int n = 0;
            for (int y = 0; y < 13; ++y)
                n += opaque(x, y);
            return n;
        };
        QVERIFY(!opaque(0, 0) && !opaque(12, 0) && !opaque(0, 12) && !opaque(12, 12));
        QCOMPARE(QColor(g.pixel(3, 6)), toQColor(clAqua));
        QCOMPARE(QColor(g.pixel(12, 6)), QColor(Qt::black)); // the tip, on the right
        QCOMPARE(QColor(g.pixel(0, 6)), QColor(Qt::black));  // the outlined tail
        // Narrowing towards the tip; the shaft is thinner than the head's base.
        QVERIFY(column(2) < column(6));
        // From the head's base at column 6 the height must fall towards the tip, which proves that
        // the arrow points right.
        QVERIFY(column(6) > column(9) && column(9) > column(11));
        for (int y = 0; y < 13; ++y)
            for (int x = 0; x < 13; ++x)
                QCOMPARE(g.pixel(x, y), g.pixel(x, 12 - y));
    }

    // On a scaled screen the arrow comes at the screen's own pixels, its outline whole.
    void downloadGlyphIsDrawnAtTheScreensPixels()
    {
        for (const qreal ratio : {1.5, 2.0}) {
            const QImage g = downloadArrow(ratio).convertToFormat(QImage::Format_ARGB32);
            // At 1.5 the side is 19.5 and rounds to 20 pixels; at 2 it is 26.
            QCOMPARE(g.size(), QSize(13, 13) * ratio);
            QCOMPARE(g.devicePixelRatio(), ratio);
            // 20 pixels at 1.5 are 13.33, which rounds back to 13, so the arrow takes the same
            // room in the button at each scale.
            QCOMPARE(g.deviceIndependentSize().toSize(), QSize(13, 13));
            const int w = g.width(), h = g.height();
            QVERIFY(qAlpha(g.pixel(0, 0)) == 0 && qAlpha(g.pixel(w - 1, 0)) == 0 && qAlpha(g.pixel(0, h - 1)) == 0);
            // A quarter of the way along the middle row lies inside the shaft: pixel 5, 10 of 20
            // and pixel 6, 13 of 26.
            QCOMPARE(QColor(g.pixel(w / 4, h / 2)), toQColor(clAqua));
            // The outline at the tail, the tip and the head's top, inside the picture.
            QCOMPARE(QColor(g.pixel(0, h / 2)), QColor(Qt::black));
            QCOMPARE(QColor(g.pixel(w - 1, h / 2)), QColor(Qt::black));
            // The middle of the 13 units, where the head is highest: column 9 at a ratio of 1.5
            // and column 13 at 2.
            QCOMPARE(QColor(g.pixel(int(6.5 * ratio), 0)), QColor(Qt::black));
        }
    }
};

QTEST_MAIN(CatalogueTest)
#include "catalogue_test.moc"
