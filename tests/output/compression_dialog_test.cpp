// The compression dialog held against its layout, and how it is left.
#include "output/OutputFixture.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>

// Checks the JPEG compression dialog in two ways: its widgets against a table of expected places
// and captions, and its behaviour when opened and closed. The layout and first-show tests build a
// bare CompressionDialog. The focus and closing tests build an OutputWorld and go through
// askCompression(), the way the program asks for a level. Those tests set a handler with
// whenCompressionDialogShows before each askCompression(), and the handler acts on the dialog and
// closes it, so the lines after the call see the result.
class CompressionDialogTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs this with layout() by the _data suffix and runs that test once for each row.
    // Column names and types have to match the QFETCH lines there.
    void layout_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QRect>("place");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("fontHeight");
        QTest::newRow("jpegNote") << "jpegNote" << "CompressionDialog" << QRect(5, 8, 508, 49)
            << "A nice advantage of this software is that it allows you to save images in the popular JPEG "
               "format, and also allows you to choose a compression level.  JPEG images are all compressed "
               "(made smaller), and are very popular because they save space.  " << 13;
        QTest::newRow("levelNote") << "levelNote" << "CompressionDialog" << QRect(6, 64, 507, 49)
            << "Choose a compression option below for saving your JPEG image.  Choosing \"10\" means that "
               "the saved image will be very small in size, but the image will be lower in quality.  "
               "Choosing \"100\" will make the saved image a little larger in size, but will make " << 13;
        // The sentence begun in levelNote runs on here, so the trailing space of that caption is
        // part of what is compared.
        QTest::newRow("levelNoteEnd") << "levelNoteEnd" << "CompressionDialog" << QRect(5, 112, 516, 49)
            << "the quality of the image much better.  \"75\" is the recommended default chosen below, but "
               "feel free to try the different compression levels if you would like to make your stored "
               "images even smaller, or if you would like to adjust the quality level." << 13;
        QTest::newRow("levelGroup") << "levelGroup" << "CompressionDialog" << QRect(65, 184, 336, 149)
            << "JPEG Compression Options" << 11;
        // Places are relative to the parent: (8, 26) inside levelGroup, itself at (65, 184), is
        // (73, 210) in the dialog.
        QTest::newRow("quality10") << "quality10" << "levelGroup" << QRect(8, 26, 297, 17)
            << "10  (Highest image compression, but lower picture quality)" << 11;
        QTest::newRow("quality25") << "quality25" << "levelGroup" << QRect(8, 50, 113, 17) << "25" << 11;
        QTest::newRow("quality50") << "quality50" << "levelGroup" << QRect(8, 74, 113, 17) << "50" << 11;
        QTest::newRow("quality75") << "quality75" << "levelGroup" << QRect(8, 98, 113, 17) << "75" << 11;
        QTest::newRow("quality100") << "quality100" << "levelGroup" << QRect(8, 122, 313, 17)
            << "100  (Lowest image compression, but highest picture quality)" << 11;
        QTest::newRow("okButton") << "okButton" << "CompressionDialog" << QRect(456, 324, 75, 25) << "OK" << 11;
    }
    void layout()
    {
        QFETCH(QString, name);
        QFETCH(QString, parent);
        QFETCH(QRect, place);
        QFETCH(QString, caption);
        QFETCH(int, fontHeight);
        CompressionDialog dialog;
        QCOMPARE(dialog.objectName(), QStringLiteral("CompressionDialog"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Glimmora JPEG Compression Level"));
        // The search goes through nested children too, so it also finds the radio buttons inside
        // levelGroup; the parent is checked separately below.
        QWidget *control = dialog.findChild<QWidget *>(name);
        QVERIFY(control);
        QCOMPARE(control->parentWidget()->objectName(), parent);
        QCOMPARE(control->geometry(), place);
        QString text;
        // A control of none of these three kinds leaves text empty and fails the caption check, as
        // no row has an empty caption.
        if (auto *label = qobject_cast<QLabel *>(control)) {
            text = label->text();
            QVERIFY(label->wordWrap());
        } else if (auto *button = qobject_cast<QAbstractButton *>(control)) {
            text = button->text();
        } else if (auto *group = qobject_cast<QGroupBox *>(control)) {
            text = group->title();
        }
        QCOMPARE(text, caption);
        QCOMPARE(control->font().pixelSize(), fontHeight);
        // family() gives the family asked for, not the one the system substitutes, so this holds
        // where the font isn't installed.
        QCOMPARE(control->font().family(), QFont(QStringLiteral("MS Sans Serif")).family());
    }

    void startsAtSeventyFiveAtItsPlace()
    {
        CompressionDialog dialog;
        // Button ids in the group are the quality levels themselves, so button(75) is the level 75
        // and not an index.
        QVERIFY(dialog.controlsForTests().qualityLevels->button(75)->isChecked());
        QCOMPARE(dialog.findChildren<QRadioButton *>().size(), 5);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Retried, because a window manager may place the window some time after it is exposed.
        QTRY_COMPARE(dialog.frameGeometry().topLeft(), QPoint(57, 35));
        QVERIFY(dialog.windowFlags() & Qt::WindowMaximizeButtonHint);
        QVERIFY(!(dialog.windowFlags() & Qt::WindowMinimizeButtonHint));
    }

    // In the group of levels the focus goes to the checked one, each time the dialog opens.
    void opensWithTheFocusOnTheCheckedLevel()
    {
        OutputWorld world;
        const CompressionDialog &dialog = *world.form->compressionDialog;
        const QButtonGroup *levels = dialog.controlsForTests().qualityLevels;
        QList<QWidget *> focusAtOpen;
        // Each opening records the focus, then checks the level the next opening should start on:
        // 75 is seen and 25 checked, 25 is seen and 100 checked, and the last opening below sees
        // 100.
        for (QAbstractButton *next : {levels->button(25), levels->button(100)}) {
            whenCompressionDialogShows([&focusAtOpen, next](CompressionDialog *d) {
                // focusWidget() is null while no window of the program has the focus, so
                // activation is awaited first.
                QTRY_VERIFY(d->isActiveWindow());
                focusAtOpen << QApplication::focusWidget();
                next->setChecked(true); // chosen without moving the focus
                d->close();
            });
            world.form->output().askCompression();
        }
        whenCompressionDialogShows([&focusAtOpen](CompressionDialog *d) {
            QTRY_VERIFY(d->isActiveWindow());
            focusAtOpen << QApplication::focusWidget();
            d->close();
        });
        world.form->output().askCompression();
        const QList<QWidget *> expected{levels->button(75), levels->button(25), levels->button(100)};
        QCOMPARE(focusAtOpen, expected);
    }

    // OK, Enter and the close box all end the dialog, and the level is read afterwards.
    void everyWayOutGoesOnWithTheCheckedLevel_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("level");
        // No row uses 75, the level checked at the start, so a lost choice can't pass unnoticed.
        QTest::newRow("OK") << "ok" << 25;
        QTest::newRow("Enter") << "enter" << 50;
        QTest::newRow("close box") << "close" << 100;
    }
    void everyWayOutGoesOnWithTheCheckedLevel()
    {
        QFETCH(QString, way);
        QFETCH(int, level);
        OutputWorld world;
        ImageOutput &output = world.form->output();
        const CompressionDialog &dialog = *world.form->compressionDialog;
        whenCompressionDialogShows([way, level](CompressionDialog *d) {
            QAbstractButton *radio = d->controlsForTests().qualityLevels->button(level);
            // A radio button takes clicks only on its indicator and text. The default click
            // position, the centre, would be x = 56 in the 113-wide "25", well past its short
            // caption; (6, 8) falls on the indicator.
            QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
            if (way == QLatin1String("ok"))
                QTest::mouseClick(d->controlsForTests().okButton, Qt::LeftButton);
            else if (way == QLatin1String("enter"))
                QTest::keyClick(d, Qt::Key_Return);
            else
                d->close();
        });
        output.askCompression();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(output.jpegQuality, level);
        // Shown again, it still offers that level.
        whenCompressionDialogShows([](CompressionDialog *d) { d->close(); });
        // This time the handler only closes the dialog, so the level can come only from the button
        // left checked by the first opening.
        output.askCompression();
        QCOMPARE(output.jpegQuality, level);
    }
};

QTEST_MAIN(CompressionDialogTest)
#include "compression_dialog_test.moc"
