// The add-text dialog's own handlers, and the choice carried out after the crop options
// dialog has closed.
#include "CropTestSupport.h"
#include "support/NamedChild.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

// Drives the add-text dialog through its real controls and then calls the crop options dialog's
// carry-out step directly. In the add-text tests the function handed to runAddText clicks and
// types, and the chosen text size, colour and checked buttons are read back once the dialog has
// finished. The last test never shows the crop options dialog: it checks a button, calls
// carryOutOption and looks at what the fake services recorded. Dialog choices live on from one run
// to the next, so every test gets its own CropWindows.
class CropDialogsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<CropWindows> w;

private slots:
    // Qt Test calls this before every test and before every data row, so a row never sees the
    // choices of the row before. The picture's pixels are left uninitialised by this constructor,
    // so no test here may depend on them.
    void init() { w = std::make_unique<CropWindows>(QImage(64, 48, QImage::Format_RGB32)); }
    // Destroys the windows before the next init() builds new ones, so two sets never exist at
    // once.
    void cleanup() { w.reset(); }

    void addTextStartsReadableAtTheTopLeft()
    {
        AddTextDialog &d = *w->addText;
        QVERIFY(d.controlsForTests().textEdit->text().isEmpty());
        // One button is checked in each of the four groups: colour, start, size and place. The
        // names are expected in alphabetical order, not in the order of the window.
        QCOMPARE(checkedIn(&d), (QStringList{"blackColor", "leftStart", "mediumSize", "topPlace"}));
        QCOMPARE(w->addText->textSize(), kMediumTextSize);
        QCOMPARE(w->addText->textColor(), clBlack);
    }

    void okTakesTheCheckedColour_data()
    {
        // Holds the object name of a radio button, which the test looks up at run time, so it must
        // match exactly.
        QTest::addColumn<QString>("button");
        QTest::addColumn<TColor>("color");
        QTest::newRow("red") << "redColor" << clRed;
        QTest::newRow("blue") << "blueColor" << clBlue;
        QTest::newRow("black") << "blackColor" << clBlack;
        QTest::newRow("green") << "greenColor" << clGreen;
        QTest::newRow("navy") << "navyColor" << clNavy;
        QTest::newRow("aqua") << "aquaColor" << clAqua;
    }
    // Two runs are needed because black is already the colour before any choice: with a single run
    // the black row would pass even if OK took nothing over. The red row, for example, first
    // accepts aqua, then accepts red and expects clRed; the aqua row starts from red instead.
    void okTakesTheCheckedColour()
    {
        QFETCH(QString, button);
        QFETCH(TColor, color);
        AddTextDialog &d = *w->addText;
        // Start from a colour other than the one under test.
        runAddText(d, [&d, &button] {
            (button == "aquaColor" ? namedChild<QRadioButton>(d, "redColor") : namedChild<QRadioButton>(d, "aquaColor"))->click();
            d.controlsForTests().okButton->click();
        });
        runAddText(d, [&d, &button] {
            // findChild gives null for an unknown name, and the click would then crash instead of
            // failing the row.
            d.findChild<QRadioButton *>(button)->click();
            d.controlsForTests().okButton->click();
        });
        QCOMPARE(w->addText->textColor(), color);
    }

    void sizesGrowFromSmallToLarge()
    {
        AddTextDialog &d = *w->addText;
        QList<int> sizes;
        // The order of this list matters, since the checks below go by position: 0 is small, 1
        // medium and 2 large.
        for (QRadioButton *b : {namedChild<QRadioButton>(d, "smallSize"), namedChild<QRadioButton>(d, "mediumSize"), namedChild<QRadioButton>(d, "largeSize")}) {
            // Each size is accepted with OK in a run of its own before textSize() is read, as the
            // size under test is the one OK took.
            runAddText(d, [&d, b] {
                b->click();
                d.controlsForTests().okButton->click();
            });
            sizes << w->addText->textSize();
        }
        // With the smallest size above zero, the two comparisons that follow make the other two
        // positive as well.
        QVERIFY(sizes[0] > 0);
        QVERIFY(sizes[0] < sizes[1]);
        QVERIFY(sizes[1] < sizes[2]);
    }

    // Changes all four groups away from their starting buttons, so a group that failed to keep its
    // choice would show up as its old name in the list at the end.
    void okKeepsTextAndChoicesForTheNextUse()
    {
        AddTextDialog &d = *w->addText;
        runAddText(d, [&d] {
            QTest::keyClicks(d.controlsForTests().textEdit, QStringLiteral("Holiday 2026"));
            namedChild<QRadioButton>(d, "halfStart")->click();
            namedChild<QRadioButton>(d, "bottomPlace")->click();
            namedChild<QRadioButton>(d, "largeSize")->click();
            namedChild<QRadioButton>(d, "navyColor")->click();
            // The line edit leaves Return to the dialog, which presses its default button. This
            // covers accepting by keyboard, where the other tests click OK.
            QTest::keyClick(d.controlsForTests().textEdit, Qt::Key_Return); // Enter presses OK
        });
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(d.controlsForTests().textEdit->text(), QStringLiteral("Holiday 2026"));
        QCOMPARE(w->addText->textSize(), kLargeTextSize);
        QCOMPARE(w->addText->textColor(), clNavy);
        QCOMPARE(checkedIn(&d), (QStringList{"bottomPlace", "halfStart", "largeSize", "navyColor"}));
    }

    // The rows differ only in how the dialog is left; all three ways must end in the same state.
    void cancelEmptiesTheTextAndGoesBackToTheLastChoices_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel button") << "button";
        QTest::newRow("Esc") << "escape";
        QTest::newRow("close box") << "close";
    }
    // The first run accepts "kept", quarterStart and red, leaving size and place at medium and
    // top. The second run changes all four groups and cancels. The buttons must return to the
    // accepted set, not to the starting one: quarterStart and red rather than leftStart and black.
    // The text is treated differently, for it ends up empty instead of going back to "kept".
    void cancelEmptiesTheTextAndGoesBackToTheLastChoices()
    {
        QFETCH(QString, how);
        AddTextDialog &d = *w->addText;
        runAddText(d, [&d] {
            d.controlsForTests().textEdit->setText(QStringLiteral("kept"));
            namedChild<QRadioButton>(d, "quarterStart")->click();
            namedChild<QRadioButton>(d, "redColor")->click();
            d.controlsForTests().okButton->click();
        });
        runAddText(d, [&d, &how] {
            // Shows that reopening keeps the accepted text, so the empty field found later comes
            // from the cancel and not from the opening.
            QCOMPARE(d.controlsForTests().textEdit->text(), QStringLiteral("kept"));
            d.controlsForTests().textEdit->setText(QStringLiteral("changed my mind"));
            namedChild<QRadioButton>(d, "threeQuartersStart")->click();
            namedChild<QRadioButton>(d, "middlePlace")->click();
            namedChild<QRadioButton>(d, "smallSize")->click();
            namedChild<QRadioButton>(d, "greenColor")->click();
            if (how == "button")
                d.controlsForTests().cancelButton->click();
            else if (how == "escape")
                QTest::keyClick(&d, Qt::Key_Escape);
            else
                d.close();
        });
        QVERIFY(!d.isVisible());
        QVERIFY(d.controlsForTests().textEdit->text().isEmpty());
        QCOMPARE(w->addText->textColor(), clRed);
        QCOMPARE(w->addText->textSize(), kMediumTextSize);
        QCOMPARE(checkedIn(&d), (QStringList{"mediumSize", "quarterStart", "redColor", "topPlace"}));
    }

    void textIsLimitedTo75Characters()
    {
        AddTextDialog &d = *w->addText;
        runAddText(d, [&d] {
            // Types 80 characters one key at a time; the field takes the first 75 and ignores the
            // last five.
            QTest::keyClicks(d.controlsForTests().textEdit, QString(80, QLatin1Char('x')));
            d.controlsForTests().okButton->click();
        });
        QCOMPARE(d.controlsForTests().textEdit->text(), QString(75, QLatin1Char('x')));
    }

    // The outcome column also serves as the expected file extension in the jpeg and bitmap rows,
    // so "jpg" and "bmp" must be spelt as the save dialog gets them.
    void doCropOptionFollowsTheFirstCheckedButton_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<bool>("editorThere");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("cancel") << "cancelOption" << true << "confirmation";
        QTest::newRow("jpeg") << "jpegOption" << true << "jpg";
        QTest::newRow("bitmap") << "bitmapOption" << true << "bmp";
        QTest::newRow("editor") << "editorOption" << true << "editor";
        QTest::newRow("editor missing") << "editorOption" << false << "not found";
    }
    // Every row checks all the recorded effects, including those that must not happen. The jpeg
    // row, for example, expects one level question and one save dialog, but no message, no program
    // start and no temporary file.
    void doCropOptionFollowsTheFirstCheckedButton()
    {
        QFETCH(QString, option);
        QFETCH(bool, editorThere);
        QFETCH(QString, outcome);
        QTemporaryDir dir;
        const QString previous = QDir::currentPath();
        // The editor option writes its temporary picture under a relative name, so the test works
        // inside a directory that is removed afterwards.
        QVERIFY(QDir::setCurrent(dir.path()));
        // The fake treats only listed paths as present; leaving the path out gives the "not found"
        // row.
        if (editorThere)
            w->fakes.programs.existing << w->form->editorPath;
        w->cropOptions->findChild<QRadioButton *>(option)->setChecked(true);
        w->form->controlsForTests().cropImage->assign(makeBitmap(3, 2, 24));
        bool askedLevel = false;
        // Runs only if the level dialog appears, so askedLevel stays false for the options that
        // don't ask.
        whenShown(w->compressionDialog, [&] {
            askedLevel = true;
            w->compressionDialog->controlsForTests().okButton->click();
        });
        w->cropOptions->carryOutOption(w->form->controlsForTests().cropImage->graphic(), w->form->editorPath);
        // Must be looked up before the directory is changed back, because the name is relative.
        const bool wroteTemp = QFileInfo::exists(QStringLiteral("tempbitm.bmp"));
        // Restored before the first comparison: a failing QCOMPARE returns at once and would leave
        // the whole process in a directory about to be deleted.
        QDir::setCurrent(previous);

        const auto &messages = w->fakes.messages;
        QCOMPARE(messages.confirmations,
                 outcome == "confirmation" ? QStringList{"You chose cancel. Nothing was done. "} : QStringList{});
        QCOMPARE(messages.informations,
                 outcome == "not found"
                     ? QStringList{"PC Paintbrush was not found in the default windows directory on your system! "
                                   "You cannot edit with PC Paintbrush if it is not in the default directory on "
                                   "your system. "}
                     : QStringList{});
        QCOMPARE(askedLevel, outcome == "jpg");
        const auto &calls = w->fakes.saveDialogs.calls;
        QCOMPARE(int(calls.size()), outcome == "jpg" || outcome == "bmp" ? 1 : 0);
        // front() on an empty list is undefined, and three of the outcomes open no save dialog.
        if (!calls.empty())
            QCOMPARE(calls.front().settings.defaultExtension, outcome);
        QCOMPARE(int(w->fakes.programs.starts.size()), outcome == "editor" ? 1 : 0);
        QCOMPARE(wroteTemp, outcome == "editor");
        QVERIFY(messages.errors.isEmpty());
    }
};

// The moc file is included below because the Q_OBJECT class is defined in this source file and not
// in a header.
QTEST_MAIN(CropDialogsTest)
#include "crop_dialogs_test.moc"
