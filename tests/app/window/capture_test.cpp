// The real screen read on a real X server: what a capture holds, and that our own
// window never appears in it.
#include "app/window/MainWindow.h"
#include "platform/desktop/WindowScreen.h"
#include "core/PixelsImage.h"
#include "support/FakePlatform.h"
#include "platform/x11/X11Screen.h"
#include "support/RootPicture.h"

#include <QPushButton>
#include <QTest>

class CaptureTest : public QObject {
    Q_OBJECT
    std::unique_ptr<X11ServerScreen> screen;
    std::unique_ptr<FakePlatform> fakes;
    std::unique_ptr<Platform> platform;

    QImage picture(const PictureSlot *slot)
    {
        return slot->bitmap() ? imageOf(slot->bitmap()->pixels) : QImage();
    }

    // What the screen shows of a pattern: on a 16-bit display, 5-6-5 pixels, which a
    // capture keeps as 5-5-5.
    QImage shown(const QImage &pattern)
    {
        if (screen->depth() != 16)
            return pattern;
        return pattern.convertToFormat(QImage::Format_RGB16).convertToFormat(QImage::Format_RGB555);
    }

private slots:
    void init()
    {
        screen = std::make_unique<X11ServerScreen>();
        fakes = std::make_unique<FakePlatform>();
        platform = std::make_unique<Platform>(fakes->withScreen(*screen));
    }

    void startupCaptureHoldsTheScreenBeforeTheWindowShows()
    {
        const QImage pattern = makePattern(screen->size(), 1);
        setRootPicture(pattern);
        MainWindow form(*platform);
        QCOMPARE(form.screenSize(), screen->size());
        QVERIFY(samePixels(picture(form.controlsForTests().pictureView), shown(pattern)));
        QVERIFY(samePixels(picture(form.controlsForTests().selectionCopy), shown(pattern)));
        QCOMPARE(form.controlsForTests().pictureView->size(), screen->size());
        QCOMPARE(form.controlsForTests().pictureView->bitmap()->depth, qEnvironmentVariableIntValue("GLIMMORA_TEST_DEPTH"));
        QVERIFY(fakes->messages.errors.isEmpty());
    }

    void captureNewScreenHoldsNoPixelOfOurWindow()
    {
        setRootPicture(makePattern(screen->size(), 2));
        MainWindow form(*platform);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTest::qWait(100);
        // The window is on the screen now, over a new picture.
        const QImage pattern = makePattern(screen->size(), 3);
        setRootPicture(pattern);
        QImage live = picture(form.controlsForTests().pictureView);
        form.controlsForTests().captureButton->click();
        QVERIFY(form.isVisible());
        QVERIFY(samePixels(picture(form.controlsForTests().pictureView), shown(pattern)));
        QVERIFY(samePixels(picture(form.controlsForTests().selectionCopy), shown(pattern)));
        // The capture replaced both slots; a copy taken before is untouched.
        QVERIFY(samePixels(live, shown(makePattern(screen->size(), 2))));
        QVERIFY(fakes->messages.errors.isEmpty());
    }

    void capturesReuseOneBitmapOfConstantSize()
    {
        setRootPicture(makePattern(screen->size(), 4));
        MainWindow form(*platform);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.controlsForTests().captureButton->click();
        const uchar *memory = picture(form.controlsForTests().pictureView).constBits();
        for (quint32 seed = 5; seed < 8; ++seed) {
            const QImage pattern = makePattern(screen->size(), seed);
            setRootPicture(pattern);
            form.controlsForTests().captureButton->click();
            QCOMPARE(picture(form.controlsForTests().pictureView).constBits(), memory);
            QCOMPARE(picture(form.controlsForTests().pictureView).size(), screen->size());
            QVERIFY(samePixels(picture(form.controlsForTests().selectionCopy), shown(pattern)));
        }
    }

    void waitUntilGoneReturnsOnceNoFrameIsLeft()
    {
        setRootPicture(makePattern(screen->size(), 9));
        MainWindow form(*platform);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTest::qWait(100);
        form.hide();
        screen->waitUntilGone(form.windowHandle());
        // Read at once, with nothing processed in between: the window and any frame a
        // window manager put around it are off the screen.
        Bitmap now = makeBitmap(screen->size().width(), screen->size().height(), screen->depth());
        screen->grab(now);
        QVERIFY(samePixels(imageOf(now.pixels), shown(makePattern(screen->size(), 9))));
    }

    void cleanup()
    {
        platform.reset();
        fakes.reset();
        screen.reset();
    }
};

QTEST_MAIN(CaptureTest)
#include "capture_test.moc"
