// The keyboard alone, with real keys from the X server's test extension: Enter presses
// the focused button (the default button where none has the focus, also where a desktop's
// theme has Enter press radio buttons), Tab leaves the text
// boxes, Esc closes the information windows, and the add-text dialog takes the typing
// at every opening with Tab landing on each group's checked button.
#include "app/window/MainWindow.h"
#include "crop/CropOptionsDialog.h"
#include "crop/AddTextDialog.h"
#include "info/MoreSoftwareWindow.h"
#include "info/ReadMeWindow.h"
#include "widgets/GlyphButton.h"
#include "output/CompressionDialog.h"
#include "support/MainWindowFixture.h"
#include "support/NamedChild.h"
#include "support/ModalDriver.h"
#include "support/Processes.h"
#include "widgets/Keyboard.h"
#include "widgets/ProgramStyle.h"

#include <QButtonGroup>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>

namespace {

// The window takes the keyboard, with the pointer resting on it: without a window
// manager the X server gives the keys to the window under the pointer.
bool takeKeyboard(QWidget *window)
{
    const QPoint middle = window->frameGeometry().center();
    QProcess p;
    p.start(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(middle.x()),
                                        QString::number(middle.y())});
    p.waitForFinished(10000);
    window->activateWindow();
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }, 5000);
}

void key(const char *name) { xdotool({QStringLiteral("key"), QString::fromLatin1(name)}); }

} // namespace

class KeyboardTest : public QObject {
    Q_OBJECT
    std::unique_ptr<MainWindowFixture> world;
    MainWindow *form = nullptr;

private slots:
    void initTestCase()
    {
        useProgramStyle();
        useProgramKeyboard();
    }

    void init()
    {
        world = std::make_unique<MainWindowFixture>(QImage(QSize(64, 48), QImage::Format_RGB32));
        form = world->form.get();
        form->show();
        QVERIFY(takeKeyboard(form));
    }

    void cleanup() { world.reset(); }

    void enterPressesTheMainWindowsFocusedButton()
    {
        QSignalSpy closed(form, &MainWindow::closed);
        form->controlsForTests().exitButton->setFocus();
        key("Return");
        QTRY_COMPARE(closed.count(), 1);
    }

    // Enter on the focused button of each dialog; where no button has the focus, the
    // default one.
    void enterPressesTheFocusedButtonElseTheDefault()
    {
        bool readMe = false;
        whenModal<ReadMeWindow>([&](ReadMeWindow *d) {
            QVERIFY(takeKeyboard(d));
            d->controlsForTests().exitButton->setFocus();
            key("Return");

            QTRY_VERIFY(!d->isVisible());
            readMe = true;
        });
        form->controlsForTests().readMeButton->click();
        QVERIFY(readMe);

        bool options = false;
        whenModal<CropOptionsDialog>([&](CropOptionsDialog *d) {
            QVERIFY(takeKeyboard(d));
            d->controlsForTests().okButton->setFocus();
            key("KP_Enter");
            QTRY_VERIFY(!d->isVisible());
            options = true;
        });
        form->cropOptionsDialog->exec();
        QVERIFY(options);

        // The text box has the focus: Enter is OK's. With Cancel focused, Enter is Cancel's.
        AddTextDialog &text = *form->addTextDialog;
        for (const bool onCancel : {false, true}) {
            bool done = false;
            whenModal<AddTextDialog>([&](AddTextDialog *d) {
                QVERIFY(takeKeyboard(d));
                xdotool({QStringLiteral("type"), QStringLiteral("abc")});
                QTRY_COMPARE(d->controlsForTests().textEdit->text(), QStringLiteral("abc"));
                if (onCancel)
                    d->controlsForTests().cancelButton->setFocus();
                key("Return");
                QTRY_VERIFY(!d->isVisible());
                done = true;
            });
            const TextChoice choice = text.ask();
            QVERIFY(done);
            QCOMPARE(text.result(), int(onCancel ? ModalResult::Cancel : ModalResult::OK));
            QCOMPARE(choice.text, onCancel ? QString() : QStringLiteral("abc"));
            text.controlsForTests().textEdit->clear();
        }

        // The compression level has the focus: Enter is OK's.
        bool compression = false;
        whenModal<CompressionDialog>([&](CompressionDialog *d) {
            QVERIFY(takeKeyboard(d));
            QCOMPARE(QApplication::focusWidget(), d->controlsForTests().qualityLevels->button(75));
            key("Return");
            QTRY_VERIFY(!d->isVisible());
            compression = true;
        });
        QCOMPARE(form->compressionDialog->askQuality(), 75);
        QVERIFY(compression);

        // A choice of the add-text dialog has the focus, moved there by the arrows: Enter
        // is OK's, and takes the choice as it was made.
        bool onChoice = false;
        whenModal<AddTextDialog>([&](AddTextDialog *d) {
            QVERIFY(takeKeyboard(d));
            xdotool({QStringLiteral("type"), QStringLiteral("abc")});
            QTRY_COMPARE(d->controlsForTests().textEdit->text(), QStringLiteral("abc"));
            xdotool({QStringLiteral("key"), QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Down")});
            QTRY_COMPARE(QApplication::focusWidget(), namedChild<QRadioButton>(*d, "middlePlace"));
            key("Return");
            QTRY_VERIFY(!d->isVisible());
            onChoice = true;
        });
        const TextChoice choice = text.ask();
        QVERIFY(onChoice);
        QCOMPARE(text.result(), int(ModalResult::OK));
        QCOMPARE(choice.text, QStringLiteral("abc"));
        QCOMPARE(choice.place, TextPlace::Middle);
    }

    // Tab and Shift+Tab move the focus out of a text box and back, typing nothing; Esc
    // closes the window.
    void tabLeavesTheTextBoxesAndEscCloses()
    {
        bool readMe = false;
        whenModal<ReadMeWindow>([&](ReadMeWindow *d) {
            QVERIFY(takeKeyboard(d));
            const QString text = d->controlsForTests().readMeText->toPlainText();
            QTRY_COMPARE(QApplication::focusWidget(), d->controlsForTests().readMeText);
            key("Tab");
            QTRY_COMPARE(QApplication::focusWidget(), d->controlsForTests().exitButton);
            key("shift+Tab");
            QTRY_COMPARE(QApplication::focusWidget(), d->controlsForTests().readMeText);
            QCOMPARE(d->controlsForTests().readMeText->toPlainText(), text);
            key("Escape");
            QTRY_VERIFY(!d->isVisible());
            readMe = true;
        });
        form->controlsForTests().readMeButton->click();
        QVERIFY(readMe);

        bool catalogue = false;
        whenModal<MoreSoftwareWindow>([&](MoreSoftwareWindow *d) {
            QVERIFY(takeKeyboard(d));
            auto *description = d->findChild<QPlainTextEdit *>(QStringLiteral("homeBudgetText"));
            QVERIFY(description);
            const QString text = description->toPlainText();
            description->setFocus();
            key("Tab");
            QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(d->controlsForTests().downloadButtons[0]));
            key("shift+Tab");
            QTRY_COMPARE(QApplication::focusWidget(), description);
            key("shift+Tab");
            QTRY_VERIFY(QApplication::focusWidget() != description);
            QCOMPARE(description->toPlainText(), text);
            key("Escape");
            QTRY_VERIFY(!d->isVisible());
            catalogue = true;
        });
        form->controlsForTests().moreSoftwareButton->click();
        QVERIFY(catalogue);
    }

    // Whatever had the focus when the dialog closed, it opens with the focus in the text
    // box, and Tab goes through the checked button of each group.
    void addTextOpensOnTheTextBoxAndTabsToCheckedButtons()
    {
        AddTextDialog &text = *form->addTextDialog;
        const QList<QWidget *> tabs = {text.controlsForTests().textEdit, namedChild<QRadioButton>(text, "leftStart"), namedChild<QRadioButton>(text, "topPlace"), namedChild<QRadioButton>(text, "mediumSize"), namedChild<QRadioButton>(text, "blackColor"),
                                       text.controlsForTests().cancelButton};
        for (int use = 0; use < 2; ++use) {
            bool done = false;
            whenModal<AddTextDialog>([&](AddTextDialog *d) {
                QVERIFY(takeKeyboard(d));
                QCOMPARE(QApplication::focusWidget(), d->controlsForTests().textEdit);
                for (int i = 1; i < tabs.size(); ++i) {
                    key("Tab");
                    QTRY_COMPARE(QApplication::focusWidget(), tabs[i]);
                }
                // Arrows in the colour group move the focus and the check together; the
                // choice is put back by Esc, and the focus left on a button that Esc
                // unchecked.
                xdotool({QStringLiteral("key"), QStringLiteral("shift+Tab"), QStringLiteral("Up"),
                         QStringLiteral("Up")});
                QTRY_VERIFY(!namedChild<QRadioButton>(text, "blackColor")->isChecked());
                QVERIFY(QApplication::focusWidget() != namedChild<QRadioButton>(text, "blackColor"));
                key("Escape");
                QTRY_VERIFY(!d->isVisible());
                done = true;
            });
            text.ask();
            QVERIFY(done);
            QVERIFY(namedChild<QRadioButton>(text, "blackColor")->isChecked());
        }
    }
};

QTEST_MAIN(KeyboardTest)
#include "keyboard_test.moc"
