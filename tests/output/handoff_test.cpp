// "Pass To Paintbrush" and "Print" on the main window: the temporary bitmap, the editor
// started behind the platform layer, and the printer hint.
#include "output/BitmapWriter.h"
#include "core/PixelsImage.h"
#include "output/OutputFixture.h"
#include "platform/desktop/DesktopServices.h"
#include "support/RootPicture.h"

#include <QFile>
#include <QFileInfo>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

// Set in main() before any thread exists: mounts made by the tests stay private to us.
bool g_canMount = false;

// Adjacent literals are joined into one string, so the space that ends the first piece belongs to
// the message. The box text is compared whole against this constant.
const char kNotFound[] =
    "PC Paintbrush was not found in the default windows directory on your system! Please copy "
    "PC Paintbrush (pbrush.exe) into your windows directory on your system, then run this again.";

// Printing shows this text in an information box before each job. It is compared in full, spaces
// at the joins included.
const char kHint[] =
    "HINT: Because the printout size and clarity can vary depending upon your printer setups, "
    "you can also click \"Pass To PC Paintbrush\" then click \"File\", then \"Print\". It is a "
    "second printing option which you may want to try.";

// An editor that notes where it was started and with what, one item a line.
QString makeFakeEditor(const QString &folder)
{
    // mkpath creates missing parent folders too and succeeds when the folder is already there.
    QDir().mkpath(folder);
    const QString editor = folder + QStringLiteral("/pbrush");
    QFile script(editor);
    // An empty path tells the caller that no editor could be made; the caller checks for it before
    // clicking.
    if (!script.open(QIODevice::WriteOnly))
        return {};
    // The script writes its working folder, the argument count and then one argument a line. It
    // fills record.part first and renames it within the same folder, so a test that polls for
    // "record" never reads it half written.
    script.write("#!/bin/sh\n"
                 "here=$(dirname \"$0\")\n"
                 "{ pwd; echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > \"$here/record.part\"\n"
                 "mv \"$here/record.part\" \"$here/record\"\n");
    // The owner's execute bit is what lets the script be started directly. The file is closed when
    // the QFile goes out of scope on return, which has to come before the start: Linux refuses to
    // execute a file still open for writing.
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return editor;
}

} // namespace

// Each test gets a new folder from init() but builds its world itself through start(), because
// some tests pass their own platform with the real program starter in it. Tests click the form's
// buttons and then look at what the fakes recorded and at the files in the folder.
class HandoffTest : public QObject {
    Q_OBJECT
    std::unique_ptr<OutputWorld> world;
    // Declared after the world, so by default it would be destroyed first; cleanup() resets the
    // two in the opposite order.
    std::unique_ptr<QTemporaryDir> dir;

    QString path(const char *name) const { return dir->filePath(QString::fromLatin1(name)); }
    // Returns a copy of the bitmap the picture view holds at the moment of the call, so files are
    // compared with what the form shows and not with the picture the test made.
    Bitmap capture() const { return *world->form->controlsForTests().pictureView->bitmap(); }
    // Without a platform the world uses its own fakes, found in world->fakes; a test that passes
    // one must check the fakes it built itself. The current folder becomes the test's folder,
    // which is where the temporary bitmap is expected. A failing QVERIFY in here leaves only this
    // helper, not the calling test.
    void start(Platform *platform = nullptr)
    {
        world = platform ? std::make_unique<OutputWorld>(*platform) : std::make_unique<OutputWorld>();
        Bitmap picture;
        picture.pixels = pixelsOf(captureLikePicture(45, 33, 9));
        world->setPicture(picture);
        QVERIFY(QDir::setCurrent(dir->path()));
    }

private slots:
    void init() { dir = std::make_unique<QTemporaryDir>(); }
    void cleanup()
    {
        // The world goes before the folder, so the form is gone by the time its files are deleted.
        world.reset();
        dir.reset();
    }

    // The real way of starting programs, with an editor whose path no shell could take.
    void editorStartsOnTheTemporaryBitmapWithoutAShell()
    {
        FakePlatform fakes;
        // Only the program starter is real; the screen, dialogs, message boxes and printer stay
        // fakes.
        DesktopPrograms programs;
        Platform platform{fakes.screen, fakes.systemDirectory, programs, fakes.saveDialogs,
                          fakes.messages, fakes.printer};
        start(&platform);
        // The quote, semicolon, ampersand, backticks and $(...) are all legal in a file name but
        // mean something to a shell. If one ever expanded this path, "touch pwned" would leave a
        // file behind.
        const QString folder = path("editor's folder; $(touch pwned) & `x`");
        world->form->editorPath = makeFakeEditor(folder);
        QVERIFY(!world->form->editorPath.isEmpty());
        world->form->controlsForTests().editorButton->click();
        QCOMPARE(fakes.messages.errors, QStringList());
        // The editor runs as a separate process, so its record can appear after click() has
        // returned. Polling ends as soon as the file exists and gives up after ten seconds.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(folder + QStringLiteral("/record")), 10000);
        const QStringList record = QString::fromUtf8(readAll(folder + QStringLiteral("/record")))
                                       .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Three lines are expected: the folder it was started in, an argument count of 1, and the
        // bare file name, which the editor resolves against that folder.
        QCOMPARE(record, (QStringList{dir->path(), QStringLiteral("1"), QStringLiteral("tempbitm.bmp")}));
        QCOMPARE(readAll(path("tempbitm.bmp")), encodeBitmapFile(capture()));
        // A shell would have created the file in its own working folder; the editor's folder is
        // checked as well.
        QVERIFY(!QFileInfo::exists(path("pwned")));
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/pwned")));
    }

    // An editor that is there but cannot be run: the temporary bitmap is written, and the
    // error box says the editor did not start, and why.
    void editorThatCannotStartIsReported_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<int>("permissions");
        QTest::addColumn<QString>("why");
        // Permissions travel through the data table as plain ints and are turned back into
        // QFile::Permissions by the test.
        const int readWrite = int(QFile::ReadOwner | QFile::WriteOwner);
        const int runnable = readWrite | int(QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
        // The contents would be a valid script, so the missing execute bit alone makes the start
        // fail.
        QTest::newRow("not executable") << QByteArray("#!/bin/sh\n") << readWrite << "Permission denied";
        // Here the execute bits are set, but the bytes are neither a "#!" line nor a known binary
        // format, so it is the system's exec that fails.
        QTest::newRow("no program inside") << QByteArray("\x01\x02 not a program") << runnable
                                           << "Exec format error";
    }
    void editorThatCannotStartIsReported()
    {
        QFETCH(QByteArray, contents);
        QFETCH(int, permissions);
        QFETCH(QString, why);
        FakePlatform fakes;
        DesktopPrograms programs;
        Platform platform{fakes.screen, fakes.systemDirectory, programs, fakes.saveDialogs,
                          fakes.messages, fakes.printer};
        start(&platform);
        const QString editor = world->form->editorPath = path("pbrush");
        QVERIFY(writeAllTo(editor, contents));
        QVERIFY(QFile::setPermissions(editor, QFile::Permissions(permissions)));
        world->form->controlsForTests().editorButton->click();
        // The bitmap is complete although the start failed, so it is written before the editor is
        // launched.
        QCOMPARE(readAll(path("tempbitm.bmp")), encodeBitmapFile(capture()));
        QCOMPARE(fakes.messages.errors,
                 QStringList{QStringLiteral("The image editor %1 could not be started: %2.").arg(editor, why)});
    }

    void editorIsLookedForAtEveryUse()
    {
        start();
        // A reference to the form's own field: assigning to it changes the path the next click
        // uses.
        QString &editor = world->form->editorPath;
        editor = path("windows/pbrush");
        // The fake has no such program yet, so the click must end in the message, with no start
        // and no temporary file left in the folder.
        world->form->controlsForTests().editorButton->click();
        QCOMPARE(world->fakes.messages.informations, QStringList{QString::fromLatin1(kNotFound)});
        QVERIFY(world->fakes.programs.starts.empty());
        QCOMPARE(filesIn(dir->path()), QStringList());

        // Installed while the program runs: the next hand-off finds it.
        world->fakes.programs.existing << editor;
        world->form->controlsForTests().editorButton->click();
        // Still one message, the one from the first click: the second showed none.
        QCOMPARE(world->fakes.messages.informations.size(), 1);
        QCOMPARE(int(world->fakes.programs.starts.size()), 1);
        const FakePrograms::Start &started = world->fakes.programs.starts[0];
        QCOMPARE(started.program, editor);
        QCOMPARE(started.args, QStringList{QStringLiteral("tempbitm.bmp")});
        QCOMPARE(started.workingDirectory, dir->path());
        QCOMPARE(readAll(path("tempbitm.bmp")), encodeBitmapFile(capture()));
    }

    void temporaryFileFollowsTheFolderOfTheLastSave()
    {
        start();
        world->form->editorPath = QStringLiteral("/editor");
        world->fakes.programs.existing << world->form->editorPath;
        QDir(dir->path()).mkdir(QStringLiteral("elsewhere"));
        world->fakes.saveDialogs.answers = {path("elsewhere/shot.bmp")};
        // Saving to elsewhere/shot.bmp comes first, because it is this save that moves the later
        // temporary bitmap and the editor's working folder from the test's folder to "elsewhere".
        world->form->controlsForTests().bitmapButton->click();
        world->form->controlsForTests().editorButton->click();
        QCOMPARE(filesIn(path("elsewhere")), (QStringList{QStringLiteral("shot.bmp"), QStringLiteral("tempbitm.bmp")}));
        QCOMPARE(world->fakes.programs.starts.at(0).workingDirectory, path("elsewhere"));
    }

    void linkAtTheTemporaryNameIsReplacedNotFollowed()
    {
        start();
        world->form->editorPath = QStringLiteral("/editor");
        world->fakes.programs.existing << world->form->editorPath;
        QVERIFY(writeAllTo(path("precious.txt"), "keep me"));
        // The temporary name now leads to another file. Writing through the link would overwrite
        // precious.txt, so the hand-off must put a new regular file in the link's place.
        QVERIFY(QFile::link(path("precious.txt"), path("tempbitm.bmp")));
        world->form->controlsForTests().editorButton->click();
        QCOMPARE(readAll(path("precious.txt")), QByteArray("keep me"));
        QVERIFY(!QFileInfo(path("tempbitm.bmp")).isSymLink());
        QCOMPARE(readAll(path("tempbitm.bmp")), encodeBitmapFile(capture()));
        QCOMPARE(int(world->fakes.programs.starts.size()), 1);
    }

    void emptyPictureStillStartsTheEditor()
    {
        start();
        world->setPicture(makeBitmap(0, 0, 24));
        world->form->editorPath = QStringLiteral("/editor");
        world->fakes.programs.existing << world->form->editorPath;
        world->form->controlsForTests().editorButton->click();
        QVERIFY(QFileInfo::exists(path("tempbitm.bmp")));
        // A picture of 0 x 0 gives a file of no bytes at all, not a BMP header without pixels.
        QCOMPARE(QFileInfo(path("tempbitm.bmp")).size(), 0);
        QCOMPARE(int(world->fakes.programs.starts.size()), 1);
    }

    void unwritableTemporaryFileStopsTheHandoff_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("error");
        QTest::newRow("folder removed") << "removed" << "Cannot create file tempbitm.bmp.";
        QTest::newRow("read-only folder") << "read-only" << "Cannot create file tempbitm.bmp.";
        QTest::newRow("full disk") << "full" << "Stream write error.";
    }
    // Each row makes the current folder unwritable in its own way, then expects one error, no
    // editor started and, where a file from an earlier hand-off exists, that file unchanged.
    void unwritableTemporaryFileStopsTheHandoff()
    {
        QFETCH(QString, how);
        QFETCH(QString, error);
        start();
        world->form->editorPath = QStringLiteral("/editor");
        world->fakes.programs.existing << world->form->editorPath;
        const QString here = path("here");
        QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("here")));
        // Kept in a variable because both the mounting and the unmounting need a pointer into
        // these bytes.
        QByteArray mountPoint = QFile::encodeName(here);
        bool mounted = false;
        if (how == QLatin1String("removed")) {
            // Linux lets a process stay in a folder that has been removed, but no file can be
            // created there any more.
            QVERIFY(QDir::setCurrent(here));
            QVERIFY(QDir(dir->path()).rmdir(QStringLiteral("here")));
        } else {
            if (!g_canMount)
                QSKIP("needs root to mount file systems");
            QVERIFY(::mount("tmpfs", mountPoint.constData(), "tmpfs", 0, "size=64k") == 0);
            mounted = true;
            // Written while the disk is still writable and has room; it stands for the file that a
            // failed hand-off must not damage.
            QVERIFY(writeAllTo(here + QStringLiteral("/tempbitm.bmp"), "the earlier hand-off"));
            if (how == QLatin1String("read-only"))
                QVERIFY(::mount(nullptr, mountPoint.constData(), nullptr, MS_REMOUNT | MS_RDONLY, "size=64k") == 0);
            else
                world->setPicture(randomBitmap(400, 300, 24, 4)); // 360 KB for a 64 KB disk
            // Entered only after mounting: a process already inside would stay in the covered
            // folder beneath the mount.
            QVERIFY(QDir::setCurrent(here));
        }
        world->form->controlsForTests().editorButton->click();
        QCOMPARE(world->fakes.messages.errors, QStringList{error});
        QVERIFY(world->fakes.programs.starts.empty());
        if (mounted) {
            // The single entry also shows that no partly written file remains beside the old one.
            QCOMPARE(filesIn(here), QStringList{QStringLiteral("tempbitm.bmp")});
            QCOMPARE(readAll(here + QStringLiteral("/tempbitm.bmp")), QByteArray("the earlier hand-off"));
            // The process steps out of the mount before it is detached, so cleanup() finds an
            // ordinary empty folder.
            QDir::setCurrent(dir->path());
            ::umount2(mountPoint.constData(), MNT_DETACH);
        }
    }

    void printShowsTheHintThenPrintsTheWholeCapture()
    {
        start();
        auto &printer = world->fakes.printer;
        std::vector<size_t> printedAtHint;
        // Each message box notes how many jobs were printed by then. Two clicks must give 0 and 1:
        // each hint comes before its own job, and the second after the first job.
        world->fakes.messages.onMessage = [&] { printedAtHint.push_back(printer.printed.size()); };
        world->form->controlsForTests().printButton->click();
        world->form->controlsForTests().printButton->click();
        QCOMPARE(world->fakes.messages.informations, QStringList(2, QString::fromLatin1(kHint)));
        QCOMPARE(printedAtHint, (std::vector<size_t>{0, 1}));
        QCOMPARE(int(printer.printed.size()), 2);
        QVERIFY(samePixels(printer.printed[0], imageOf(capture().pixels)));
        QCOMPARE(printer.printed[0].size(), QSize(45, 33));
    }

    void printerFailureReachesTheErrorBoxAfterTheHint_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::newRow("none") << "There is no default printer currently selected";
        QTest::newRow("invalid") << "Printer selected is not valid";
    }
    void printerFailureReachesTheErrorBoxAfterTheHint()
    {
        QFETCH(QString, failure);
        start();
        world->fakes.printer.failure = failure;
        world->form->controlsForTests().printButton->click();
        QCOMPARE(world->fakes.messages.informations, QStringList{QString::fromLatin1(kHint)});
        // The printer's text reaches the box with a full stop added; the hint has been shown by
        // then all the same.
        QCOMPARE(world->fakes.messages.errors, QStringList{failure + QLatin1Char('.')});
    }
};

int main(int argc, char *argv[])
{
    // The order matters: only root may unshare, and "/" is made private, with all mounts below it,
    // only once this process has its own mount namespace. If a step fails the rest are skipped and
    // the mounting rows are skipped too.
    g_canMount = ::geteuid() == 0 && ::unshare(CLONE_NEWNS) == 0
                 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    QApplication app(argc, argv);
    HandoffTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "handoff_test.moc"
