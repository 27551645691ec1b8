// The Read Me and About windows as the user meets them: texts, places, keys, and which
// of them is new at every use.
#include "core/Colors.h"
#include "app/window/MainWindow.h"
#include "support/MainWindowFixture.h"
#include "support/ModalDriver.h"
#include "info/ReadMeWindow.h"
#include "platform/desktop/WindowManager.h"
#include "info/AboutWindow.h"
#include "info/WindowCheck.h"

#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>

namespace {

// Opens the Read Me and About windows by clicking their buttons on the main window and compares
// texts, geometry, fonts and key handling with fixed expectations. Each test first registers a
// callback with whenModal and then clicks; the callback does the checks while the window is up and
// closes it, which lets the click return. After that the test looks at what remains: the Read Me
// window is destroyed and built anew, while the About window is only hidden and keeps its
// position.
const QStringList kReadMe = {
    "",
    "This powerful software will capture or print any screen image, whether you are on",
    "your desktop, or on the internet.  You can also save the screen image in",
    "a graphic format, including the popular \"jpeg\" format.  You can even",
    "save part of the image by simply drawing a rectangle around the image you",
    "would like to save or print.  Other neat features include printing the",
    "screen image, saving images in a graphic format, converting any screen",
    "image/picture into jpeg pictures, embedding text messages directly into saved",
    "images, and passing the images into PC Paintbrush so you can modify, edit, or",
    "change the screen image.  You can also change the jpeg compression level if",
    "you choose.  You may want to choose the default which is already chosen, but",
    "you can alter the compression level to make the saved image smaller or larger",
    "in size.  If the screen item contains text, you may want to use a lower",
    "compression level, as text needs to have a higher quality to make it more",
    "readable in the picture.",
    "",
    "*** This new version of Glimmora allows you to capture \"pull down\"",
    "menus if necessary. Since \"pull down\" menus disappear whenever you click",
    "a different button, the new \"Capture pull down menus\" button will pause for",
    "several seconds before capturing the screen.  This allows you to quickly",
    "click and show any pull down menus before the screen capture happens!",
};

// Splitting keeps empty lines, so the blank first entry of kReadMe stands for a newline at the
// start of the memo, and an extra newline at the end would show up as one more entry.
QStringList memoLines(const QPlainTextEdit *memo) { return memo->toPlainText().split(QLatin1Char('\n')); }

} // namespace

// QObject has to stay the first base, as moc requires. Qt Test runs init before and cleanup after
// each private slot that is a test, so no test depends on a window another one left behind.
class ReadMeAboutTest : public QObject, ShownMainWindow {
    Q_OBJECT

private slots:
    // Only the size and format of this picture are set; its pixels are uninitialised, and no check
    // in these tests depends on them.
    void init() { showMainWindow(QImage(QSize(64, 48), QImage::Format_RGB32)); }

    void cleanup()
    {
        world.reset();
    }

    void readMeMatchesItsLayout()
    {
        // A QPointer turns null when its object is deleted, so it can be asked about the window
        // after the click without touching freed memory.
        QPointer<ReadMeWindow> seen;
        bool opened = false;
        // This must come before the click on the button, because that click does not return until
        // the window is closed.
        whenModal([&](QWidget *w) {
            auto *d = qobject_cast<ReadMeWindow *>(w);
            QVERIFY(d);
            seen = d;
            QCOMPARE(d->parentWidget(), form);
            QCOMPARE(d->windowTitle(), QStringLiteral("Advantages of Glimmora"));
            // A window manager adds its frame a moment after the window appears.
            QTRY_COMPARE(d->frameGeometry(), QRect(26, 10, 536, 432));
            QCOMPARE(d->palette().color(QPalette::Window), toQColor(clGray));
            QCOMPARE(d->controlsForTests().readMeText->geometry(), QRect(9, 12, 504, 341));
            QCOMPARE(d->controlsForTests().readMeText->palette().color(QPalette::Base), toQColor(clSilver));
            QCOMPARE(d->controlsForTests().readMeText->font().pixelSize(), 13);
            QCOMPARE(d->controlsForTests().readMeText->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
            // The text can be edited, which the next test relies on when it types into it.
            QVERIFY(!d->controlsForTests().readMeText->isReadOnly());
            QCOMPARE(memoLines(d->controlsForTests().readMeText), kReadMe);
            QCOMPARE(d->controlsForTests().exitButton->text(), QStringLiteral("Exit"));
            QCOMPARE(d->controlsForTests().exitButton->geometry(), QRect(439, 372, 75, 25));
            // Set before the click that closes the window. A failing QVERIFY or QCOMPARE leaves
            // only the callback, so the flag stays false when a check fails or the callback never
            // runs.
            opened = true;
            d->controlsForTests().exitButton->click();
        });
        form->controlsForTests().readMeButton->click();
        QVERIFY(opened);
        QVERIFY(seen.isNull()); // destroyed once closed
        QVERIFY(form->findChildren<ReadMeWindow *>().isEmpty());
    }

    void readMeOpensInItsDesignedStateEveryTime()
    {
        // The second pass is the real check: it must find the original text and place although the
        // first pass typed into the memo and moved the window.
        for (int use = 0; use < 2; ++use) {
            bool checked = false;
            whenModal([&](QWidget *w) {
                auto *d = qobject_cast<ReadMeWindow *>(w);
                QVERIFY(d);
                QCOMPARE(memoLines(d->controlsForTests().readMeText), kReadMe);
                QTRY_COMPARE(d->frameGeometry().topLeft(), QPoint(26, 10));
                checked = true;
                // What the user does here is lost with the window.
                d->controlsForTests().readMeText->moveCursor(QTextCursor::End);
                QTest::keyClicks(d->controlsForTests().readMeText, QStringLiteral("typed by the user"));
                // Makes sure the typing arrived; otherwise the second pass would find the original
                // text without proving anything.
                QVERIFY(d->controlsForTests().readMeText->toPlainText().endsWith(QStringLiteral("typed by the user")));
                d->move(300, 200);
                // Esc closes it, as Exit and its close box do.
                pressKey(d, Qt::Key_Escape);
                // The window is hidden by now but still exists inside the callback; its
                // destruction is checked once the click has returned.
                QVERIFY(!d->isVisible());
            });
            form->controlsForTests().readMeButton->click();
            QVERIFY(checked);
            QVERIFY(form->findChildren<ReadMeWindow *>().isEmpty());
        }
    }

    void aboutMatchesItsLayout()
    {
        bool checked = false;
        whenModal([&](QWidget *w) {
            // The modal window has to be the very object the main window holds, not a second
            // instance.
            QCOMPARE(w, form->aboutWindow.get());
            AboutWindow *d = form->aboutWindow.get();
            QCOMPARE(d->windowTitle(), QStringLiteral("Glimmora "));
            // A dialog's frame with the close box only, around the designed client area.
            QVERIFY(!(d->windowFlags() & Qt::FramelessWindowHint));
            QVERIFY(d->windowFlags() & Qt::WindowCloseButtonHint);
            QVERIFY(!(d->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
            // size() leaves the frame out, so this holds with or without a window manager, unlike
            // a comparison of frameGeometry().
            QCOMPARE(d->size(), QSize(514, 336));
            // The frame, where a window manager draws one, is centred with the client area.
            const QPoint centre = d->screen()->geometry().center();
            // One pixel of slack covers the rounding of centres to whole pixels: an offset of (1,
            // 0) passes, (1, 1) has length 2 and fails. The check is repeated for a while because
            // the frame may arrive late.
            QTRY_VERIFY((d->frameGeometry().center() - centre).manhattanLength() <= 1);
            QCOMPARE(d->font().pixelSize(), 11);
            const AboutWindow::Controls &ui = d->controlsForTests();
            auto *disclaimer = d->findChild<QGroupBox *>(QStringLiteral("disclaimerGroup"));
            const auto label = [d](const char *name) { return d->findChild<QLabel *>(QString::fromLatin1(name)); };
            // Stops here when a name is not found, since the table and the loop below dereference
            // these pointers.
            QVERIFY(disclaimer && label("disclaimerStart") && label("disclaimerMiddle") && label("disclaimerEnd"));
            QCOMPARE(ui.frameGroup->geometry(), QRect(8, 16, 489, 273));
            QVERIFY(ui.frameGroup->title().isEmpty());
            QCOMPARE(disclaimer->parentWidget(), ui.frameGroup);
            QCOMPARE(disclaimer->geometry(), QRect(28, 80, 437, 153));
            QCOMPARE(disclaimer->title(), QStringLiteral("Disclaimer"));
            // Places are relative to the parent given beside them. The expected rectangles of the
            // disclaimer labels overlap: the middle one covers rows 64 to 120, while the last
            // starts at row 104.
            const struct {
                QLabel *label;
                QWidget *parent;
                QRect place;
            } labels[] = {
                {ui.copyrightText, ui.frameGroup, {24, 24, 281, 33}},
                {label("disclaimerStart"), disclaimer, {12, 16, 405, 49}},
                {label("disclaimerMiddle"), disclaimer, {12, 64, 413, 57}},
                {label("disclaimerEnd"), disclaimer, {12, 104, 405, 41}},
            };
            for (const auto &l : labels) {
                QCOMPARE(l.label->parentWidget(), l.parent);
                QCOMPARE(l.label->geometry(), l.place);
                QCOMPARE(l.label->font().pixelSize(), 12);
                // QFontInfo describes the font really in use, so a proportional substitute for a
                // missing font fails here even if a fixed one was requested.
                QCOMPARE(QFontInfo(l.label->font()).fixedPitch(), true);
                QVERIFY(l.label->wordWrap());
            }
            QVERIFY(ui.copyrightText->text().contains(QRegularExpression(QStringLiteral("Copyright .*\\d{4}"))));
            // Wants a number with a point in it, such as 1.0, anywhere in the text, without tying
            // the test to a particular version.
            QVERIFY(ui.copyrightText->text().contains(QRegularExpression(QStringLiteral("\\b\\d+\\.\\d+\\b"))));
            QVERIFY(label("disclaimerStart")->text().contains(QStringLiteral("express or implied")));
            // The sentence runs on in the next label, which begins with "to loss of data", so the
            // break between the two has to stay exactly here.
            QVERIFY(label("disclaimerStart")->text().endsWith(QStringLiteral("damages due")));
            QVERIFY(fits(ui.copyrightText));
            QVERIFY(fits(label("disclaimerStart")));
            QCOMPARE(label("disclaimerMiddle")->text(), QStringLiteral("to loss of data, loss of profits, business interruption, or any other reason.  The sole remedy shall be limited to refund of the purchase price."));
            QCOMPARE(label("disclaimerEnd")->text(), QStringLiteral("By using this software, you are agreeing to these terms.  If these terms are not agreeable, do not use this software."));
            QCOMPARE(ui.returnButton->text(), QStringLiteral("Return"));
            QCOMPARE(ui.returnButton->geometry(), QRect(412, 300, 75, 25));
            checked = true;
            ui.returnButton->click();
        });
        form->controlsForTests().aboutButton->click();
        QVERIFY(checked);
        // The window still exists after closing, so it can be asked directly; the Read Me window
        // would be gone by now.
        QVERIFY(!form->aboutWindow->isVisible());
    }

    void aboutIsTheSameWindowEveryTime()
    {
        // The first use leaves it moved; the second finds it where it was left.
        const QPoint moved(100, 50);
        int uses = 0;
        for (int use = 0; use < 2; ++use) {
            whenModal([&](QWidget *w) {
                QCOMPARE(w, form->aboutWindow.get());
                if (use == 0) {
                    // Moved as a user would, once it stands centred in its frame.
                    AboutWindow *about = form->aboutWindow.get();
                    const QPoint centre = about->screen()->geometry().center();
                    // Where a window manager runs, the frame must also differ from the client
                    // area, which shows that the decoration is in place before the window is
                    // moved.
                    QTRY_VERIFY((about->frameGeometry().center() - centre).manhattanLength() <= 1
                                && (!windowManagerPresent() || about->frameGeometry() != about->geometry()));
                    QTest::qWait(100);
                    // move() and pos() both refer to the top left corner including the frame, so
                    // the second use can compare with the same point whatever the frame's
                    // thickness.
                    about->move(moved);
                    pressKey(form->aboutWindow.get(), Qt::Key_Escape); // no cancel button: nothing happens
                    QVERIFY(form->aboutWindow->isVisible());
                    form->aboutWindow->controlsForTests().returnButton->click();
                } else {
                    QCOMPARE(form->aboutWindow->pos(), moved);
                    pressKey(form->aboutWindow.get(), Qt::Key_Return); // "Return" has the focus
                }
                // Reached only when the checks above passed, so the final count of 2 proves that
                // both uses ran to their end.
                ++uses;
            });
            form->controlsForTests().aboutButton->click();
            QVERIFY(!form->aboutWindow->isVisible());
        }
        QCOMPARE(uses, 2);
    }

};

// Supplies main() with a QApplication and runs the private slots. The moc output is included below
// because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(ReadMeAboutTest)
#include "readme_about_test.moc"
