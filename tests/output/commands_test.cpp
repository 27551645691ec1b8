// "Save As Jpeg" and "Save As Bitmap" on the main window, through the fake desktop.
#include "output/BitmapWriter.h"
#include "core/PixelsImage.h"
#include "output/JpegEncoder.h"
#include "output/OutputFixture.h"

#include <QFile>

#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>

// Clicks the main window's JPEG and bitmap buttons and checks the files, the remembered name and
// the error messages that result. Answers for the faked dialogs have to be set before the click,
// since the command runs through them while the click is handled. On the JPEG path the picture is
// encoded before the save dialog is asked for a name, and two tests rely on that order. Every data
// row gets a fresh window and a fresh folder, but the process's current folder is shared and some
// tests move it.
class CommandsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<OutputWorld> world;
    // Holds every file a test writes; the folder is deleted with its contents when this is reset.
    std::unique_ptr<QTemporaryDir> dir;

    QString path(const char *name) const { return dir->filePath(QString::fromLatin1(name)); }
    // Read from the view at the time of the call, so expected bytes come from the picture the
    // window really holds.
    Bitmap capture() const { return *world->form->controlsForTests().pictureView->bitmap(); }

private slots:
    // Qt Test runs this before every data row, not just once for each test function.
    void init()
    {
        world = std::make_unique<OutputWorld>();
        dir = std::make_unique<QTemporaryDir>();
        Bitmap picture;
        picture.pixels = pixelsOf(captureLikePicture(97, 61, 5));
        world->setPicture(picture);
    }
    // Runs after a failed row as well, where QCOMPARE has returned early. The window goes before
    // the folder.
    void cleanup()
    {
        world.reset();
        dir.reset();
    }

    void jpegAtEachLevelAndRemembered_data()
    {
        // The object name of the radio button to choose, and the quality it must lead to.
        QTest::addColumn<QString>("radio");
        QTest::addColumn<int>("level");
        QTest::newRow("10") << "quality10" << 10;
        QTest::newRow("25") << "quality25" << 25;
        QTest::newRow("50") << "quality50" << 50;
        QTest::newRow("75") << "quality75" << 75;
        QTest::newRow("100") << "quality100" << 100;
    }
    void jpegAtEachLevelAndRemembered()
    {
        QFETCH(QString, radio);
        QFETCH(int, level);
        auto &dialogs = world->fakes.saveDialogs;
        // One answer for each of the two clicks, both naming the same file, so the second save
        // replaces the first.
        dialogs.answers = {path("first.jpg"), path("first.jpg")};
        // Kept in a variable because constData() points into it; a temporary would be gone after
        // the statement.
        const QByteArray name = radio.toLatin1();
        chooseLevel(name.constData());
        world->form->controlsForTests().jpegButton->click();
        QCOMPARE(world->fakes.messages.errors, QStringList());
        QCOMPARE(world->form->output().jpegQuality, level);
        // Encoding the same picture again at the same level must give identical bytes, so the
        // files can be compared whole.
        const QByteArray expected = encodeJpeg(capture(), level).bytes;
        QCOMPARE(readAll(path("first.jpg")), expected);
        // std::get throws if the holder contains another alternative, so this also checks that
        // JPEG data is what was kept.
        QCOMPARE(std::get<JpegData>(world->form->output().jpegHolder).bytes, expected);
        QCOMPARE(world->form->output().lastFileName, path("first.jpg"));

        // Next time the dialog offers the same level; leaving by the close box goes on.
        QString offered;
        // Captured by reference, which works because the dialog opens and closes during the click
        // below, while offered is still in scope.
        whenCompressionDialogShows([&offered](CompressionDialog *dialog) {
            for (QRadioButton *r : dialog->findChildren<QRadioButton *>())
                if (r->isChecked())
                    offered = r->objectName();
            // No level is chosen this time, so the second file matches the first only if the
            // remembered level is used.
            dialog->close();
        });
        world->form->controlsForTests().jpegButton->click();
        QCOMPARE(offered, radio);
        QCOMPARE(readAll(path("first.jpg")), expected); // replaced without a question
        QCOMPARE(int(dialogs.calls.size()), 2);
        // With no earlier name the dialog starts from the pattern; after a save it starts from the
        // full path last used.
        QCOMPARE(dialogs.calls[0].fileName, QStringLiteral("*.jpg"));
        QCOMPARE(dialogs.calls[1].fileName, path("first.jpg"));
        const SaveDialogSettings &settings = dialogs.calls[0].settings;
        QCOMPARE(settings.defaultExtension, QStringLiteral("jpg"));
        QCOMPARE(settings.filter, QStringLiteral("JPEG|*.jpg"));
        // JPEG saves replace silently, whereas the bitmap command sets this to true.
        QCOMPARE(settings.confirmReplace, false);
        QCOMPARE(settings.initialDirectory, QDir::homePath());
        QVERIFY(world->fakes.messages.confirmations.isEmpty());
    }

    void cancelledSaveWritesNothing_data()
    {
        QTest::addColumn<bool>("jpeg");
        QTest::newRow("jpeg") << true;
        QTest::newRow("bitmap") << false;
    }
    void cancelledSaveWritesNothing()
    {
        QFETCH(bool, jpeg);
        // A recognisable earlier name, so that a cancelled save overwriting it would be noticed.
        world->form->output().lastFileName = QStringLiteral("earlier.bmp");
        // A file written under a relative name would land in this empty folder and appear in the
        // listing below.
        QDir::setCurrent(dir->path());
        if (jpeg) {
            chooseLevel("quality25");
            world->form->controlsForTests().jpegButton->click();
            // The encoding ran before the dialog was cancelled.
            QVERIFY(!std::get<JpegData>(world->form->output().jpegHolder).bytes.isEmpty());
        } else {
            world->form->controlsForTests().bitmapButton->click();
        }
        // The dialog was really reached, so the missing file is due to the cancel and not to a
        // command that did nothing.
        QCOMPARE(int(world->fakes.saveDialogs.calls.size()), 1);
        QCOMPARE(filesIn(dir->path()), QStringList());
        QCOMPARE(world->form->output().lastFileName, QStringLiteral("earlier.bmp"));
        QCOMPARE(world->fakes.messages.errors, QStringList());
    }

    void bitmapSaveAsksBeforeReplacingAndMovesTheCurrentFolder()
    {
        QDir(dir->path()).mkdir(QStringLiteral("pictures"));
        const QString target = path("pictures/shot.bmp");
        auto &dialogs = world->fakes.saveDialogs;
        // The second click saves over the first file, with the name it was offered as the answer.
        dialogs.answers = {target, target};
        world->form->controlsForTests().bitmapButton->click();
        world->form->controlsForTests().bitmapButton->click();
        QCOMPARE(world->fakes.messages.errors, QStringList());
        QCOMPARE(readAll(target), encodeBitmapFile(capture()));
        QCOMPARE(world->form->output().lastFileName, target);
        // The process's current folder follows the saved file, although the first dialog started
        // in the home folder.
        QCOMPARE(QDir::currentPath(), path("pictures"));
        QCOMPARE(dialogs.calls[0].fileName, QStringLiteral("*.bmp"));
        QCOMPARE(dialogs.calls[1].fileName, target);
        const SaveDialogSettings &settings = dialogs.calls[0].settings;
        QCOMPARE(settings.defaultExtension, QStringLiteral("bmp"));
        QCOMPARE(settings.filter, QStringLiteral("Bitmap|*.bmp"));
        QCOMPARE(settings.confirmReplace, true);
        QCOMPARE(settings.initialDirectory, QDir::homePath());
    }

    // The format follows the command, whatever the name says.
    void otherExtensionStillGetsTheCommandsFormat_data()
    {
        QTest::addColumn<bool>("jpeg");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("format");
        QTest::newRow("jpeg named .bmp") << true << "shot.bmp" << "JPEG";
        QTest::newRow("bitmap named .jpg") << false << "shot.jpg" << "BMP3"; // the 40-byte header
    }
    void otherExtensionStillGetsTheCommandsFormat()
    {
        QFETCH(bool, jpeg);
        QFETCH(QString, name);
        QFETCH(QString, format);
        const QString target = dir->filePath(name);
        world->fakes.saveDialogs.answers = {target};
        if (jpeg) {
            chooseLevel("quality100");
            world->form->controlsForTests().jpegButton->click();
        } else {
            world->form->controlsForTests().bitmapButton->click();
        }
        // identify reports the format it finds in the file's contents, so a misleading extension
        // does not decide the result.
        QCOMPARE(QString::fromLatin1(runTool(QStringLiteral("identify"),
                                             {QStringLiteral("-format"), QStringLiteral("%m %wx%h"), target})),
                 format + QStringLiteral(" 97x61"));
    }

    void pictureWithoutPixelsGivesAnEmptyFile_data()
    {
        QTest::addColumn<bool>("jpeg");
        QTest::newRow("jpeg") << true;
        QTest::newRow("bitmap") << false;
    }
    void pictureWithoutPixelsGivesAnEmptyFile()
    {
        QFETCH(bool, jpeg);
        world->setPicture(makeBitmap(0, 0, 24));
        const QString target = path("empty.img");
        // Old contents make the difference visible between a file emptied by the save and one left
        // alone.
        QVERIFY(writeAllTo(target, "an earlier file"));
        world->fakes.saveDialogs.answers = {target};
        if (jpeg) {
            chooseLevel("quality75");
            world->form->controlsForTests().jpegButton->click();
        } else {
            world->form->controlsForTests().bitmapButton->click();
        }
        QCOMPARE(world->fakes.messages.errors, QStringList());
        QVERIFY(QFileInfo::exists(target));
        QCOMPARE(QFileInfo(target).size(), 0);
    }

    void encoderFailureReachesTheErrorBox()
    {
        // 70000 pixels is wider than libjpeg accepts (65500), so the encoder fails before any
        // output exists.
        world->setPicture(makeBitmap(70000, 1, 8));
        chooseLevel("quality75");
        world->form->controlsForTests().jpegButton->click();
        // The number comes from jerror.h, so the test follows the libjpeg it is built with.
        QCOMPARE(world->fakes.messages.errors, QStringList{QStringLiteral("JPEG error #%1.").arg(int(JERR_IMAGE_TOO_BIG))});
        // Encoding comes first, so a failure there means the user is never asked for a name.
        QVERIFY(world->fakes.saveDialogs.calls.empty());
    }

    void failedWriteKeepsTheOldFileAndReportsIt_data()
    {
        // Two ways to fail: the parent folder "gone" is never created, and "folder" exists but is
        // a directory.
        QTest::addColumn<bool>("jpeg");
        QTest::addColumn<QString>("name");
        QTest::newRow("jpeg, no such folder") << true << "gone/shot.jpg";
        QTest::newRow("bitmap, no such folder") << false << "gone/shot.bmp";
        QTest::newRow("jpeg, folder at the name") << true << "folder";
        QTest::newRow("bitmap, folder at the name") << false << "folder";
    }
    void failedWriteKeepsTheOldFileAndReportsIt()
    {
        QFETCH(bool, jpeg);
        QFETCH(QString, name);
        // Made for every row, so the listing at the end has the same single entry whichever way
        // the write fails.
        QDir(dir->path()).mkdir(QStringLiteral("folder"));
        const QString target = dir->filePath(name);
        world->fakes.saveDialogs.answers = {target};
        if (jpeg) {
            chooseLevel("quality50");
            world->form->controlsForTests().jpegButton->click();
        } else {
            world->form->controlsForTests().bitmapButton->click();
        }
        // Both formats and both causes give the same message, with the full path in it.
        QCOMPARE(world->fakes.messages.errors,
                 QStringList{QStringLiteral("Cannot create file %1.").arg(target)});
        // Neither a partial file nor a hidden temporary one may remain beside the folder.
        QCOMPARE(QDir(dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("folder")});
        // The chosen name is remembered even though the write failed; only a cancelled dialog
        // leaves the earlier one.
        QCOMPARE(world->form->output().lastFileName, target);
    }
};

// The class is declared in a source file, so its moc output has to be included after it.
QTEST_MAIN(CommandsTest)
#include "commands_test.moc"
