// Area mode and the cut on fake services: the band, the direction check, what is cut
// and handed to the crop options dialog, and the option kept from crop to crop.
#include "CropTestSupport.h"
#include "crop/AreaSelection.h"
#include "support/RootPicture.h"
#include "support/NamedChild.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTest>

namespace {
// Compared as a whole with the recorded message, so the double blank in the middle and the blank
// at the end count.
const QString kDirectionText = QStringLiteral(
    "Draw your rectangle from the UPPER LEFT to the lower right to capture an area.  Please try again. ");
const QString kCancelText = QStringLiteral("You chose cancel. Nothing was done. ");
// Size of the faked screen. Valid mouse points run from (0, 0) to (319, 239).
const QSize kScreen(320, 240);
} // namespace

// Plays mouse events on the main window's selectionCopy surface and checks what comes out at the
// other end: the band drawn, the messages recorded and the picture offered in the crop options
// dialog. A crop runs from captureArea() through press, moves and release to either the direction
// message or that dialog. The windows, w, come from ShownCropWindows, and QObject has to stay the
// first base for moc. Any dialog a step will open needs its whenShown answer set up before that
// step.
class CropFlowTest : public QObject, ShownCropWindows {
    Q_OBJECT
    QImage screen = makePattern(kScreen, 31);

private slots:
    // The windows start out with the pattern in screen, which the tests then use as the expected
    // source of every cut.
    void init() { showCropWindows(screen); }
    void cleanup() { w.reset(); }

    // Goes into area mode and out again, checking window frame, state, cursor and visible widgets
    // both times, since each of these has to be restored on leaving.
    void areaModeShowsOnlyTheCaptureAtFullScreenSize()
    {
        MainWindow &form = *w->form;
        const MainWindow::Controls &ui = form.controlsForTests();
        ui.areaButton->click();
        QVERIFY(form.windowFlags() & Qt::FramelessWindowHint);
        // Either state will do; the test only asks that the window fills the screen.
        QVERIFY(form.windowState() & (Qt::WindowFullScreen | Qt::WindowMaximized));
        QCOMPARE(form.cursor().shape(), Qt::UpArrowCursor);
        // isHidden() looks at the widget's own hidden flag, so it tells a widget that was hidden
        // itself from one whose parent is merely not showing.
        for (QWidget *hidden : std::initializer_list<QWidget *>{ui.pictureScroller, ui.captureNote, ui.programGroup,
                                                                ui.captureGroup, ui.saveGroup, ui.otherGroup})
            QVERIFY2(hidden->isHidden(), qPrintable(hidden->objectName()));
        QVERIFY(!ui.selectionCopy->isHidden());
        QCOMPARE(ui.selectionCopy->pos(), QPoint(0, 0));
        // The surface has the capture's exact size and sits at the origin, so a mouse position on
        // it is also a pixel position in the capture.
        QCOMPARE(ui.selectionCopy->pixelSize(), kScreen);
        QVERIFY(samePixels(pictureOf(ui.selectionCopy), screen));
        w->fakes.messages.onMessage = [] {};
        // Going from (5, 5) to (1, 1) is up and to the left, which ends in the message and opens
        // no dialog that would need an answer.
        w->drag({5, 5}, {{1, 1}}, {1, 1}); // leave area mode through the direction message
        QCOMPARE(form.cursor().shape(), Qt::ArrowCursor);
        QVERIFY(!(form.windowFlags() & Qt::FramelessWindowHint));
        QVERIFY(!(form.windowState() & (Qt::WindowFullScreen | Qt::WindowMaximized)));
        QVERIFY(ui.selectionCopy->isHidden());
        QVERIFY(!ui.pictureScroller->isHidden() && !ui.otherGroup->isHidden() && !ui.captureNote->isHidden());
    }

    // focusRects() lists the bands now on the surface. Expecting exactly one after each move
    // proves that the previous band was taken away before the next was drawn.
    void bandFollowsThePointerAndIsGoneAfterRelease()
    {
        MainWindow &form = *w->form;
        form.captureArea();
        PictureSlot *surface = form.controlsForTests().selectionCopy;
        sendMouse(surface, QEvent::MouseMove, {30, 30}, Qt::NoButton, Qt::NoButton);
        QVERIFY(surface->focusRects().isEmpty()); // no band before a press
        sendMouse(surface, QEvent::MouseButtonPress, {20, 10}, Qt::LeftButton, Qt::LeftButton);
        sendMouse(surface, QEvent::MouseMove, {60, 40}, Qt::NoButton, Qt::LeftButton);
        // The size is the plain difference of the points: 60 - 20 = 40 wide and 40 - 10 = 30 high.
        QCOMPARE(surface->focusRects(), QList<QRect>{QRect(20, 10, 40, 30)});
        sendMouse(surface, QEvent::MouseMove, {90, 70}, Qt::NoButton, Qt::LeftButton);
        QCOMPARE(surface->focusRects(), QList<QRect>{QRect(20, 10, 70, 60)});
        // Over to the left of the press point and back: drawing and removing pair up.
        sendMouse(surface, QEvent::MouseMove, {5, 70}, Qt::NoButton, Qt::LeftButton);
        // Left of the press point the band is turned round to keep its width positive: x runs from
        // 5 to 20, giving 15, and y from 10 to 70, giving 60.
        QCOMPARE(surface->focusRects(), QList<QRect>{QRect(5, 10, 15, 60)});
        sendMouse(surface, QEvent::MouseMove, {90, 70}, Qt::NoButton, Qt::LeftButton);
        QCOMPARE(surface->focusRects(), QList<QRect>{QRect(20, 10, 70, 60)});
        // Set up before the release, because the release opens the dialog and it has to be closed
        // for the test to go on.
        whenShown(w->cropOptions, [this] { w->cropOptions->close(); });
        sendMouse(surface, QEvent::MouseButtonRelease, {90, 70}, Qt::LeftButton, Qt::NoButton);
        QVERIFY(surface->focusRects().isEmpty());
        QVERIFY(!w->form->selection().dragging);
    }

    // A second button pressed while the first is held starts a new band: the band drawn
    // goes first, and nothing of it is left for the next area mode.
    void aSecondPressStartsAFreshBand()
    {
        MainWindow &form = *w->form;
        form.captureArea();
        PictureSlot *surface = form.controlsForTests().selectionCopy;
        sendMouse(surface, QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton, Qt::LeftButton);
        sendMouse(surface, QEvent::MouseMove, {300, 200}, Qt::NoButton, Qt::LeftButton);
        QCOMPARE(surface->focusRects(), QList<QRect>{QRect(100, 100, 200, 100)});
        sendMouse(surface, QEvent::MouseButtonPress, {300, 200}, Qt::RightButton, Qt::LeftButton | Qt::RightButton);
        // One band of no size at the new press point; the 200 by 100 band from the first press is
        // gone.
        QCOMPARE(surface->focusRects(), QList<QRect>{QRect(300, 200, 0, 0)});
        QImage offered;
        whenShown(w->cropOptions, [this, &offered] {
            offered = pictureOf(w->cropOptions->controlsForTests().cropPreview);
            w->cropOptions->close();
        });
        // The left button is still reported as held, yet this release ends the drag. It falls on
        // the second press point, so the cut is 0 by 0.
        sendMouse(surface, QEvent::MouseButtonRelease, {300, 200}, Qt::RightButton, Qt::LeftButton);
        QVERIFY(surface->focusRects().isEmpty());
        QVERIFY(offered.isNull()); // a crop of no pixels

        form.captureArea();
        QVERIFY(form.controlsForTests().selectionCopy->focusRects().isEmpty());
        // Compares pixels as well, since a leftover band could remain in the picture even with the
        // list empty.
        QVERIFY(samePixels(pictureOf(form.controlsForTests().selectionCopy), screen));
    }

    // lastMove is kept apart from up so that a row can make the two disagree.
    void directionMessageCutsNothing_data()
    {
        QTest::addColumn<QPoint>("down");
        QTest::addColumn<QPoint>("lastMove");
        QTest::addColumn<QPoint>("up");
        QTest::newRow("leftwards") << QPoint(100, 100) << QPoint(60, 150) << QPoint(60, 150);
        QTest::newRow("upwards") << QPoint(100, 100) << QPoint(150, 60) << QPoint(150, 60);
        QTest::newRow("both") << QPoint(100, 100) << QPoint(10, 10) << QPoint(10, 10);
        // The last move decides, not the release point.
        QTest::newRow("released below right") << QPoint(100, 100) << QPoint(90, 90) << QPoint(150, 150);
    }
    // A drag whose last move lies left of or above the press must leave everything as it was: no
    // dialog, an unchanged crop image, and area mode ended. In "released below right" the release
    // at (150, 150) would be a good corner, but the last move to (90, 90) has already decided.
    void directionMessageCutsNothing()
    {
        QFETCH(QPoint, down);
        QFETCH(QPoint, lastMove);
        QFETCH(QPoint, up);
        // Taken before the drag, so that the comparison below shows the crop image was not
        // touched.
        const QImage before = pictureOf(w->form->controlsForTests().cropImage);
        const CropWindows::Offered seen = w->cropWith(down, {lastMove}, up);
        QVERIFY(!seen.shown);
        QCOMPARE(w->fakes.messages.informations, QStringList{kDirectionText});
        QVERIFY(w->fakes.messages.confirmations.isEmpty());
        QCOMPARE(pictureOf(w->form->controlsForTests().cropImage), before);
        QVERIFY(w->form->controlsForTests().selectionCopy->isHidden());
        QVERIFY(!(w->form->windowFlags() & Qt::FramelessWindowHint));
    }

    // The last move only decides whether to cut; the cut itself spans press and release. Its width
    // and height are the differences of the two points, so the right-hand column and bottom row at
    // the far point are left out.
    void cutUsesPressAndReleaseOrdered_data()
    {
        QTest::addColumn<QPoint>("down");
        QTest::addColumn<QList<QPoint>>("moves");
        QTest::addColumn<QPoint>("up");
        QTest::addColumn<QRect>("cut");
        // Gives 30 - 10 = 20 wide and 45 - 20 = 25 high; the earlier move to (40, 50) has no
        // effect.
        QTest::newRow("plain drag") << QPoint(10, 20) << QList<QPoint>{{40, 50}, {30, 45}}
                                    << QPoint(30, 45) << QRect(10, 20, 20, 25);
        QTest::newRow("ten wide") << QPoint(10, 0) << QList<QPoint>{{20, 1}} << QPoint(20, 1)
                                  << QRect(10, 0, 10, 1);
        // The release at (30, 20) gives 20 by 10, where the last move would have given 40 by 30.
        QTest::newRow("released short of the last move")
            << QPoint(10, 10) << QList<QPoint>{{50, 40}} << QPoint(30, 20) << QRect(10, 10, 20, 10);
        // The move to (60, 60) passes the direction check, then the release ends up above and left
        // of the press. The corners are put in order: left 20, top 30, width 50 - 20 = 30, height
        // 50 - 30 = 20.
        QTest::newRow("released above left of the press")
            << QPoint(50, 50) << QList<QPoint>{{60, 60}} << QPoint(20, 30) << QRect(20, 30, 30, 20);
        // Even a drag over the whole surface gives 319 by 239, one less each way than the 320 by
        // 240 screen.
        QTest::newRow("to the far corner") << QPoint(0, 0) << QList<QPoint>{{319, 239}}
                                           << QPoint(319, 239) << QRect(0, 0, 319, 239);
    }
    // The same pixels must reach the dialog and the main window's cropImage. The dialog is left
    // with its cancel option checked, which is why each row also ends with the confirmation text.
    void cutUsesPressAndReleaseOrdered()
    {
        QFETCH(QPoint, down);
        QFETCH(QList<QPoint>, moves);
        QFETCH(QPoint, up);
        QFETCH(QRect, cut);
        const CropWindows::Offered seen = w->cropWith(down, moves, up);
        QVERIFY(seen.shown);
        const QImage expected = screen.copy(cut);
        QVERIFY(samePixels(seen.image1, expected));
        QVERIFY(samePixels(seen.image3, expected));
        QCOMPARE(seen.previewSize, cut.size());
        QVERIFY(samePixels(pictureOf(w->form->controlsForTests().cropImage), expected));
        // The crop must be stored at the depth of the display, whatever the depth of the test
        // picture.
        QCOMPARE(w->form->controlsForTests().cropImage->bitmap()->depth, w->form->controlsForTests().cropImage->displayDepth());
        QCOMPARE(w->fakes.messages.confirmations, QStringList{kCancelText});
        QVERIFY(w->fakes.messages.informations.isEmpty());
    }

    void clickWithoutMovingOffersAnEmptyCrop()
    {
        // A first crop gives the preview its size; the empty one leaves it so.
        w->cropWith({10, 10}, {{50, 40}}, {50, 40});
        // Without a move there is nothing for the direction check to reject, so the dialog opens
        // although the cut is 0 by 0.
        const CropWindows::Offered seen = w->cropWith({70, 80}, {}, {70, 80});
        QVERIFY(seen.shown);
        QVERIFY(seen.image1.isNull());
        // Still the first crop's size: 50 - 10 = 40 by 40 - 10 = 30.
        QCOMPARE(seen.previewSize, QSize(40, 30));
        QVERIFY(w->form->controlsForTests().cropImage->bitmap());
        // The crop image holds a bitmap object with no pixels, which is not the same as holding
        // none.
        QVERIFY(w->form->controlsForTests().cropImage->bitmap()->isEmpty());
        QCOMPARE(w->fakes.messages.confirmations, (QStringList{kCancelText, kCancelText}));
        QVERIFY(w->fakes.messages.informations.isEmpty());
    }

    // Offered::checked is the option found when the dialog opened, before the test's own function
    // runs. A click made in one crop therefore shows up in the checked value of the next: bitmap
    // is chosen in the second crop and reported by the third.
    void optionIsKeptForTheNextCrop()
    {
        CropOptionsDialog &dialog = *w->cropOptions;
        int levelAsked = 0;
        // Each whenShown serves one appearance of the level dialog, so every JPEG crop sets up its
        // own answer.
        auto answerLevel = [this, &levelAsked] {
            whenShown(w->compressionDialog, [this, &levelAsked] {
                ++levelAsked;
                w->compressionDialog->controlsForTests().okButton->click();
            });
        };
        const CropWindows::Offered first = w->cropWith({10, 10}, {{20, 20}}, {20, 20});
        QCOMPARE(first.checked, QStringLiteral("cancelOption"));
        QCOMPARE(w->fakes.messages.confirmations, QStringList{kCancelText});

        const CropWindows::Offered second = w->cropWith({10, 10}, {{20, 20}}, {20, 20}, [&dialog] {
            namedChild<QRadioButton>(dialog, "bitmapOption")->click();
        });
        QCOMPARE(second.checked, QStringLiteral("cancelOption"));
        QCOMPARE(int(w->fakes.saveDialogs.calls.size()), 1);
        const CropWindows::Offered third = w->cropWith({10, 10}, {{20, 20}}, {20, 20}, [&dialog, answerLevel] {
            namedChild<QRadioButton>(dialog, "jpegOption")->click();
            // Has to come before the OK click, which leads on to the level dialog.
            answerLevel();
            dialog.controlsForTests().okButton->click(); // OK closes as the close box does
        });
        QCOMPARE(third.checked, QStringLiteral("bitmapOption"));
        QCOMPARE(levelAsked, 1);
        // Closed by its close box with JPEG checked: the level and the name are still asked.
        const CropWindows::Offered fourth = w->cropWith({10, 10}, {{20, 20}}, {20, 20}, answerLevel);
        QCOMPARE(fourth.checked, QStringLiteral("jpegOption"));
        QCOMPARE(levelAsked, 2);
        // One save dialog for the bitmap crop and one for each of the two JPEG crops.
        QCOMPARE(int(w->fakes.saveDialogs.calls.size()), 3);
        QCOMPARE(w->fakes.saveDialogs.calls.back().settings.defaultExtension, QStringLiteral("jpg"));
        // Only the crop closed with "Cancel and Return" checked ended in the box.
        QCOMPARE(w->fakes.messages.confirmations, QStringList{kCancelText});
    }

    // Follows a text stamp from the add-text dialog to the crop options preview and on to the main
    // window's cropImage, while unmarkedCrop keeps the cut as it was before the text.
    void cropCarriesTheStampBackToTheCropImage()
    {
        CropOptionsDialog &dialog = *w->cropOptions;
        AddTextDialog &text = *w->addText;
        QImage stampedInDialog;
        const CropWindows::Offered seen = w->cropWith({40, 40}, {{200, 120}}, {200, 120}, [&] {
            // The answer is in place before addTextButton is clicked, since that click opens the
            // text dialog. The preview is read only after the click has returned, when the text is
            // in the picture.
            whenShown(&text, [&text] {
                text.controlsForTests().textEdit->setText(QStringLiteral("Hello"));
                text.controlsForTests().okButton->click();
            });
            dialog.controlsForTests().addTextButton->click();
            stampedInDialog = pictureOf(dialog.controlsForTests().cropPreview);
        });
        QVERIFY(seen.shown);
        // The drag from (40, 40) to (200, 120) gives 160 by 80.
        const QImage unmarked = screen.copy(40, 40, 160, 80);
        // Guards the next check, which would also pass if no text had been drawn at all.
        QVERIFY(!samePixels(stampedInDialog, unmarked));
        QVERIFY(samePixels(pictureOf(w->form->controlsForTests().cropImage), stampedInDialog));
        QVERIFY(samePixels(pictureOf(dialog.controlsForTests().unmarkedCrop), unmarked));
    }

    // Changes the fake screen after the capture, then cuts the same 20 by 30 area twice. The first
    // cut must still show the old pattern; only after captureButton is clicked may the new one
    // appear.
    void cropHoldsTheCaptureNotTheLiveScreen()
    {
        w->fakes.screen.picture = makePattern(kScreen, 32); // the screen changes afterwards
        const CropWindows::Offered seen = w->cropWith({5, 6}, {{25, 36}}, {25, 36});
        QVERIFY(samePixels(seen.image1, screen.copy(5, 6, 20, 30)));
        w->form->controlsForTests().captureButton->click(); // a new capture is what the next crop is cut from
        const CropWindows::Offered next = w->cropWith({5, 6}, {{25, 36}}, {25, 36});
        QVERIFY(samePixels(next.image1, makePattern(kScreen, 32).copy(5, 6, 20, 30)));
    }
};

QTEST_MAIN(CropFlowTest)
#include "crop_flow_test.moc"
