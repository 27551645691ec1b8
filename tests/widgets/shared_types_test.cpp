// The shared pieces every window uses: picture slots, standard buttons, the save dialog.
#include "widgets/PictureSlot.h"
#include "widgets/StdButtons.h"
#include "widgets/SaveDialog.h"
#include "support/FakePlatform.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

class SharedTypesTest : public QObject {
    Q_OBJECT

private slots:
    void canvasOfAnEmptySlotIsWhiteAtTheSlotsSizeAndDepth()
    {
        PictureSlot slot;
        slot.setDisplayDepth(16);
        slot.resize(7, 5);
        Bitmap &b = slot.canvas();
        QCOMPARE(b.depth, 16);
        QCOMPARE(QSize(b.width(), b.height()), QSize(7, 5));
        QCOMPARE(b.pixels.pixel(6, 4) & 0xFFFFFF, 0xFFFFFFu);
    }

    void aCanvasToOverwriteHasTheSlotsSizeDepthAndPalette_data()
    {
        QTest::addColumn<int>("depth");
        for (int depth : {1, 4, 8, 16, 24, 32})
            QTest::newRow(qPrintable(QString::number(depth))) << depth;
    }

    void aCanvasToOverwriteHasTheSlotsSizeDepthAndPalette()
    {
        QFETCH(int, depth);
        PictureSlot slot;
        slot.setDisplayDepth(depth);
        slot.resize(7, 5);
        const Bitmap &b = slot.canvasToOverwrite();
        const Bitmap white = makeBitmap(7, 5, depth);
        QCOMPARE(b.depth, depth);
        QCOMPARE(b.pixels.size(), QSize(7, 5));
        QCOMPARE(b.pixels.format(), white.pixels.format());
        QCOMPARE(b.pixels.colorTable(), white.pixels.colorTable());
        // The same bitmap is the canvas from then on, whatever the caller wrote in it.
        QCOMPARE(&slot.canvas(), &b);
    }

    void copiesNeverShowEachOthersDrawing()
    {
        PictureSlot a, b;
        a.resize(4, 4);
        paintOn(a.canvas().pixels, [](QImage &work) { work.fill(Qt::red); });
        b.assign(a);
        b.canvas().pixels.setPixel(0, 0, qRgb(0, 0, 255));
        b.changed();
        QCOMPARE(a.bitmap()->pixels.pixel(0, 0), qRgb(255, 0, 0));
        QCOMPARE(b.bitmap()->pixels.pixel(0, 0), qRgb(0, 0, 255));
    }

    void autoSizeFollowsPicturesWithPixelsOnly()
    {
        PictureSlot slot;
        slot.setAutoSize(true);
        slot.resize(50, 40);
        slot.assign(makeBitmap(20, 10, 24));
        QCOMPARE(slot.size(), QSize(20, 10));
        slot.assign(makeBitmap(0, 0, 24));
        QCOMPARE(slot.size(), QSize(20, 10));
        QVERIFY(slot.bitmap() && slot.bitmap()->isEmpty());
    }

    void aFocusRectangleDrawnTwiceIsGone()
    {
        PictureSlot slot;
        slot.resize(40, 40);
        slot.assign(makeBitmap(40, 40, 24));
        slot.show();
        QVERIFY(QTest::qWaitForWindowExposed(&slot));
        const QImage before = slot.grab().toImage();
        slot.drawFocusRect(QRect(5, 5, 20, 20));
        const QImage banded = slot.grab().toImage();
        QVERIFY(banded != before);
        QCOMPARE(banded.pixel(5, 5) & 0xFFFFFF, 0u); // white inverted to black on the dotted line
        slot.drawFocusRect(QRect(5, 5, 20, 20));
        QCOMPARE(slot.grab().toImage(), before);
    }

    void standardButtonsSetTheirResultAndClose_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("handlerCloses");
        QTest::addColumn<int>("result");
        QTest::newRow("ok") << int(StdKind::OK) << false << int(ModalResult::OK);
        QTest::newRow("yes") << int(StdKind::Yes) << false << int(ModalResult::Yes);
        QTest::newRow("cancel") << int(StdKind::Cancel) << false << int(ModalResult::Cancel);
        QTest::newRow("handler closes") << int(StdKind::Yes) << true << int(ModalResult::Cancel);
    }

    void standardButtonsSetTheirResultAndClose()
    {
        QFETCH(int, kind);
        QFETCH(bool, handlerCloses);
        QFETCH(int, result);
        ButtonDialog dialog;
        bool ran = false;
        QPushButton *button = dialog.addStdButton(StdKind(kind), "button", {}, [&] {
            ran = true;
            if (handlerCloses)
                dialog.close();
        });
        QCOMPARE(button->icon().actualSize(QSize(18, 18)), QSize(18, 18));
        QTimer::singleShot(0, button, &QPushButton::click);
        QCOMPARE(dialog.exec(), result);
        QVERIFY(ran);
    }

    void enterEscAndTheCloseBox_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("cancelHandlerRan");
        QTest::newRow("enter") << int(Qt::Key_Return) << int(ModalResult::Yes) << false;
        QTest::newRow("esc") << int(Qt::Key_Escape) << int(ModalResult::Cancel) << true;
        QTest::newRow("close box") << 0 << int(ModalResult::Cancel) << false;
    }

    void enterEscAndTheCloseBox()
    {
        QFETCH(int, key);
        QFETCH(int, result);
        QFETCH(bool, cancelHandlerRan);
        ButtonDialog dialog;
        bool cancelled = false;
        QPushButton *yes = dialog.addStdButton(StdKind::Yes, "yes", QStringLiteral("Start"));
        dialog.addStdButton(StdKind::Cancel, "cancel", {}, [&] { cancelled = true; });
        QCOMPARE(yes->text(), QStringLiteral("Start"));
        QTimer::singleShot(50, &dialog, [&] {
            if (key)
                QTest::keyClick(&dialog, Qt::Key(key));
            else
                dialog.close();
        });
        QCOMPARE(dialog.exec(), result);
        QCOMPARE(cancelled, cancelHandlerRan);
    }

    void saveDialogKeepsItsNameAndMovesTheCurrentDirectory()
    {
        QTemporaryDir dir;
        const QString start = QDir::currentPath();
        FakeSaveDialogs dialogs;
        SaveDialog dialog({QStringLiteral("bmp"), QStringLiteral("Bitmap|*.bmp"), QDir::homePath(), true},
                           QStringLiteral("*.bmp"));
        QVERIFY(!dialog.run(dialogs, nullptr)); // cancelled
        QCOMPARE(dialog.fileName, QStringLiteral("*.bmp"));
        QCOMPARE(QDir::currentPath(), start);
        const QString chosen = dir.filePath(QStringLiteral("shot.bmp"));
        dialogs.answers.push_back(chosen);
        QVERIFY(dialog.run(dialogs, nullptr));
        QCOMPARE(dialog.fileName, chosen);
        QCOMPARE(QDir::currentPath(), QDir(dir.path()).canonicalPath());
        QVERIFY(!dialog.run(dialogs, nullptr));
        QCOMPARE(dialogs.calls.back().fileName, chosen); // shown again at the next use
        QCOMPARE(dialog.fileName, chosen);
        QDir::setCurrent(start);
    }
};

QTEST_MAIN(SharedTypesTest)
#include "shared_types_test.moc"
