// The text stamp: where it lands, its colour and size, the white cell, the cut at the
// crop's edges, and that every use starts from the unmarked crop.
#include "CropTestSupport.h"
#include "core/PixelsImage.h"

#include "widgets/Layout.h"
#include "widgets/ProgramStyle.h"
#include "crop/TextPosition.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>

namespace {

// Stamps text on plain grey crops through the add-text dialog and reads the result off the
// preview. offer puts one crop into both the preview and the unmarked picture, stamp works the
// dialog and returns the preview, and changedArea compares the two to find the rectangle the stamp
// covered. Place, height and cut are all taken from that rectangle, so offer has to come before
// stamp. The grey differs from white and from the text colours used here, so both the cell and its
// glyphs count as changed.
const QRgb kGrey = qRgb(0x80, 0x80, 0x80);

Bitmap greyCrop(int width, int height, int depth = 24)
{
    Bitmap b = makeBitmap(width, height, depth);
    // An empty bitmap is returned as it was made, with nothing to fill or convert.
    if (!b.isEmpty()) {
        QImage rgb = imageOf(b.pixels).convertToFormat(QImage::Format_RGB32);
        rgb.fill(kGrey);
        // The fill is done in RGB32, where a pixel value is a colour; in an indexed image it would
        // be a palette index. On the way back, crops of 8 bits or fewer are given their own colour
        // table again, so the grey is matched to its entries and the palette stays the same.
        b.pixels = pixelsOf(depth <= 8 ? rgb.convertToFormat(imageFormat(b.pixels.format()), b.pixels.colorTable())
                                       : rgb.convertToFormat(imageFormat(b.pixels.format())));
    }
    return b;
}

// Bounding box of the pixels where a and b differ.
QRect changedArea(const QImage &a, const QImage &b)
{
    // Starts null and takes in one pixel at a time, so it stays empty when the pictures are alike.
    // The loops run over the first picture's size, so both must be equally large.
    QRect box;
    // One common format makes the comparison one of colours, not of palette indexes or 16-bit
    // values.
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col)
            if (x.pixel(col, row) != y.pixel(col, row))
                box |= QRect(col, row, 1, 1);
    return box;
}

} // namespace

class CropStampTest : public QObject {
    Q_OBJECT
    std::unique_ptr<CropWindows> w;

    // Puts an unmarked crop into the dialog, as the cut does.
    void offer(const Bitmap &crop)
    {
        // The preview is what a stamp changes; the unmarked crop is what each stamp starts from
        // and what changedArea compares with. Setting only one would leave the other with the crop
        // of an earlier offer.
        w->cropOptions->controlsForTests().cropPreview->assign(crop);
        w->cropOptions->controlsForTests().unmarkedCrop->assign(crop);
    }

    // "Click here to add text!" with the given choices; returns the stamped crop.
    QImage stamp(const QString &text, std::vector<const char *> buttons = {}, bool cancel = false)
    {
        AddTextDialog &d = *w->addText;
        // The action must be waiting before the add-text button is clicked, because that click
        // returns only after the dialog has closed. Buttons not named keep the choice the dialog
        // already has.
        whenShown(&d, [&d, text, buttons, cancel] {
            d.controlsForTests().textEdit->setText(text);
            for (const char *name : buttons)
                d.findChild<QRadioButton *>(QString::fromLatin1(name))->click();
            (cancel ? d.controlsForTests().cancelButton : d.controlsForTests().okButton)->click();
        });
        w->cropOptions->controlsForTests().addTextButton->click();
        return pictureOf(w->cropOptions->controlsForTests().cropPreview);
    }

    QImage unmarked() const { return pictureOf(w->cropOptions->controlsForTests().unmarkedCrop); }

private slots:
    // The crops under test come from offer, so this picture is only needed to build the windows.
    void init() { w = std::make_unique<CropWindows>(QImage(64, 48, QImage::Format_RGB32)); }
    void cleanup() { w.reset(); }

    void textLandsAtItsPosition_data()
    {
        QTest::addColumn<QSize>("crop");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("place");
        QTest::addColumn<QPoint>("at");
        QTest::newRow("left top") << QSize(200, 100) << "leftStart" << "topPlace" << QPoint(5, 5);
        // A quarter of 200 is 50 across and half of 100 is 50 down.
        QTest::newRow("quarter middle") << QSize(200, 100) << "quarterStart" << "middlePlace" << QPoint(50, 50);
        // The bottom place begins 30 pixels above the lower edge: 100 - 30 = 70.
        QTest::newRow("half bottom") << QSize(200, 100) << "halfStart" << "bottomPlace" << QPoint(100, 70);
        QTest::newRow("three quarters") << QSize(200, 100) << "threeQuartersStart" << "topPlace" << QPoint(150, 5);
        // A quarter of 10 is 2.5 and is expected at 2, while three quarters, 7.5, are expected at
        // 8: halves go to the even neighbour. Plain rounding up or cutting off would fail one of
        // the two rows.
        QTest::newRow("10 wide quarter") << QSize(10, 60) << "quarterStart" << "topPlace" << QPoint(2, 5);
        QTest::newRow("10 wide half") << QSize(10, 60) << "halfStart" << "topPlace" << QPoint(5, 5);
        QTest::newRow("10 wide three quarters") << QSize(10, 60) << "threeQuartersStart" << "topPlace" << QPoint(8, 5);
        // Half of 45 is 22.5, which goes to the even 22 as well.
        QTest::newRow("odd middle") << QSize(90, 45) << "leftStart" << "middlePlace" << QPoint(5, 22);
    }
    void textLandsAtItsPosition()
    {
        QFETCH(QSize, crop);
        QFETCH(QString, start);
        QFETCH(QString, place);
        QFETCH(QPoint, at);
        offer(greyCrop(crop.width(), crop.height()));
        // These arrays own the characters that the pointers handed to stamp refer to, so they must
        // live until stamp returns.
        const QByteArray s = start.toLatin1(), p = place.toLatin1();
        const QImage stamped = stamp(QStringLiteral("Wg"), {s.constData(), p.constData(), "smallSize"});
        QCOMPARE(w->cropOptions->textCorner(), at);
        // The white cell starts exactly there; its top row is blank above the glyphs.
        const QRect box = changedArea(stamped, unmarked());
        QCOMPARE(box.topLeft(), at);
        QCOMPARE(stamped.pixel(at), qRgb(255, 255, 255));
        QCOMPARE(stamped.size(), crop);
    }

    void cellIsWhiteBehindGlyphsInTheChosenColour_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<TColor>("color");
        QTest::newRow("red") << "redColor" << clRed;
        QTest::newRow("navy") << "navyColor" << clNavy;
        QTest::newRow("aqua") << "aquaColor" << clAqua;
    }
    void cellIsWhiteBehindGlyphsInTheChosenColour()
    {
        QFETCH(QString, button);
        QFETCH(TColor, color);
        offer(greyCrop(160, 60));
        const QByteArray b = button.toLatin1();
        const QImage stamped = stamp(QStringLiteral("Mark"), {b.constData()});
        const QRect box = changedArea(stamped, unmarked());
        QVERIFY(!box.isEmpty());
        int glyph = 0, white = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x) {
                // Drops the alpha byte, so that only red, green and blue are compared. A third
                // colour, such as the blended edge of a smoothed glyph, fails the test.
                const QRgb px = stamped.pixel(x, y) & 0xFFFFFF;
                if (px == (toQColor(color).rgb() & 0xFFFFFF))
                    ++glyph;
                else if (px == 0xFFFFFF)
                    ++white;
                else
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2 is %3").arg(x).arg(y).arg(px, 6, 16)));
            }
        QVERIFY(glyph > 10);
        // The background must outweigh the strokes, which a block filled with the text colour
        // would not pass.
        QVERIFY(white > glyph);
        // The cell is one solid block: nothing outside it changed.
        QCOMPARE(glyph + white, box.width() * box.height());
    }

    // In device pixels: twice as many on a screen scaled by 2.
    void sizeFollowsPointsAtTheScreensResolutionAndScale()
    {
        const qreal scale = QGuiApplication::primaryScreen()->devicePixelRatio();
        // Makes sure that a run asked to be scaled really is, since the checks below would also
        // hold at a scale of 1.
        if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
            QCOMPARE(scale, qEnvironmentVariable("QT_SCALE_FACTOR").toDouble());
        QList<int> heights;
        for (const char *size : {"smallSize", "mediumSize", "largeSize"}) {
            offer(greyCrop(300, 80));
            heights << changedArea(stamp(QStringLiteral("Xy"), {size}), unmarked()).height();
            // The scale is applied before rounding: 11 pixels at a scale of 1.5 are 16.5 and
            // become 17. textSize still gives the size chosen in the dialog that has just closed.
            const int pixels = qRound(pointsToPixels(w->addText->textSize(), screenPixelsPerInch()) * scale);
            QFontMetrics metrics(makeFont({"MS Sans Serif", pixels}));
            QCOMPARE(heights.last(), metrics.height());
        }
        // Each height was compared with a font of the size the dialog itself reported, which would
        // also hold if the buttons changed nothing. The strict order rules that out.
        QVERIFY(heights[0] < heights[1]);
        QVERIFY(heights[1] < heights[2]);
    }

    void bottomOnALowCropStartsAboveItAndIsCut()
    {
        offer(greyCrop(200, 100));
        // Measured on a crop high enough for the start at 70, which leaves the cell 30 rows.
        const int fullHeight = changedArea(stamp(QStringLiteral("Low"), {"bottomPlace", "largeSize"}), unmarked()).height();
        offer(greyCrop(200, 20));
        const QImage stamped = stamp(QStringLiteral("Low"), {"bottomPlace", "largeSize"});
        // 20 - 30 = -10, so the first ten rows of the cell lie above the crop. What is left is
        // fullHeight - 10, at most 20 rows, and nothing more is lost at the bottom.
        QCOMPARE(w->cropOptions->textCorner().y(), -10);
        const QRect box = changedArea(stamped, unmarked());
        QCOMPARE(box.top(), 0);
        QCOMPARE(box.height(), fullHeight - 10);
        QCOMPARE(stamped.size(), QSize(200, 20));
    }

    void textPastTheRightEdgeIsCut()
    {
        offer(greyCrop(40, 40));
        const QImage stamped = stamp(QStringLiteral("A line far too long for this crop"), {"threeQuartersStart"});
        // Three quarters of 40 is 30, which leaves columns 30 to 39 for a text far wider than
        // that.
        QCOMPARE(w->cropOptions->textCorner().x(), 30);
        const QRect box = changedArea(stamped, unmarked());
        QCOMPARE(box.left(), 30);
        QCOMPARE(box.right(), 39);
        QCOMPARE(stamped.size(), QSize(40, 40));
    }

    void secondStampReplacesTheFirst()
    {
        offer(greyCrop(200, 100));
        // The reference: the second text on a crop that never had another. The first text goes to
        // a different place, so any rest of it would show in the comparison.
        const QImage secondAlone = stamp(QStringLiteral("Second"), {"bottomPlace", "halfStart"});
        offer(greyCrop(200, 100));
        const QImage first = stamp(QStringLiteral("First"), {"topPlace", "leftStart"});
        QVERIFY(!changedArea(first, unmarked()).isEmpty());
        const QImage second = stamp(QStringLiteral("Second"), {"bottomPlace", "halfStart"});
        QCOMPARE(second, secondAlone);
        QCOMPARE(changedArea(second, unmarked()).top(), 70);
    }

    void emptyTextOrCancelLeavesTheCropUnmarked_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("empty text") << false;
        QTest::newRow("cancel") << true;
    }
    void emptyTextOrCancelLeavesTheCropUnmarked()
    {
        QFETCH(bool, cancel);
        offer(greyCrop(120, 50));
        // A stamp has to be there first; otherwise a dialog that did nothing at all would pass as
        // leaving the crop unmarked.
        QVERIFY(!changedArea(stamp(QStringLiteral("Before")), unmarked()).isEmpty());
        const QImage after = stamp(cancel ? QStringLiteral("typed, then cancelled") : QString(), {}, cancel);
        QCOMPARE(after, unmarked());
        // Matters most in the cancel row, where text had been typed: it must not be waiting at the
        // next use.
        QVERIFY(w->addText->controlsForTests().textEdit->text().isEmpty());
    }

    void dialogShowsTheUnmarkedCropWhileTextIsEntered()
    {
        offer(greyCrop(120, 50));
        stamp(QStringLiteral("Old"));
        QImage whileOpen;
        AddTextDialog &d = *w->addText;
        whenShown(&d, [&] {
            // Read while the dialog is still open, so the old stamp must be gone before any new
            // text is accepted.
            whileOpen = pictureOf(w->cropOptions->controlsForTests().cropPreview);
            d.controlsForTests().textEdit->setText(QStringLiteral("New"));
            d.controlsForTests().okButton->click();
        });
        w->cropOptions->controlsForTests().addTextButton->click();
        QCOMPARE(whileOpen, unmarked());
        QVERIFY(pictureOf(w->cropOptions->controlsForTests().cropPreview) != unmarked());
    }

    void emptyCropStaysEmpty()
    {
        offer(greyCrop(50, 40)); // the preview takes this size
        offer(makeBitmap(0, 0, 24));
        const QImage stamped = stamp(QStringLiteral("Nothing to see"));
        QVERIFY(stamped.isNull());
        // The empty crop takes away the picture but not the size, which stays at the 50 by 40 of
        // the offer before it.
        QCOMPARE(w->cropOptions->controlsForTests().cropPreview->pixelSize(), QSize(50, 40));
    }

    void stampsCropsOfEveryDepth_data()
    {
        QTest::addColumn<int>("depth");
        QTest::newRow("8") << 8;
        QTest::newRow("16") << 16;
        QTest::newRow("32") << 32;
    }
    void stampsCropsOfEveryDepth()
    {
        QFETCH(int, depth);
        offer(greyCrop(120, 40, depth));
        const QImage stamped = stamp(QStringLiteral("Depth"), {"redColor"});
        // Stamping has to hand back the crop in the format it came in, with the recorded depth
        // unchanged too.
        QCOMPARE(stamped.format(), imageFormat(formatForDepth(depth)));
        QCOMPARE(w->cropOptions->controlsForTests().cropPreview->bitmap()->depth, depth);
        const QRect box = changedArea(stamped, unmarked());
        QCOMPARE(box.topLeft(), QPoint(5, 5));
        bool red = false;
        for (int y = box.top(); y <= box.bottom() && !red; ++y)
            for (int x = box.left(); x <= box.right() && !red; ++x)
                red = qRed(stamped.pixel(x, y)) > 200 && qGreen(stamped.pixel(x, y)) < 60;
        QVERIFY(red);
    }
};

QTEST_MAIN(CropStampTest)
#include "crop_stamp_test.moc"
