// Copying to the clipboard with the keyboard, read back by another program (xclip) as
// PNG and BMP: the main window's working image, the crop options dialog's stamped crop,
// and the hand-off to a clipboard manager when the program ends.
#include "crop/CropTestSupport.h"
#include "core/PixelsImage.h"
#include "support/Processes.h"
#include "output/ClipboardCopy.h"
#include "output/PngEncoder.h"
#include "output/TestPictures.h"
#include "support/ClipboardManager.h"
#include "support/RootPicture.h"

#include <QClipboard>
#include <QEventLoop>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <chrono>
#include <future>
#include <vector>

namespace {

QByteArray paste(const char *type)
{
    const ProcessRun o = runAlongside(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                                             QStringLiteral("-t"), QString::fromLatin1(type),
                                                             QStringLiteral("-o")});
    return o.status == 0 ? o.out : QByteArray();
}

// A real key press on the focused window, through the X server.
void press(const char *keys)
{
    QCOMPARE(runAlongside(QStringLiteral("xdotool"), {QStringLiteral("key"), QString::fromLatin1(keys)}).status, 0);
}

// The pixels of PNG or BMP bytes as ImageMagick reads them.
QImage decodeBytes(const QByteArray &bytes, const char *format)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pasted.") + QString::fromLatin1(format));
    if (!writeAllTo(path, bytes))
        return {};
    return decodeWithImageMagick(path);
}

// Both offered types, read by another program, hold exactly picture.
void checkPasted(const QImage &picture, int depth)
{
    const QByteArray targets = paste("TARGETS");
    QVERIFY2(targets.contains("image/png") && targets.contains("image/bmp"), targets.constData());
    QVERIFY2(!targets.contains("image/jpeg"), "a lossy type is offered");
    const QByteArray png = paste("image/png");
    QVERIFY(png.startsWith("\x89PNG\r\n\x1a\n"));
    QCOMPARE(pngcheckComplaint(png), QString());
    QVERIFY(samePixels(decodeBytes(png, "png"), picture));
    const QByteArray bmp = paste("image/bmp");
    QVERIFY(bmp.startsWith("BM"));
    QCOMPARE(int(quint8(bmp[28]) | quint8(bmp[29]) << 8), depth);
    QVERIFY(samePixels(decodeBytes(bmp, "bmp"), picture));
}

void showActive(QWidget *window)
{
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
}

} // namespace

class ClipboardTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // Something else on the clipboard first, so that a copy that did not happen shows.
        QGuiApplication::clipboard()->setText(QStringLiteral("not a picture"));
    }

    void mainWindowCopiesTheWorkingImage_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::newRow("Ctrl+C") << "ctrl+c";
        QTest::newRow("Ctrl+Insert") << "ctrl+Insert";
    }

    void mainWindowCopiesTheWorkingImage()
    {
        QFETCH(QString, keys);
        CropWindows w(makePattern(QSize(200, 150), 3));
        const QImage working = pictureOf(w.form->controlsForTests().pictureView);
        QVERIFY(samePixels(working, w.fakes.screen.picture));
        showActive(w.form.get());
        press(keys.toLatin1().constData());
        QTRY_VERIFY(QGuiApplication::clipboard()->mimeData()->hasFormat(QStringLiteral("image/png")));
        checkPasted(working, 24);
        // What was copied stays as it was when the window's picture changes afterwards.
        paintOn(w.form->controlsForTests().pictureView->canvas().pixels, [](QImage &work) { work.fill(Qt::black); });
        QVERIFY(samePixels(decodeBytes(paste("image/png"), "png"), working));
    }

    // The PNG made ahead of a copy is the one a copy at that moment would make; once
    // the picture is drawn on, with changed() called or not, a copy serves the new
    // picture and never the PNG made ahead of the old one.
    void copyAfterAChangeServesTheNewPicture_data()
    {
        QTest::addColumn<bool>("told");
        QTest::newRow("changed() called") << true;
        QTest::newRow("drawn on without changed()") << false;
    }

    void copyAfterAChangeServesTheNewPicture()
    {
        QFETCH(bool, told);
        CropWindows w(makePattern(QSize(200, 150), 7));
        PictureSlot *slot = w.form->controlsForTests().pictureView;
        showActive(w.form.get());
        const PreparedPng *prepared = preparedClipboardPng(w.form.get());
        QVERIFY(prepared);
        QTRY_VERIFY(prepared->holds(*slot->bitmap()));
        press("ctrl+c");
        QTRY_VERIFY(QGuiApplication::clipboard()->mimeData()->hasFormat(QStringLiteral("image/png")));
        QCOMPARE(paste("image/png"), encodePng(*slot->bitmap()));
        checkPasted(pictureOf(slot), 24);

        const QImage before = pictureOf(slot).copy();
        paintOn(slot->canvas().pixels, [](QImage &work) { QPainter(&work).fillRect(20, 10, 60, 40, Qt::red); });
        if (told)
            slot->changed();
        const QImage after = pictureOf(slot);
        QVERIFY(!samePixels(after, before));
        QVERIFY(!prepared->holds(*slot->bitmap()));
        QGuiApplication::clipboard()->setText(QStringLiteral("not a picture"));
        press("ctrl+c");
        QTRY_VERIFY(QGuiApplication::clipboard()->mimeData()->hasFormat(QStringLiteral("image/png")));
        checkPasted(after, 24);
        // The copy's PNG is kept in place of the old one.
        QVERIFY(prepared->holds(*slot->bitmap()));
    }

    // PNGs made ahead one picture after another: each is the picture's own PNG, the
    // encoder lets go of the picture once its PNG is made, and only the last picture's
    // PNG is kept.
    void madeAheadKeepsOnePngAndLetsEachPictureGo()
    {
        PreparedPng prepared;
        std::vector<Bitmap> pictures;
        for (quint32 seed = 1; seed <= 4; ++seed)
            pictures.push_back(Bitmap{pixelsOf(makePattern(QSize(160 + int(seed), 90), seed)), 24});
        for (size_t i = 0; i < pictures.size(); ++i) {
            const Bitmap &picture = pictures[i];
            const std::shared_future<QByteArray> png = prepared.pngOf(picture);
            QVERIFY(png.wait_for(std::chrono::seconds(10)) == std::future_status::ready);
            QVERIFY(prepared.isReady());
            QCOMPARE(png.get(), encodePng(picture));
            QVERIFY(picture.pixels.isDetached());
            for (size_t j = 0; j < pictures.size(); ++j)
                QCOMPARE(prepared.holds(pictures[j]), j == i);
        }
        prepared.forget();
        QVERIFY(!prepared.isReady());
        QVERIFY(!prepared.holds(pictures.back()));
    }

    void cropDialogCopiesTheCropWithItsStamp()
    {
        CropWindows w(makePattern(QSize(200, 150), 4));
        const Bitmap crop{pixelsOf(makePattern(QSize(90, 60), 5)), 24};
        w.cropOptions->controlsForTests().cropPreview->assign(crop);
        w.cropOptions->controlsForTests().unmarkedCrop->assign(crop);
        AddTextDialog &text = *w.addText;
        whenShown(&text, [&text] {
            text.controlsForTests().textEdit->setText(QStringLiteral("Stamped"));
            text.controlsForTests().okButton->click();
        });
        w.cropOptions->controlsForTests().addTextButton->click();
        const QImage stamped = pictureOf(w.cropOptions->controlsForTests().cropPreview);
        QVERIFY(!samePixels(stamped, imageOf(crop.pixels))); // the stamp is on it

        showActive(w.cropOptions);
        press("ctrl+c");
        QTRY_VERIFY(QGuiApplication::clipboard()->mimeData()->hasFormat(QStringLiteral("image/png")));
        checkPasted(stamped, 24);
    }

    void noPictureCopiesNothing()
    {
        CropWindows w(makePattern(QSize(200, 150), 6));
        w.cropOptions->controlsForTests().cropPreview->clear();
        auto *copyKeys = w.cropOptions->findChild<QShortcut *>(QStringLiteral("ClipboardCopy"));
        QVERIFY(copyKeys);
        QSignalSpy copies(copyKeys, &QShortcut::activated);
        showActive(w.cropOptions);
        press("ctrl+c");
        // The key reached the dialog's copy keys, and they left the clipboard alone.
        QTRY_COMPARE(copies.count(), 1);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("not a picture"));
    }

    // The program itself: a copy made just before it ends is still there to paste,
    // held by the desktop's clipboard manager.
    void clipboardManagerKeepsACopyMadeBeforeExit()
    {
        const QImage screen = makePattern(QGuiApplication::primaryScreen()->virtualGeometry().size(), 11);
        setRootPicture(screen);
        ClipboardManager manager;
        QVERIFY(manager.isRunning());

        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("XDG_SESSION_TYPE"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(GLIMMORA_BINARY), QStringList());
        QVERIFY(program.waitForStarted());
        const ProcessRun found = runAlongside(
            QStringLiteral("xdotool"),
            {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
             QStringLiteral("^Glimmora \\(capture")});
        QCOMPARE(found.status, 0);
        const QString window = QString::fromLatin1(found.out.trimmed().split('\n').first());
        QCOMPARE(runAlongside(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"),
                                                          window})
                     .status,
                 0);
        press("ctrl+c");
        QTRY_VERIFY_WITH_TIMEOUT(paste("TARGETS").contains("image/png"), 10000);
        checkPasted(screen, 24);

        // The window manager's close key ends the program as its Exit does.
        press("alt+F4");
        QEventLoop loop;
        QObject::connect(&program, &QProcess::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        if (program.state() != QProcess::NotRunning)
            loop.exec();
        QCOMPARE(program.state(), QProcess::NotRunning);
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        const QByteArray err = program.readAllStandardError();
        QVERIFY2(!err.contains("clipboard manager"), err.constData());

        QCOMPARE(manager.handOffs(), 1);
        QVERIFY(manager.savedTargets().contains(QStringLiteral("image/png")));
        QVERIFY(manager.savedTargets().contains(QStringLiteral("image/bmp")));
        // Whole, also where a picture is larger than one transfer can carry.
        QVERIFY(samePixels(decodeBytes(manager.saved(QStringLiteral("image/png")), "png"), screen));
        QVERIFY(samePixels(decodeBytes(manager.saved(QStringLiteral("image/bmp")), "bmp"), screen));
        // Pasted now from the manager, the program being gone; it serves one piece.
        const qint64 oneRequest = qint64(xcb_get_maximum_request_length(
                                      qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection()))
                                  * 4 - 24;
        if (manager.saved(QStringLiteral("image/bmp")).size() <= oneRequest)
            checkPasted(screen, 24);
    }
};

QTEST_MAIN(ClipboardTest)
#include "clipboard_test.moc"
