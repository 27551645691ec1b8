// The shared pieces every window uses: picture slots, standard buttons and their glyphs,
// the message boxes' icons, the save dialog.
#include "widgets/MessageIcons.h"
#include "widgets/PictureSlot.h"
#include "widgets/ProgramStyle.h"
#include "widgets/StdButtons.h"
#include "widgets/SaveDialog.h"
#include "support/FakePlatform.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Pixels neither clear nor opaque: the soft edge of a drawn shape. Drawn at twice the
// pixels an edge keeps its width, so twice the pixels along its twice longer length; the
// same picture enlarged has edges twice as wide too, four times the pixels.
int softEdge(const QImage &picture)
{
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            count += qAlpha(argb.pixel(x, y)) > 0 && qAlpha(argb.pixel(x, y)) < 255;
    // Only the count is returned, so a caller compares two pictures of the same shape. Fully clear
    // and fully opaque pixels add nothing, however large the shape's inside is.
    return count;
}

} // namespace

// Qt Test runs the private slots in the order they are declared. One whose name ends in _data is
// not a test itself: it fills the rows of the test it is named after, which then runs once for
// each row and reads its columns with QFETCH.
class SharedTypesTest : public QObject {
    Q_OBJECT

private slots:
    void canvasOfAnEmptySlotIsWhiteAtTheSlotsSizeAndDepth()
    {
        PictureSlot slot;
        // Depth and size are set before canvas() is first called, because the slot holds no
        // picture yet and the bitmap it makes takes both from the slot.
        slot.setDisplayDepth(16);
        slot.resize(7, 5);
        Bitmap &b = slot.canvas();
        QCOMPARE(b.depth, 16);
        QCOMPARE(QSize(b.width(), b.height()), QSize(7, 5));
        // Pixel (6, 4) is the last one of 7 by 5, so this also reaches the far corner. The mask
        // drops the alpha byte, which is no part of the check.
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
        // A bitmap from makeBitmap serves as the measure for format and colour table, so the
        // expected values need not be spelled out for each depth. The pixels are not compared, as
        // the caller is to write over them.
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
        // After assign both slots show the same red picture. Drawing through b's canvas must part
        // them first, so that a still has red at (0, 0) while b has blue.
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
        // A picture of 0 by 0 leaves the size at the 20 by 10 of the one before, where following
        // it would shrink the slot to nothing.
        slot.assign(makeBitmap(0, 0, 24));
        QCOMPARE(slot.size(), QSize(20, 10));
        // The empty picture is still taken: bitmap() gives a bitmap without pixels, not null.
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
        // Drawing inverts the pixels, so black turns white again. The rectangle has to be the same
        // one, or dots of the first would stay.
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
        // The handler runs before the button's own result is set. When it closes the dialog
        // itself, the Cancel of that close stands and Yes does not replace it.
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
        // Queued before exec(), which blocks until the dialog closes: the click comes once the
        // dialog's own event loop runs.
        QTimer::singleShot(0, button, &QPushButton::click);
        QCOMPARE(dialog.exec(), result);
        QVERIFY(ran);
    }

    // On a scaled screen the standard buttons' glyphs and the message boxes' icons come at
    // the screen's own pixels, not enlarged from their size at 1:1.
    void glyphsComeAtTheScreensPixels_data()
    {
        QTest::addColumn<QIcon>("icon");
        QTest::addColumn<QSize>("size");
        // The style has to be in place before the rows are made, since the message box icons below
        // are asked of the application's current style.
        useProgramStyle();
        QTest::newRow("OK") << standardGlyph(StdKind::OK) << QSize(18, 18);
        QTest::newRow("Cancel") << standardGlyph(StdKind::Cancel) << QSize(18, 18);
        const QStyle *style = QApplication::style();
        QTest::newRow("information") << style->standardIcon(QStyle::SP_MessageBoxInformation) << QSize(32, 32);
        QTest::newRow("question") << style->standardIcon(QStyle::SP_MessageBoxQuestion) << QSize(32, 32);
        QTest::newRow("warning") << style->standardIcon(QStyle::SP_MessageBoxWarning) << QSize(32, 32);
        QTest::newRow("stop") << style->standardIcon(QStyle::SP_MessageBoxCritical) << QSize(32, 32);
    }

    void glyphsComeAtTheScreensPixels()
    {
        QFETCH(QIcon, icon);
        QFETCH(QSize, size);
        const QPixmap one = icon.pixmap(size, 1.0);
        QCOMPARE(one.size(), size);
        for (const qreal ratio : {1.5, 2.0, 3.0}) {
            const QPixmap scaled = icon.pixmap(size, ratio);
            // A pixmap's size counts device pixels: 18 by 18 at a ratio of 1.5 is 27 by 27. Both
            // sizes come out whole at each ratio here, so rounding plays no part.
            QCOMPARE(scaled.size(), size * ratio);
            QCOMPARE(scaled.devicePixelRatio(), ratio);
        }
        const int edge = softEdge(one.toImage());
        QVERIFY(edge > 0);
        // The limit lies between the two cases. With 50 soft pixels at 1:1, a glyph drawn anew has
        // about 100 and an enlarged one about 200, against a limit of 150.
        QVERIFY2(softEdge(icon.pixmap(size, 2.0).toImage()) < 3 * edge, "enlarged, not drawn at twice the pixels");
    }

    void messageBoxIconsAreOfTheirKind()
    {
        // Blue signs on white balloons, a yellow triangle, a red disc.
        struct Case {
            QStyle::StandardPixmap kind;
            QColor main;
        };
        const Case cases[] = {{QStyle::SP_MessageBoxInformation, QColor(0, 0, 224)},
                              {QStyle::SP_MessageBoxQuestion, QColor(0, 0, 224)},
                              {QStyle::SP_MessageBoxWarning, QColor(255, 224, 0)},
                              {QStyle::SP_MessageBoxCritical, QColor(232, 0, 0)}};
        for (const Case &c : cases) {
            const QImage picture = messageBoxIcon(c.kind).pixmap(QSize(32, 32), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
            int ofTheColour = 0;
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x)
                    ofTheColour += picture.pixel(x, y) == c.main.rgba();
            // Only exact matches at full opacity count, so the blended pixels along the edges do
            // not help reach 20.
            QVERIFY2(ofTheColour >= 20, qPrintable(QString::number(c.kind)));
        }
        // A standard icon that belongs to no message box gives a null icon.
        QVERIFY(messageBoxIcon(QStyle::SP_DialogOkButton).isNull());
    }

    void enterEscAndTheCloseBox_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("cancelHandlerRan");
        QTest::newRow("enter") << int(Qt::Key_Return) << int(ModalResult::Yes) << false;
        QTest::newRow("esc") << int(Qt::Key_Escape) << int(ModalResult::Cancel) << true;
        // Key 0 stands for no key: the dialog is closed directly. The result is the same Cancel as
        // with Esc, but the Cancel button's handler does not run, while Esc goes through the
        // button.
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
        // The timer fires inside exec(). With the dialog as its context, it cannot fire after the
        // dialog is gone.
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
        // The current directory belongs to the whole process, so it is remembered here and put
        // back at the end, before the temporary folder is removed.
        const QString start = QDir::currentPath();
        FakeSaveDialogs dialogs;
        SaveDialog dialog({QStringLiteral("bmp"), QStringLiteral("Bitmap|*.bmp"), QDir::homePath(), true},
                           QStringLiteral("*.bmp"));
        // The fake has no answer queued, which counts as the user cancelling: neither the name nor
        // the current directory may change.
        QVERIFY(!dialog.run(dialogs, nullptr)); // cancelled
        QCOMPARE(dialog.fileName, QStringLiteral("*.bmp"));
        QCOMPARE(QDir::currentPath(), start);
        const QString chosen = dir.filePath(QStringLiteral("shot.bmp"));
        dialogs.answers.push_back(chosen);
        QVERIFY(dialog.run(dialogs, nullptr));
        QCOMPARE(dialog.fileName, chosen);
        // Compared in canonical form, because currentPath() has symbolic links resolved and the
        // temporary folder's path may contain some.
        QCOMPARE(QDir::currentPath(), QDir(dir.path()).canonicalPath());
        // The one queued answer was used up by the run before, so this one is cancelled again, and
        // the chosen name must outlast it.
        QVERIFY(!dialog.run(dialogs, nullptr));
        QCOMPARE(dialogs.calls.back().fileName, chosen); // shown again at the next use
        QCOMPARE(dialog.fileName, chosen);
        QDir::setCurrent(start);
    }
};

// Creates the QApplication before the tests run, which the widgets and the style need.
QTEST_MAIN(SharedTypesTest)
#include "shared_types_test.moc"
