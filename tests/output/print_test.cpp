// "Print" through the real printer layer, from its module as the program opens it, to a
// print server started for the test (tests/output/with-cups): the job that arrives, and
// the failure without a printer.
#include "app/window/MainWindow.h"
#include "core/PixelsImage.h"
#include "app/window/ModulePrinter.h"
#include "output/TestPictures.h"
#include "support/FakePlatform.h"
#include "support/RootPicture.h"

#include <QEvent>
#include <QFileInfo>
#include <QHostAddress>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace {

// No job left waiting or printing on the server.
bool queueIsEmpty()
{
    const QByteArray pending = runTool(QStringLiteral("lpstat"), {QStringLiteral("-o")});
    return !pending.isNull() && pending.trimmed().isEmpty();
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

} // namespace

class PrintTest : public QObject {
    Q_OBJECT
    std::unique_ptr<FakePlatform> fakes;
    std::unique_ptr<Printer> printer;
    std::unique_ptr<Platform> platform;
    std::unique_ptr<MainWindow> form;

    void start(QSize size)
    {
        fakes = std::make_unique<FakePlatform>();
        // The printer as the program has it: the print module, opened at the first print.
        printer = std::make_unique<ModulePrinter>();
        platform = std::make_unique<Platform>(Platform{fakes->screen, fakes->systemDirectory, fakes->programs,
                                                       fakes->saveDialogs, fakes->messages, *printer});
        form = std::make_unique<MainWindow>(*platform);
        Bitmap picture;
        picture.pixels = pixelsOf(captureLikePicture(size.width(), size.height(), 3));
        form->controlsForTests().pictureView->assign(picture);
    }

private slots:
    void cleanup()
    {
        form.reset();
        platform.reset();
        printer.reset();
        fakes.reset();
    }

    void printsOnePageHoldingTheCaptureAtOneDotPerPixel()
    {
        const QString output = qEnvironmentVariable("CUPS_TEST_OUTPUT");
        QVERIFY2(!output.isEmpty(), "run through tests/output/with-cups --queue");
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        QCOMPARE(info.printerName(), QStringLiteral("glimmora-test"));
        const int resolution = QPrinter(info, QPrinter::HighResolution).resolution();

        start(QSize(123, 77));
        form->controlsForTests().printButton->click();
        QCOMPARE(fakes->messages.errors, QStringList());
        QCOMPARE(fakes->messages.informations.size(), 1);
        QVERIFY(fakes->messages.informations[0].startsWith(QStringLiteral("HINT: ")));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(output).size() > 0 && queueIsEmpty(), 30000);

        const QString pdfInfo = QString::fromLatin1(runTool(QStringLiteral("pdfinfo"), {output}));
        QVERIFY2(pdfInfo.contains(QRegularExpression(QStringLiteral("^Pages:\\s+1$"),
                                                     QRegularExpression::MultilineOption)),
                 qPrintable(pdfInfo));
        // page num type width height color comp bpc enc interp object ID x-ppi y-ppi ...
        const QStringList lines = QString::fromLatin1(runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), output}))
                                      .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                      .mid(2);
        QCOMPARE(lines.size(), 1);
        const QStringList fields = lines[0].simplified().split(QLatin1Char(' '));
        QVERIFY(fields.size() >= 14);
        QCOMPARE(fields[0], QStringLiteral("1"));
        QCOMPARE(fields[3].toInt(), 123);
        QCOMPARE(fields[4].toInt(), 77);
        // One printer dot per image pixel: the image is placed at the printer's resolution.
        QVERIFY2(qAbs(fields[12].toInt() - resolution) <= 1, qPrintable(lines[0]));
        QVERIFY2(qAbs(fields[13].toInt() - resolution) <= 1, qPrintable(lines[0]));
        // And it is the capture itself, pixel for pixel.
        QVERIFY2(fields[8] != QLatin1String("jpeg"), qPrintable(lines[0]));
        const QString prefix = QFileInfo(output).absolutePath() + QStringLiteral("/image");
        QVERIFY(!runTool(QStringLiteral("pdfimages"), {QStringLiteral("-png"), output, prefix}).isNull());
        const QImage printed(prefix + QStringLiteral("-000.png"));
        QCOMPARE(printed.size(), QSize(123, 77));
        QVERIFY(samePixels(printed, imageOf(form->controlsForTests().pictureView->bitmap()->pixels)));
    }

    void aPrinterThatTakesNoJobsIsNotValid()
    {
        // The queue exists but rejects jobs (cupsreject): the job would be lost unseen.
        QCOMPARE(QPrinterInfo::defaultPrinter().printerName(), QStringLiteral("glimmora-test"));
        start(QSize(20, 10));
        form->controlsForTests().printButton->click();
        QCOMPARE(fakes->messages.informations.size(), 1);
        QCOMPARE(fakes->messages.errors, QStringList{QStringLiteral("Printer selected is not valid.")});
        QVERIFY(!QFileInfo::exists(qEnvironmentVariable("CUPS_TEST_OUTPUT")));
    }

    // A print server that takes the connection and never answers: the window goes on
    // repainting while the printer is looked up, and after a few seconds the user is told.
    void aPrintServerThatNeverAnswersIsGivenUpOn()
    {
        QTcpServer silent; // listens, so connections are taken, and never reads or answers
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        qputenv("CUPS_SERVER", QStringLiteral("127.0.0.1:%1").arg(silent.serverPort()).toLatin1());
        QTemporaryDir home;
        qputenv("HOME", QFile::encodeName(home.path()));
        start(QSize(20, 10));
        // A window of the program's that is asked to repaint all the while.
        QWidget window;
        window.resize(100, 80);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        PaintCounter paints;
        window.installEventFilter(&paints);
        QTimer repaint;
        int ticks = 0;
        QObject::connect(&repaint, &QTimer::timeout, &window, [&] { ++ticks; window.update(); });
        repaint.start(100);
        form->controlsForTests().printButton->click();
        repaint.stop();
        QCOMPARE(fakes->messages.informations.size(), 1);
        QCOMPARE(fakes->messages.errors,
                 QStringList{QStringLiteral("There is no default printer currently selected.")});
        QVERIFY2(ticks >= 3 && paints.count >= 3, qPrintable(QStringLiteral("%1 ticks, %2 paints").arg(ticks).arg(paints.count)));
    }

    void withoutADefaultPrinterTheErrorBoxSaysSo()
    {
        QVERIFY(QPrinterInfo::availablePrinterNames().isEmpty());
        start(QSize(20, 10));
        form->controlsForTests().printButton->click();
        QCOMPARE(fakes->messages.informations.size(), 1);
        QCOMPARE(fakes->messages.errors,
                 QStringList{QStringLiteral("There is no default printer currently selected.")});
    }
};

QTEST_MAIN(PrintTest)
#include "print_test.moc"
