// The add-text dialog's own handlers, and the choice carried out after the crop options
// dialog has closed.
#include "CropTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

class CropDialogsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<CropWindows> w;

private slots:
    void init() { w = std::make_unique<CropWindows>(QImage(64, 48, QImage::Format_RGB32)); }
    void cleanup() { w.reset(); }

    void frmtextStartsReadableAtTheTopLeft()
    {
        AddTextDialog &d = *w->addText;
        QVERIFY(d.Edbox1->text().isEmpty());
        QCOMPARE(checkedIn(&d), (QStringList{"radblack", "radleft", "radmedium", "radtop"}));
        QCOMPARE(w->addText->TextSize, kMediumTextSize);
        QCOMPARE(w->addText->TextColor, clBlack);
    }

    void okTakesTheCheckedColour_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<TColor>("color");
        QTest::newRow("red") << "radred" << clRed;
        QTest::newRow("blue") << "radblue" << clBlue;
        QTest::newRow("black") << "radblack" << clBlack;
        QTest::newRow("green") << "radgreen" << clGreen;
        QTest::newRow("navy") << "radnavy" << clNavy;
        QTest::newRow("aqua") << "radaqua" << clAqua;
    }
    void okTakesTheCheckedColour()
    {
        QFETCH(QString, button);
        QFETCH(TColor, color);
        AddTextDialog &d = *w->addText;
        // Start from a colour other than the one under test.
        runFrmtext(d, [&d, &button] {
            (button == "radaqua" ? d.radred : d.radaqua)->click();
            d.BitBtn2->click();
        });
        runFrmtext(d, [&d, &button] {
            d.findChild<QRadioButton *>(button)->click();
            d.BitBtn2->click();
        });
        QCOMPARE(w->addText->TextColor, color);
    }

    void sizesGrowFromSmallToLarge()
    {
        AddTextDialog &d = *w->addText;
        QList<int> sizes;
        for (QRadioButton *b : {d.radsmall, d.radmedium, d.radlarge}) {
            runFrmtext(d, [&d, b] {
                b->click();
                d.BitBtn2->click();
            });
            sizes << w->addText->TextSize;
        }
        QVERIFY(sizes[0] > 0);
        QVERIFY(sizes[0] < sizes[1]);
        QVERIFY(sizes[1] < sizes[2]);
    }

    void okKeepsTextAndChoicesForTheNextUse()
    {
        AddTextDialog &d = *w->addText;
        runFrmtext(d, [&d] {
            QTest::keyClicks(d.Edbox1, QStringLiteral("Holiday 2026"));
            d.rad50->click();
            d.radbot->click();
            d.radlarge->click();
            d.radnavy->click();
            QTest::keyClick(d.Edbox1, Qt::Key_Return); // Enter presses OK
        });
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(d.Edbox1->text(), QStringLiteral("Holiday 2026"));
        QCOMPARE(w->addText->TextSize, kLargeTextSize);
        QCOMPARE(w->addText->TextColor, clNavy);
        QCOMPARE(checkedIn(&d), (QStringList{"rad50", "radbot", "radlarge", "radnavy"}));
    }

    void cancelEmptiesTheTextAndGoesBackToTheLastChoices_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel button") << "button";
        QTest::newRow("Esc") << "escape";
        QTest::newRow("close box") << "close";
    }
    void cancelEmptiesTheTextAndGoesBackToTheLastChoices()
    {
        QFETCH(QString, how);
        AddTextDialog &d = *w->addText;
        runFrmtext(d, [&d] {
            d.Edbox1->setText(QStringLiteral("kept"));
            d.rad25->click();
            d.radred->click();
            d.BitBtn2->click();
        });
        runFrmtext(d, [&d, &how] {
            QCOMPARE(d.Edbox1->text(), QStringLiteral("kept"));
            d.Edbox1->setText(QStringLiteral("changed my mind"));
            d.rad75->click();
            d.radmid->click();
            d.radsmall->click();
            d.radgreen->click();
            if (how == "button")
                d.BitBtn1->click();
            else if (how == "escape")
                QTest::keyClick(&d, Qt::Key_Escape);
            else
                d.close();
        });
        QVERIFY(!d.isVisible());
        QVERIFY(d.Edbox1->text().isEmpty());
        QCOMPARE(w->addText->TextColor, clRed);
        QCOMPARE(w->addText->TextSize, kMediumTextSize);
        QCOMPARE(checkedIn(&d), (QStringList{"rad25", "radmedium", "radred", "radtop"}));
    }

    void textIsLimitedTo75Characters()
    {
        AddTextDialog &d = *w->addText;
        runFrmtext(d, [&d] {
            QTest::keyClicks(d.Edbox1, QString(80, QLatin1Char('x')));
            d.BitBtn2->click();
        });
        QCOMPARE(d.Edbox1->text(), QString(75, QLatin1Char('x')));
    }

    void doCropOptionFollowsTheFirstCheckedButton_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<bool>("editorThere");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("cancel") << "OptionC" << true << "confirmation";
        QTest::newRow("jpeg") << "OptionJ" << true << "jpg";
        QTest::newRow("bitmap") << "OptionB" << true << "bmp";
        QTest::newRow("editor") << "OptionP" << true << "editor";
        QTest::newRow("editor missing") << "OptionP" << false << "not found";
    }
    void doCropOptionFollowsTheFirstCheckedButton()
    {
        QFETCH(QString, option);
        QFETCH(bool, editorThere);
        QFETCH(QString, outcome);
        QTemporaryDir dir;
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        if (editorThere)
            w->fakes.programs.existing << w->form->editorPath;
        w->cropOptions->findChild<QRadioButton *>(option)->setChecked(true);
        w->form->Image4->assign(makeBitmap(3, 2, 24));
        bool askedLevel = false;
        whenShown(w->compressionDialog, [&] {
            askedLevel = true;
            w->compressionDialog->controlsForTests().okButton->click();
        });
        w->cropOptions->DoCropOption(w->form->Image4->graphic(), w->form->editorPath);
        const bool wroteTemp = QFileInfo::exists(QStringLiteral("tempbitm.bmp"));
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
        if (!calls.empty())
            QCOMPARE(calls.front().settings.defaultExtension, outcome);
        QCOMPARE(int(w->fakes.programs.starts.size()), outcome == "editor" ? 1 : 0);
        QCOMPARE(wroteTemp, outcome == "editor");
        QVERIFY(messages.errors.isEmpty());
    }
};

QTEST_MAIN(CropDialogsTest)
#include "crop_dialogs_test.moc"
