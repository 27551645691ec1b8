// Area mode on a real X server with real pointer input: the surface covers the screen
// exactly, shows the capture 1:1, and a drag cuts exactly the pixels under it.
#include "app/window/MainWindow.h"
#include "core/PixelsImage.h"
#include "crop/CropOptionsDialog.h"
#include "support/FakePlatform.h"
#include "support/ModalDriver.h"
#include "platform/desktop/WindowScreen.h"
#include "support/Processes.h"
#include "support/RootPicture.h"

#include <QGuiApplication>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <QTimer>

namespace {

QImage slotPicture(const PictureSlot *slot)
{
    return slot->bitmap() ? imageOf(slot->bitmap()->pixels) : QImage();
}

} // namespace

class AreaDragX11 : public QObject {
    Q_OBJECT
    std::unique_ptr<X11ServerScreen> screen;
    std::unique_ptr<FakePlatform> fakes;
    std::unique_ptr<Platform> platform;

private slots:
    void init()
    {
        screen = std::make_unique<X11ServerScreen>();
        fakes = std::make_unique<FakePlatform>();
        platform = std::make_unique<Platform>(fakes->withScreen(*screen));
    }

    void realDragCutsThePartOfTheCaptureUnderIt()
    {
        // The primary monitor may stand away from the root window's origin, and the
        // screen may be scaled: pointer and picture are in device pixels of the root.
        const QRect primary = screen->server().primaryRect();
        const QSize screenSize = primary.size();
        const QPoint at = primary.topLeft();
        const QImage root = makePattern(rootSize(), 21);
        const QImage captured = root.copy(primary);
        setRootPicture(root);
        MainWindow form(*platform);
        CropOptionsDialog &cropOptions = *form.cropOptionsDialog;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTest::qWait(1200); // the window manager's frame and the first placement settle
        const QPoint normalPlace = form.frameGeometry().topLeft();

        // The live screen changes after the capture; area mode must show the capture.
        setRootPicture(makePattern(rootSize(), 22));
        form.controlsForTests().areaButton->click();
        const QRect logical = QGuiApplication::primaryScreen()->geometry();
        QTRY_COMPARE(form.frameGeometry(), logical);
        QTRY_COMPARE(form.controlsForTests().selectionCopy->mapToGlobal(QPoint(0, 0)), logical.topLeft());
        QCOMPARE(form.controlsForTests().selectionCopy->pixelSize(), screenSize);
        QCOMPARE(form.cursor().shape(), Qt::UpArrowCursor);
        QVERIFY(!form.controlsForTests().pictureScroller->isVisible());
        // What the screen shows now is the capture, pixel for pixel: it looks frozen.
        QTest::qWait(300);
        Bitmap shown = makeBitmap(screenSize.width(), screenSize.height(), 24);
        QTRY_VERIFY_WITH_TIMEOUT((screen->grab(shown), samePixels(imageOf(shown.pixels), captured)), 5000);

        auto moveTo = [&](int x, int y) {
            xdotool({"mousemove", QString::number(at.x() + x), QString::number(at.y() + y)});
        };
        moveTo(100, 120);
        QTest::qWait(100);
        xdotool({"mousedown", "1"});
        moveTo(180, 170);
        QTRY_COMPARE(form.controlsForTests().selectionCopy->focusRects(), QList<QRect>{QRect(100, 120, 80, 50)});
        moveTo(300, 250);
        QTRY_COMPARE(form.controlsForTests().selectionCopy->focusRects(), QList<QRect>{QRect(100, 120, 200, 130)});

        // The crop dialog is modal: look at it and close it from inside its own loop.
        QImage offered;
        bool dialogSeen = false;
        whenShown(&cropOptions, [&] {
            dialogSeen = true;
            offered = slotPicture(cropOptions.controlsForTests().cropPreview);
            cropOptions.controlsForTests().okButton->click();
        });
        xdotool({"mouseup", "1"});
        QTRY_COMPARE_WITH_TIMEOUT(fakes->messages.confirmations.size(), 1, 10000);
        QVERIFY(dialogSeen);

        const QImage expected = captured.copy(100, 120, 200, 130);
        QCOMPARE(slotPicture(form.controlsForTests().cropImage).size(), QSize(200, 130));
        QVERIFY(samePixels(slotPicture(form.controlsForTests().cropImage), expected));
        QVERIFY(samePixels(offered, expected));
        QVERIFY(form.controlsForTests().selectionCopy->focusRects().isEmpty());
        QCOMPARE(fakes->messages.confirmations.first(), QStringLiteral("You chose cancel. Nothing was done. "));
        QVERIFY(fakes->messages.informations.isEmpty());

        // Back to the normal layout, where the window stood before.
        QTRY_VERIFY(!form.isFullScreen());
        // Under a window manager the frame comes back a little later; the outer size
        // counts it once it is there.
        QTest::qWait(500);
        QCOMPARE(form.frameGeometry().size(), QSize(622, 465));
        QCOMPARE(bool(form.windowFlags() & Qt::FramelessWindowHint), false);
        QVERIFY(form.controlsForTests().pictureScroller->isVisible());
        QVERIFY(!form.controlsForTests().selectionCopy->isVisible());
        QCOMPARE(form.cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(form.frameGeometry().topLeft(), normalPlace);
    }

    // Area mode again at once after a crop and its confirmation: the surface covers the
    // screen, not the window that is still settling back to its normal size.
    void areaModeRightAfterACropCoversTheScreen()
    {
        const QRect primary = screen->server().primaryRect();
        const QPoint at = primary.topLeft();
        const QImage root = makePattern(rootSize(), 31);
        const QImage captured = root.copy(primary);
        setRootPicture(root);
        MainWindow form(*platform);
        CropOptionsDialog &cropOptions = *form.cropOptionsDialog;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QRect logical = QGuiApplication::primaryScreen()->geometry();

        auto dragAndTakeCrop = [&](QPoint from, QPoint to, QImage &offered) {
            xdotool({"mousemove", QString::number(at.x() + from.x()), QString::number(at.y() + from.y())});
            // The press is the user's once the surface is really under the pointer: a
            // window manager maps the full-screen window back in its own time.
            QTRY_VERIFY_WITH_TIMEOUT(form.controlsForTests().selectionCopy->underMouse(), 10000);
            xdotool({"mousedown", "1"});
            xdotool({"mousemove", QString::number(at.x() + to.x()), QString::number(at.y() + to.y())});
            QTRY_COMPARE(form.controlsForTests().selectionCopy->focusRects(), QList<QRect>{QRect(from, to - QPoint(1, 1))});
            bool seen = false;
            whenShown(&cropOptions, [&] {
                seen = true;
                offered = slotPicture(cropOptions.controlsForTests().cropPreview);
                cropOptions.controlsForTests().okButton->click(); // "Cancel and Return", then the confirmation box
            });
            xdotool({"mouseup", "1"});
            QTRY_VERIFY_WITH_TIMEOUT(seen, 10000);
        };

        for (int round = 0; round < 3; ++round) {
            form.controlsForTests().areaButton->click();
            QTRY_COMPARE(form.frameGeometry(), logical);
            QTRY_COMPARE(form.controlsForTests().selectionCopy->mapToGlobal(QPoint(0, 0)), logical.topLeft());
            QTest::qWait(200);
            const QPoint from(100 + 10 * round, 120), to(300, 250 - 20 * round);
            QImage offered;
            dragAndTakeCrop(from, to, offered);
            if (QTest::currentTestFailed())
                return;
            QCOMPARE(fakes->messages.confirmations.size(), round + 1);
            QVERIFY(samePixels(offered, captured.copy(QRect(from, to - QPoint(1, 1)))));
            QVERIFY(samePixels(slotPicture(form.controlsForTests().cropImage), captured.copy(QRect(from, to - QPoint(1, 1)))));
        }
        QVERIFY(fakes->messages.informations.isEmpty());
    }

    void cleanup()
    {
        platform.reset();
        fakes.reset();
        screen.reset();
    }
};

QTEST_MAIN(AreaDragX11)
#include "AreaDragX11.moc"
