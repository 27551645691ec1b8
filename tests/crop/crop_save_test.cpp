// End to end: a crop cut by dragging, stamped in the add-text dialog and saved through
// the crop options dialog lands in the file as stamped.
#include "CropTestSupport.h"
#include "support/RootPicture.h"
#include "support/NamedChild.h"

#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// Follows one crop from the drag to the saved file and back, once as a bitmap and once as a JPEG.
// The save path is queued first; cropWith then drags out the crop and runs the callback, which
// stamps the text, keeps the preview as the reference and picks the format. Another program
// decodes the file, and the result is held against that reference: pixel for pixel for the bitmap,
// by mean distance for the JPEG. init has to show the windows before each row, because every step
// reaches them through w.
class CropSaveTest : public QObject, ShownCropWindows {
    Q_OBJECT
    QImage screen = makePattern(QSize(320, 240), 41);

private slots:
    void init() { showCropWindows(screen); }
    void cleanup() { w.reset(); }

    void stampedCropReachesTheSavedFile_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("file");
        QTest::newRow("bitmap") << "bitmapOption" << "crop.bmp";
        QTest::newRow("jpeg") << "jpegOption" << "crop.jpg";
    }
    void stampedCropReachesTheSavedFile()
    {
        QFETCH(QString, option);
        QFETCH(QString, file);
        QTemporaryDir dir;
        const QString path = dir.filePath(file);
        const QString previous = QDir::currentPath();
        w->fakes.saveDialogs.answers.push_back(path);
        CropOptionsDialog &dialog = *w->cropOptions;
        AddTextDialog &text = *w->addText;
        QImage stamped;
        // The end point's row and column stay outside the crop, so 40 to 200 and 40 to 120 give
        // the 160 by 80 pixels expected of the decoded file.
        w->cropWith({40, 40}, {{200, 120}}, {200, 120}, [&] {
            // Registered before the click below, which comes back only once the dialog has been
            // answered; the preview read after it is therefore already stamped.
            whenShown(&text, [&text] {
                text.controlsForTests().textEdit->setText(QStringLiteral("Saved"));
                namedChild<QRadioButton>(text, "largeSize")->click();
                namedChild<QRadioButton>(text, "redColor")->click();
                text.controlsForTests().okButton->click();
            });
            dialog.controlsForTests().addTextButton->click();
            stamped = pictureOf(dialog.controlsForTests().cropPreview);
            dialog.findChild<QRadioButton *>(option)->click();
            whenShown(w->compressionDialog, [this] {
                w->compressionDialog->controlsForTests().qualityLevels->button(100)->click();
                w->compressionDialog->controlsForTests().okButton->click();
            });
        });
        QDir::setCurrent(previous); // the save dialog moves it to the file's folder
        QVERIFY(w->fakes.messages.errors.isEmpty());
        QVERIFY(QFileInfo::exists(path));

        // Decoded by other programs than ours.
        const QString decodedPath = dir.filePath(QStringLiteral("decoded.ppm"));
        QProcess decoder;
        if (option == "bitmapOption")
            decoder.start(QStringLiteral("convert"), {path, QStringLiteral("ppm:") + decodedPath});
        else
            decoder.start(QStringLiteral("djpeg"), {QStringLiteral("-pnm"), QStringLiteral("-outfile"), decodedPath, path});
        // Also false when the decoder could not be started, so a missing program fails here and
        // not at the size check.
        QVERIFY(decoder.waitForFinished(20000));
        QCOMPARE(decoder.exitCode(), 0);
        const QImage decoded(decodedPath);
        QCOMPARE(decoded.size(), QSize(160, 80));
        const QImage unmarked = screen.copy(40, 40, 160, 80);
        if (option == "bitmapOption") {
            QVERIFY(samePixels(decoded, stamped));
            return;
        }
        // JPEG is lossy: over the stamp it is far nearer the stamped crop than the unmarked one.
        QRect cell;
        // Grows cell to the box around all pixels the stamp changed. Measuring only there keeps
        // the untouched rest, alike in both pictures, from thinning out the difference.
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 160; ++x)
                if (stamped.pixel(x, y) != unmarked.pixel(x, y))
                    cell |= QRect(x, y, 1, 1);
        QVERIFY(cell.width() > 20);
        auto meanDifference = [&decoded, &cell](const QImage &other) {
            double sum = 0;
            for (int y = cell.top(); y <= cell.bottom(); ++y)
                for (int x = cell.left(); x <= cell.right(); ++x) {
                    const QRgb a = decoded.pixel(x, y), b = other.pixel(x, y);
                    sum += qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b));
                }
            // Three channels for each pixel, so the result is a mean per channel between 0 and
            // 255.
            return sum / (3.0 * cell.width() * cell.height());
        };
        const double toStamped = meanDifference(stamped), toUnmarked = meanDifference(unmarked);
        // With a distance of 2 to the stamped crop, the unmarked one must be more than 8 away.
        QVERIFY2(toStamped * 4 < toUnmarked, qPrintable(QStringLiteral("%1 %2").arg(toStamped).arg(toUnmarked)));
    }
};

QTEST_MAIN(CropSaveTest)
#include "crop_save_test.moc"
