// The main window against its layout table: places, captions, fonts, colours, hints and
// tab order; its size and place on the screen; how it ends.
#include "app/window/MainWindow.h"
#include "core/PixelsImage.h"
#include "crop/CropOptionsDialog.h"
#include "support/FakePlatform.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QSignalSpy>
#include <QTest>

namespace {

// Checks that the finished main window agrees with tables of expected values, then how it opens,
// scrolls, builds its dialogs, survives a failed capture and closes. Each test builds its own
// MainWindow on a fake platform, whose screen object supplies the picture and can be told to fail.
// The constructor already takes a capture, so a test sets up the fake screen before building the
// window when the start-up capture matters, and afterwards when a later one does. The fake
// platform is a member of the test class and outlives each test, so recorded errors and a changed
// screen size carry over to the tests that follow.
struct Row {
    const char *name;
    const char *parent;
    QRect place;
    const char *caption;
    const char *hint;
    const char *family;
    int pixels;
    bool bold;
    QRgb color;
};

const QRgb black = qRgb(0, 0, 0);

// Places are x, y, width and height relative to the parent, not to the window: captureButton at
// (16, 20) inside captureGroup at (415, 3) lies at (431, 23) in clientArea. Names and parents are
// object names, so renaming a control means changing its row, the parent entry of its children and
// kTabOrder.
const Row kMainWindow[] = {
    {"pictureScroller", "clientArea", {1, 1, 380, 333}, "", "", "System", 13, true, qRgb(255, 0, 0)},
    {"captureNote", "clientArea", {8, 347, 393, 86},
     "The entire screen picture is already captured for you! You can view the rest of the screen "
     "by sliding the scroll bars alongside the picture above.  You can also capture and work with "
     "a different background screen by simply clicking the top button!", "", "MS Sans Serif", 13, true, black},
    {"captureGroup", "clientArea", {415, 3, 185, 93}, "Capture or Crop", "", "System", 13, true, black},
    {"captureButton", "captureGroup", {16, 20, 161, 17}, "Capture New Screen", "Capture the screen behind this window", "MS Sans Serif", 11, true, black},
    {"areaButton", "captureGroup", {16, 43, 161, 17}, "Capture An Area", "Capture an area of the image", "MS Sans Serif", 11, true, black},
    {"menusButton", "captureGroup", {16, 67, 161, 17}, "Capture Pulldown Menus", "Allows capturing \"pull down\" menus on applications", "MS Sans Serif", 11, true, black},
    {"saveGroup", "clientArea", {415, 101, 185, 82}, "Save Entire Image", "", "System", 13, true, black},
    {"jpegButton", "saveGroup", {15, 24, 161, 17}, "Save As Jpeg", "Save the image as a jpeg format", "MS Sans Serif", 11, true, black},
    {"bitmapButton", "saveGroup", {15, 56, 161, 17}, "Save As Bitmap", "Save the image as a bitmap format", "MS Sans Serif", 11, true, black},
    {"otherGroup", "clientArea", {415, 195, 185, 82}, "Other Options", "", "System", 13, true, black},
    {"editorButton", "otherGroup", {15, 24, 161, 17}, "Pass To Paintbrush", "Pass the image into PC Paintbrush for modifying or printing", "MS Sans Serif", 11, true, black},
    {"printButton", "otherGroup", {15, 56, 161, 17}, "Print", "Print the image showing in the box", "MS Sans Serif", 11, true, black},
    {"programGroup", "clientArea", {415, 285, 185, 146}, "", "", "System", 13, true, black},
    {"moreSoftwareButton", "programGroup", {23, 46, 146, 18}, "More Software", "Automatically download more software programs", "MS Sans Serif", 11, true, black},
    {"readMeButton", "programGroup", {23, 71, 146, 18}, "Read Me", "Advantages of Glimmora", "MS Sans Serif", 11, true, black},
    {"aboutButton", "programGroup", {23, 96, 146, 18}, "About", "", "MS Sans Serif", 11, true, black},
    {"exitButton", "programGroup", {23, 121, 146, 18}, "Exit", "", "MS Sans Serif", 11, true, black},
};

// Follows the focus chain, not the order of kMainWindow: the lower right group comes first, and
// inside it Exit precedes About.
const char *const kTabOrder[] = {"readMeButton", "exitButton", "aboutButton", "moreSoftwareButton", "captureButton", "areaButton",
                                 "menusButton", "jpegButton", "bitmapButton", "editorButton", "printButton"};

// Tries each class that carries a caption in turn. Other widgets, such as the scroll area, fall
// through to a null string, which compares equal to the empty caption in the table.
QString captionOf(QWidget *w)
{
    if (auto *b = qobject_cast<QPushButton *>(w))
        return b->text();
    if (auto *g = qobject_cast<QGroupBox *>(w))
        return g->title();
    if (auto *l = qobject_cast<QLabel *>(w))
        return l->text();
    return {};
}

} // namespace

class LayoutTest : public QObject {
    Q_OBJECT
    FakePlatform fakes;

private slots:
    // Renews only the picture. The screen size set by paneScrollsTheWholeCapture and the messages
    // already recorded stay as they are.
    void init() { fakes.screen.picture = QImage(64, 48, QImage::Format_RGB32); }

    void controlsMatchTheTable()
    {
        // The window is not shown in this test, so places, fonts and colours must be right as soon
        // as the constructor returns.
        MainWindow form(fakes.platform);
        for (const Row &row : kMainWindow) {
            auto *w = form.findChild<QWidget *>(QString::fromLatin1(row.name));
            // Stops the test with the missing name before the null pointer is used below.
            QVERIFY2(w, row.name);
            QCOMPARE(w->parentWidget()->objectName(), QString::fromLatin1(row.parent));
            QCOMPARE(w->geometry(), row.place);
            QCOMPARE(captionOf(w), QString::fromLatin1(row.caption));
            QCOMPARE(w->toolTip(), QString::fromLatin1(row.hint));
            // QFont::family() gives the family asked for, not the one the system substitutes, so
            // the test does not need these fonts installed.
            QCOMPARE(w->font().family(), QString::fromLatin1(row.family));
            // pixelSize() is -1 for a font set in points, so a size that depends on the screen's
            // resolution fails here.
            QCOMPARE(w->font().pixelSize(), row.pixels);
            QCOMPARE(w->font().bold(), row.bold);
            // Qt draws button text with ButtonText and labels, titles and the like with
            // WindowText, so the colour has to be read from the matching role.
            const QPalette::ColorRole role = qobject_cast<QPushButton *>(w) ? QPalette::ButtonText
                                                                             : QPalette::WindowText;
            QCOMPARE(w->palette().color(role).rgb(), row.color);
        }
        QCOMPARE(form.controlsForTests().pictureView->toolTip(), QStringLiteral("You can use the scroll bars to slide the screen"));
        QCOMPARE(form.windowTitle(), QStringLiteral("Glimmora (capture and work with screen images)"));
        QCOMPARE(form.palette().color(QPalette::Window).rgb(), qRgb(128, 128, 128));
        // isVisible() would be false for any child of a window not yet shown; isHidden() tells
        // that these were hidden explicitly.
        QVERIFY(form.controlsForTests().selectionCopy->isHidden() && form.controlsForTests().cropImage->isHidden());
        QVERIFY(!form.controlsForTests().delayTimer->isActive());
        QCOMPARE(form.controlsForTests().delayTimer->interval(), 1000);
    }

    void tabOrderStartsOnReadMe()
    {
        MainWindow form(fakes.platform);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // QApplication::focusWidget() is null until one of the program's windows is active, so the
        // test waits for activation before it reads the focus.
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QCOMPARE(QApplication::focusWidget(), form.controlsForTests().readMeButton);
        // Checks the focus first and presses Tab afterwards, so the eleventh press leaves the last
        // button and has to wrap round to the first.
        for (const char *name : kTabOrder) {
            QCOMPARE(QApplication::focusWidget()->objectName(), QString::fromLatin1(name));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(QApplication::focusWidget(), form.controlsForTests().readMeButton); // round again; the pane takes no focus
    }

    void outerSizeAndCentredPlace()
    {
        MainWindow form(fakes.platform);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The size includes the window manager's frame, which may arrive after the window is
        // exposed, hence the retrying comparison.
        QTRY_COMPARE(form.frameGeometry().size(), QSize(622, 465));
        // The full screen geometry is used, not the area left over by panels. On a 1280 by 1024
        // screen the corner is (329, 279); the odd 559 is halved downwards.
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QTRY_COMPARE(form.frameGeometry().topLeft(),
                     QPoint((screen.width() - 622) / 2, (screen.height() - 465) / 2));
    }

    void paneScrollsTheWholeCapture()
    {
        // Both values must be set before the window is built, because its constructor takes the
        // capture shown in the pane.
        fakes.screen.screenSize = QSize(1280, 1024);
        fakes.screen.picture = QImage(1280, 1024, QImage::Format_RGB32);
        fakes.screen.picture.fill(Qt::blue);
        MainWindow form(fakes.platform);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.controlsForTests().pictureView->size(), QSize(1280, 1024));
        // The scroller is only 380 by 333, so a view of the full capture size must leave a range
        // to scroll in both directions.
        QVERIFY(form.controlsForTests().pictureScroller->horizontalScrollBar()->maximum() > 0);
        QVERIFY(form.controlsForTests().pictureScroller->verticalScrollBar()->maximum() > 0);
    }

    void exitAndTheCloseBoxEndTheProgram()
    {
        for (bool byButton : {true, false}) {
            MainWindow form(fakes.platform);
            // Exactly one signal is expected on either way out, so a button handler that emits
            // closed() in addition to the close event would fail.
            QSignalSpy closed(&form, &MainWindow::closed);
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            if (byButton)
                form.controlsForTests().exitButton->click();
            else
                form.close();
            QCOMPARE(closed.count(), 1);
            QVERIFY(!form.isVisible());
        }
    }

    void theRunLongDialogsAreMadeAtTheirFirstUseAndKeptForTheRun()
    {
        MainWindow form(fakes.platform);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Start-up builds none of them; the main window alone is all the first paint needs.
        QVERIFY(!form.compressionDialog.made());
        QVERIFY(!form.addTextDialog.made());
        QVERIFY(!form.aboutWindow.made());
        QVERIFY(!form.cropOptionsDialog.made());
        // The crop dialog's first use makes the add-text dialog it asks, and both stay.
        CropOptionsDialog *cropOptions = form.cropOptionsDialog.get();
        // made() only reports, while get() builds on first use; checking with get() would create
        // the very dialog being asked about.
        QVERIFY(form.cropOptionsDialog.made() && form.addTextDialog.made());
        // A second get() must return the same object, not a new dialog.
        QCOMPARE(form.cropOptionsDialog.get(), cropOptions);
        QVERIFY(!form.compressionDialog.made());
    }

    void aFailedCaptureReachesTheErrorBoxAndTheWindowComesBack()
    {
        MainWindow form(fakes.platform);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Set only after construction, or the start-up capture would use up the failure instead of
        // the button's capture.
        fakes.screen.failNext = true;
        form.controlsForTests().captureButton->click();
        // Compares the whole list, so a second message for the same failure, or one left by an
        // earlier test, fails too.
        QCOMPARE(fakes.messages.errors, QStringList{QStringLiteral("The screen could not be read.")});
        QVERIFY(form.isVisible());
        QVERIFY(form.controlsForTests().selectionCopy->bitmap()); // the selection copy is still there
    }

    void aFailedStartUpCaptureLeavesAWhiteWorkingImageOfTheScreensSize()
    {
        // The shared platform already holds the error of the previous test, and the exact
        // comparison below needs an empty list to start from.
        FakePlatform fresh;
        fresh.screen.failNext = true;
        MainWindow form(fresh.platform);
        QCOMPARE(fresh.messages.errors, QStringList{QStringLiteral("The screen could not be read.")});
        const Bitmap *image = form.controlsForTests().pictureView->bitmap();
        QVERIFY(image);
        QCOMPARE(image->pixels.size(), fresh.screen.screenSize);
        QCOMPARE(image->depth, fresh.screen.displayDepth);
        // QImage equality also takes the format into account, so the expected image is made in the
        // format of the working image.
        QImage white(fresh.screen.screenSize, imageFormat(image->pixels.format()));
        white.fill(Qt::white);
        QCOMPARE(imageOf(image->pixels), white);
    }
};

// Supplies main() with the QApplication that widgets need and runs the private slots in the order
// they are declared.
QTEST_MAIN(LayoutTest)
#include "layout_test.moc"
