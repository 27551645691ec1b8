// The program run from its command line, as a process of its own on a private X server
// that shows a known picture: every option and exit status, with the files read back by
// ImageMagick and libjpeg-turbo's tools, and the JPEG compared with cjpeg byte for byte.
#include "app/CommandLine.h"
#include "support/FakePortal.h"
#include "output/TestPictures.h"
#include "support/PrivateBus.h"
#include "support/Processes.h"
#include "support/RootPicture.h"

#include <QDir>
#include <QFileInfo>
#include <QEventLoop>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <grp.h>
#include <unistd.h>

namespace {

// The environment of an X11 session on the test's server.
QProcessEnvironment x11Session()
{
    // DISPLAY is left as inherited, since it leads the program to the server whose root window
    // initTestCase paints. The two variables taken out could make the session look like a Wayland
    // one; onWaylandThePortalTakesTheCapture puts XDG_SESSION_TYPE back on purpose.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("XDG_SESSION_TYPE"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return env;
}

// The defaults describe an ordinary run, so a test sets only the field it is about.
struct RunSettings {
    QProcessEnvironment environment = x11Session();
    // Empty keeps standard output readable as ProcessRun::out. With a path the output goes to that
    // file and out stays empty.
    QString standardOutputFile;
    // Needs the test itself to run as root, because the child has to give up its identity before
    // the program starts.
    bool asNobody = false;
};

// Runs the program in dir; the event loop keeps turning meanwhile (a portal of ours may
// have to answer it).
ProcessRun runGlimmora(const QString &dir, const QStringList &args, const RunSettings &settings = {})
{
    QProcess process;
    process.setWorkingDirectory(dir);
    process.setProcessEnvironment(settings.environment);
    // Standard input is at its end from the start, so a run never depends on the terminal or pipe
    // the test was started from.
    process.setStandardInputFile(QProcess::nullDevice());
    if (!settings.standardOutputFile.isEmpty())
        process.setStandardOutputFile(settings.standardOutputFile);
    QString program = QStringLiteral(GLIMMORA_BINARY);
    // The build tree may lie where that user cannot enter (a private folder of root's):
    // the program is run from a copy anyone may read. The command line needs nothing
    // else of the tree.
    QTemporaryDir open;
    // The folder is declared outside this block so that the copy outlives the run; both go when
    // the function returns.
    if (settings.asNobody) {
        const QString copy = open.filePath(QStringLiteral("glimmora"));
        // This is mode 0755. The folder needs it as much as the file, since a temporary folder
        // starts out open to its owner alone and another user could not reach the copy in it.
        const auto everyone = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                              | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                              | QFileDevice::ExeOther;
        // If the copy or a permission change fails, nothing is started and the caller gets a
        // default-made ProcessRun to judge by its own checks.
        if (!QFile::copy(program, copy) || !QFile::setPermissions(open.path(), everyone)
            || !QFile::setPermissions(copy, everyone))
            return {};
        program = copy;
        // Runs in the child between fork and exec. The order matters: supplementary groups and the
        // group id must go while the process is still root, because after setuid it may no longer
        // change them. If a step fails the child ends with 99, so the program is never run with
        // root's rights by mistake; _exit skips the exit handlers inherited from the test.
        process.setChildProcessModifier([] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(99);
        });
    }
    return runAlongside(process, program, args, 60000);
}

// Hidden and special files are listed too, so comparing with an expected list also catches a
// temporary file the program left behind. The list is sorted by name.
QStringList entries(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Only for arguments without spaces of their own: there is no quoting, and empty parts are
// dropped. Tests that pass paths build the list themselves.
QStringList arguments(const QString &text)
{
    return text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// The pixels libwebp's dwebp reads from a WebP file.
QImage decodeWithDwebp(const QString &path)
{
    // The decoded copy goes into a folder of its own, because a further file in the test's folder
    // would upset the checks on entries(). It is read before the folder is removed on return.
    QTemporaryDir dir;
    const QString ppm = dir.filePath(QStringLiteral("decoded.ppm"));
    // A null result counts as a failed tool, and the null image returned for it cannot pass for a
    // picture of the screen.
    if (runTool(QStringLiteral("dwebp"), {QStringLiteral("-quiet"), path, QStringLiteral("-ppm"), QStringLiteral("-o"), ppm})
            .isNull())
        return {};
    return decodeWithImageMagick(ppm);
}

// The bit count stands at offset 28: 14 bytes of file header, then 14 bytes into the info header,
// low byte first. Bytes 0x18 0x00 give 24. Data too short to hold the field gives 0, which matches
// no depth.
int bitsPerPixelOfBmp(const QByteArray &bytes)
{
    // The shift binds tighter than the bitwise or, so only the second byte is moved up. The casts
    // keep a byte above 127 from turning negative.
    return bytes.size() > 30 ? quint8(bytes[28]) | quint8(bytes[29]) << 8 : 0;
}

} // namespace

// Each test function runs the real program and judges it by exit status, both output streams and
// what is left in the folder. initTestCase paints the root window once and records it in desktop,
// primary and depth, against which later functions compare; a test that repaints the root window
// must therefore put the first picture back. The folder is one for the whole class, emptied by
// init before each function.
class CliTest : public QObject {
    Q_OBJECT
    QImage desktop;    // what the whole root window shows
    QRect primary;     // the primary monitor on it
    // Replaced in initTestCase by the value from the environment. It decides the expected colours,
    // the bit count of a BMP and whether the delay test can run.
    int depth = 24;
    QTemporaryDir dir; // a fresh folder per test function

    // desktop counts from the root window's corner, while the program's rectangles count from the
    // primary monitor's, so expected pictures are cut out here first. With the monitor at 100,0
    // the point 3,4 of this picture is 103,4 on the desktop.
    QImage screen() const { return desktop.copy(primary); }
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }

    // A one-line message on standard error and nothing else.
    static void checkComplaint(const ProcessRun &run, int status, const QString &text)
    {
        // A failing check leaves only this helper: the calling test is marked as failed but goes
        // on with its next line.
        QCOMPARE(run.status, status);
        QCOMPARE(run.out, QByteArray());
        QVERIFY2(run.err.startsWith("glimmora: "), run.err.constData());
        // Exactly one newline, at the very end, so a stray library warning beside the message
        // fails the test.
        QVERIFY2(run.err.endsWith('\n') && run.err.count('\n') == 1, run.err.constData());
        // The text may be a part of the line or, with its newline, the whole end of it; the second
        // form also shows that nothing follows.
        QVERIFY2(QString::fromLocal8Bit(run.err).contains(text), run.err.constData());
    }

private slots:
    void initTestCase()
    {
        // The form is x,y,width,height in root window coordinates. The default is a single monitor
        // of 1280x1024 at the corner.
        const QStringList place = qEnvironmentVariable("GLIMMORA_TEST_PRIMARY", QStringLiteral("0,0,1280,1024"))
                                      .split(QLatin1Char(','));
        QCOMPARE(place.size(), 4);
        primary = QRect(place[0].toInt(), place[1].toInt(), place[2].toInt(), place[3].toInt());
        // An unset variable reads as 0, which the comparison with the screen's real depth below
        // refuses, so whoever starts the test has to state the depth.
        depth = qEnvironmentVariableIntValue("GLIMMORA_TEST_DEPTH");
        QScreen *qscreen = QGuiApplication::primaryScreen();
        QVERIFY(qscreen);
        QCOMPARE(qscreen->depth(), depth);
        // The size of all monitors together, not just the primary one, as the picture has to fill
        // the root window.
        const QSize whole = qscreen->virtualGeometry().size();
        if (depth == 8) {
            // Nothing can be drawn in true colour on a palette display: a root pattern in
            // two allocated colours, and the server's own picture of it read by ImageMagick.
            QCOMPARE(QProcess::execute(QStringLiteral("xsetroot"), arguments("-mod 7 5 -fg #ff8000 -bg #2040c0")), 0);
            QVERIFY(runTool(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                                       dir.filePath(QStringLiteral("root.png"))})
                        .isNull() == false);
            desktop = decodeWithImageMagick(dir.filePath(QStringLiteral("root.png")));
            QFile::remove(dir.filePath(QStringLiteral("root.png")));
        } else {
            // The 7 matters beyond this line: delayWaitsBeforeCapturing paints a different picture
            // and then this one again with the same number, because desktop is not worked out
            // anew.
            const QImage pattern = makePattern(whole, 7);
            setRootPicture(pattern);
            // A 16-bit server keeps 5-6-5 pixels; the program holds 16-bit pictures as 5-5-5.
            desktop = depth == 16 ? pattern.convertToFormat(QImage::Format_RGB16).convertToFormat(QImage::Format_RGB555)
                                  : pattern;
        }
        // The monitor is cut from desktop by root window coordinates, which is right only if the
        // picture covers the root window exactly.
        QCOMPARE(desktop.size(), whole);
    }

    // Removing as a file fails on a folder, such as the one
    // namesWithTimeFieldsAreFilledInWhenTaken makes, and only then is the entry removed as a
    // folder with its contents.
    void init()
    {
        // Every test starts in an empty folder.
        for (const QString &name : entries(dir.path()))
            QVERIFY(QFile::remove(dir.filePath(name)) || QDir(dir.filePath(name)).removeRecursively());
    }

    void helpAndVersionGoToStandardOutput_data()
    {
        QTest::addColumn<QString>("args");
        QTest::addColumn<QString>("expected");
        QTest::newRow("-h") << "-h" << usageText();
        QTest::newRow("--help") << "--help" << usageText();
        // The options before --help are valid and would write a.png. The empty folder expected
        // afterwards shows that help replaces the capture.
        QTest::newRow("help after options") << "-o a.png -q 5 --help" << usageText();
        QTest::newRow("-v") << "-v" << QStringLiteral("glimmora " GLIMMORA_VERSION "\n");
        QTest::newRow("--version") << "--version" << QStringLiteral("glimmora " GLIMMORA_VERSION "\n");
    }

    void helpAndVersionGoToStandardOutput()
    {
        QFETCH(QString, args);
        QFETCH(QString, expected);
        const ProcessRun run = runGlimmora(dir.path(), arguments(args));
        QCOMPARE(run.status, 0);
        QCOMPARE(QString::fromLocal8Bit(run.out), expected);
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(entries(dir.path()), QStringList());
    }

    void usageErrorsEndWithStatusTwo_data()
    {
        QTest::addColumn<QString>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown option") << "-o a.png --colour" << "unknown option '--colour'";
        QTest::newRow("missing value") << "-o a.png -q" << "-q/--quality needs a value";
        QTest::newRow("missing file") << "-o" << "-o/--output needs a value";
        QTest::newRow("unknown extension") << "-o a.gif"
                                           << "cannot tell the format of 'a.gif': its name must end in "
                                              ".png, .jpg, .jpeg, .bmp, .webp or .ppm";
        QTest::newRow("no extension") << "-o shot" << "cannot tell the format of 'shot'";
        QTest::newRow("bad quality") << "-o a.jpg -q 101" << "invalid quality '101'";
        // The -2 is taken as the value of -d although it begins with a dash, so the complaint is
        // about the delay and not about an unknown option.
        QTest::newRow("bad delay") << "-o a.png -d -2" << "invalid delay '-2'";
        QTest::newRow("bad geometry") << "-o a.png -g 10x10" << "invalid geometry '10x10'";
        QTest::newRow("options without -o") << "-q 50" << "no output given: capturing needs -o FILE";
        QTest::newRow("stray argument") << "-o a.png b.png" << "unexpected argument 'b.png'";
        QTest::newRow("two names") << "a.png b.png" << "unexpected argument 'b.png'";
        QTest::newRow("geometry and window") << "a.png -g 1x1+0+0 -w active"
                                             << "-g/--geometry and -w/--window exclude each other";
        // The message names the pair in an order of its own, not in the order typed: here -s comes
        // first on the command line.
        QTest::newRow("select and geometry") << "-s -g 1x1+0+0 a.png"
                                             << "-g/--geometry and -s/--select exclude each other";
        QTest::newRow("window and select") << "-c -w 0x400001 -s" << "-w/--window and -s/--select exclude each other";
        // The complaint quotes the name with its time field already filled in, so the expected
        // text is built from the current year.
        QTest::newRow("template without a format") << "shot-%Y"
                                                   << QStringLiteral("cannot tell the format of 'shot-%1'")
                                                          .arg(QDate::currentDate().year());
        // Qt's application object takes -platform and its value out of the arguments it is given.
        // The complaint expected here needs the program's own parser to see them all the same.
        QTest::newRow("qt's own option") << "-platform offscreen" << "unknown option '-platform'";
    }

    void usageErrorsEndWithStatusTwo()
    {
        QFETCH(QString, args);
        QFETCH(QString, message);
        const ProcessRun run = runGlimmora(dir.path(), arguments(args));
        checkComplaint(run, 2, message);
        // Only mistakes in the command line point to the help. Failures with status 1, such as a
        // file that cannot be created, end without this hint.
        QVERIFY(run.err.endsWith(" (see glimmora --help)\n"));
        QCOMPARE(entries(dir.path()), QStringList());
    }

    void eachFormatHoldsThePrimaryScreen_data()
    {
        QTest::addColumn<QString>("args");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("quality"); // 0: lossless
        QTest::newRow("png") << "-o shot.png" << "shot.png" << 0;
        QTest::newRow("bmp") << "--output shot.bmp" << "shot.bmp" << 0;
        QTest::newRow("upper-case extension") << "-o SHOT.PNG" << "SHOT.PNG" << 0;
        // No -q is given, so 75 is the default the program must use by itself; the test names it
        // to cjpeg.
        QTest::newRow("jpg at the default quality") << "-o shot.jpg" << "shot.jpg" << 75;
        QTest::newRow("jpeg at quality 10") << "-o shot.jpeg -q 10" << "shot.jpeg" << 10;
        QTest::newRow("jpg at quality 100") << "--quality=100 --output=shot.jpg" << "shot.jpg" << 100;
        // Short options with the value joined on, as the row above joins long ones with an equals
        // sign.
        QTest::newRow("jpg at quality 1") << "-q1 -oshot.jpg" << "shot.jpg" << 1;
        QTest::newRow("the file as the argument") << "shot.png" << "shot.png" << 0;
        QTest::newRow("ppm") << "shot.ppm" << "shot.ppm" << 0;
        // WebP stays lossless as long as no quality is given; lossyWebpAtTheQualityGiven covers
        // the case with -q.
        QTest::newRow("lossless webp") << "-o shot.webp" << "shot.webp" << 0;
        QTest::newRow("lossless webp, quality for JPEG only") << "-o SHOT.WEBP" << "SHOT.WEBP" << 0;
    }

    void eachFormatHoldsThePrimaryScreen()
    {
        QFETCH(QString, args);
        QFETCH(QString, file);
        QFETCH(int, quality);
        const ProcessRun run = runGlimmora(dir.path(), arguments(args));
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, QByteArray());
        // The name is compared as typed, so SHOT.PNG must keep its capitals although the format is
        // found from the extension in any case.
        QCOMPARE(entries(dir.path()), QStringList{file});
        const QString written = dir.filePath(file);
        const QByteArray bytes = readAll(written);
        if (quality == 0) {
            const QString suffix = QFileInfo(file).suffix().toLower();
            // WebP read by libwebp's own decoder, the rest by ImageMagick.
            QVERIFY(samePixels(suffix == QLatin1String("webp") ? decodeWithDwebp(written) : decodeWithImageMagick(written),
                               screen()));
            // A BMP carries as many bits per pixel as the server's depth, so the same row expects
            // 24 on one server and 8 on a palette one.
            if (suffix == QLatin1String("bmp"))
                QCOMPARE(bitsPerPixelOfBmp(bytes), depth);
            else if (suffix == QLatin1String("ppm"))
                QVERIFY(bytes.startsWith(QStringLiteral("P6\n%1 %2\n255\n").arg(primary.width()).arg(primary.height()).toLatin1()));
            else if (suffix == QLatin1String("webp"))
                QVERIFY(bytes.startsWith("RIFF") && bytes.mid(8, 8) == "WEBPVP8L");
            else
                QVERIFY(bytes.startsWith("\x89PNG\r\n\x1a\n"));
            return;
        }
        const QByteArray expected = cjpegOf(screen(), quality);
        QVERIFY2(!expected.isEmpty(), "cjpeg did not run");
        // Comparing the sizes first makes a failure print two numbers, where the comparison of the
        // bytes would only say false.
        QCOMPARE(bytes.size(), expected.size());
        QVERIFY(bytes == expected);
        // And libjpeg-turbo's own decoder reads it as a picture of the screen's size.
        const QByteArray ppm = runTool(QStringLiteral("djpeg"), {QStringLiteral("-pnm"), written});
        QVERIFY(ppm.startsWith(QStringLiteral("P6\n%1 %2\n").arg(primary.width()).arg(primary.height()).toLatin1()));
    }

    void dashWritesPngToStandardOutput()
    {
        const ProcessRun run = runGlimmora(dir.path(), {QStringLiteral("-o"), QStringLiteral("-")});
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.status, 0);
        // The dash must not be taken for a file name. This is checked before out.png is written,
        // since that lands in the same folder.
        QCOMPARE(entries(dir.path()), QStringList());
        QVERIFY(run.out.startsWith("\x89PNG\r\n\x1a\n"));
        QVERIFY(writeAllTo(path("out.png"), run.out));
        QVERIFY(samePixels(decodeWithImageMagick(path("out.png")), screen()));
    }

    void standardOutputThatTakesNothingIsStatusOne()
    {
        RunSettings settings;
        // Every write to this device fails as if the disk were full, so the program can open its
        // output but never deliver the picture.
        settings.standardOutputFile = QStringLiteral("/dev/full");
        checkComplaint(runGlimmora(dir.path(), {QStringLiteral("-o"), QStringLiteral("-")}, settings), 1,
                       QStringLiteral("glimmora: cannot write to standard output"));
    }

    void geometryCapturesThatRectangle_data()
    {
        QTest::addColumn<QString>("geometry");
        QTest::addColumn<QRect>("rect");
        QTest::newRow("inside") << "100x50+3+4" << QRect(3, 4, 100, 50);
        QTest::newRow("one pixel") << "1x1+0+0" << QRect(0, 0, 1, 1);
        // On a 1280x1024 monitor this is 7x9+1273+1015, whose last pixel is 1279,1023: the
        // farthest rectangle of that size still accepted.
        QTest::newRow("bottom-right corner") << QStringLiteral("7x9+%1+%2").arg(primary.width() - 7).arg(primary.height() - 9)
                                             << QRect(primary.width() - 7, primary.height() - 9, 7, 9);
        QTest::newRow("the whole screen") << QStringLiteral("%1x%2+0+0").arg(primary.width()).arg(primary.height())
                                          << QRect(QPoint(0, 0), primary.size());
    }

    void geometryCapturesThatRectangle()
    {
        QFETCH(QString, geometry);
        QFETCH(QRect, rect);
        for (const char *name : {"part.png", "part.bmp"}) {
            const ProcessRun run = runGlimmora(dir.path(), {QStringLiteral("-g"), geometry, QStringLiteral("-o"),
                                                     QString::fromLatin1(name)});
            QCOMPARE(run.err, QByteArray());
            QCOMPARE(run.status, 0);
            QVERIFY(samePixels(decodeWithImageMagick(path(name)), screen().copy(rect)));
        }
        // cjpeg gets the cut-out, not the whole screen, so the bytes agree only if the program
        // cuts the rectangle before it encodes.
        const ProcessRun run = runGlimmora(dir.path(), {QStringLiteral("--geometry=") + geometry, QStringLiteral("-o"),
                                                 QStringLiteral("part.jpg"), QStringLiteral("-q"), QStringLiteral("60")});
        QCOMPARE(run.status, 0);
        QVERIFY(readAll(path("part.jpg")) == cjpegOf(screen().copy(rect), 60));
    }

    void geometryOutsideThePrimaryScreenIsStatusOne_data()
    {
        QTest::addColumn<QString>("geometry");
        // With a width of 1280 this starts at column 1271 and would end at 1280, one past the last
        // column, so a single pixel too far is enough for a refusal.
        QTest::newRow("past the right edge") << QStringLiteral("10x10+%1+0").arg(primary.width() - 9);
        QTest::newRow("past the bottom") << QStringLiteral("10x10+0+%1").arg(primary.height() - 9);
        QTest::newRow("larger than the screen") << QStringLiteral("%1x1+0+0").arg(primary.width() + 1);
        // Starts at the first pixel beyond the corner. It is refused even where another monitor
        // continues the desktop there.
        QTest::newRow("wholly beside it") << QStringLiteral("5x5+%1+%2").arg(primary.width()).arg(primary.height());
    }

    void geometryOutsideThePrimaryScreenIsStatusOne()
    {
        QFETCH(QString, geometry);
        // A file already under the target name shows whether a refused run touches it: it must be
        // neither emptied nor replaced.
        QVERIFY(writeAllTo(path("shot.png"), "the earlier file"));
        const ProcessRun run = runGlimmora(dir.path(), {QStringLiteral("-g"), geometry, QStringLiteral("-o"),
                                                 QStringLiteral("shot.png")});
        checkComplaint(run, 1, QStringLiteral("glimmora: the rectangle %1 is not inside the primary screen (%2x%3)\n")
                                   .arg(geometry).arg(primary.width()).arg(primary.height()));
        QCOMPARE(readAll(path("shot.png")), QByteArray("the earlier file"));
        QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("shot.png")});
    }

    void aFolderGetsNewTimestampedFilesAndNeverLosesOne()
    {
        // Files already bearing this and the next seconds' names: none may be replaced.
        const QDateTime now = QDateTime::currentDateTime();
        QStringList earlier;
        // Eight files: the seconds from now to three later, each with attempts 0 and 1. A run
        // within those seconds has to go on to a further attempt, while a later one finds its
        // plain name free; both outcomes pass.
        for (int s = 0; s < 4; ++s)
            for (int attempt = 0; attempt < 2; ++attempt) {
                earlier << folderFileName(now.addSecs(s), attempt);
                QVERIFY(writeAllTo(dir.filePath(earlier.last()), "earlier"));
            }
        // The current folder with and without a trailing slash, then an absolute path: each must
        // be recognised as a folder rather than as a name without an extension.
        for (const QString &target : {QStringLiteral("."), QStringLiteral("./"), dir.path()}) {
            const ProcessRun run = runGlimmora(dir.path(), {QStringLiteral("-o"), target});
            QCOMPARE(run.err, QByteArray());
            QCOMPARE(run.status, 0);
        }
        const QRegularExpression name(QStringLiteral("^glimmora-\\d{8}-\\d{6}(-\\d+)?\\.png$"));
        QStringList made;
        for (const QString &file : entries(dir.path())) {
            QVERIFY2(name.match(file).hasMatch(), qPrintable(file));
            if (earlier.contains(file))
                QCOMPARE(readAll(dir.filePath(file)), QByteArray("earlier"));
            else
                made << file;
        }
        // One new file per run. Runs within the same second must not share a name, or fewer than
        // three would be left.
        QCOMPARE(made.size(), 3);
        for (const QString &file : made)
            QVERIFY(samePixels(decodeWithImageMagick(dir.filePath(file)), screen()));
    }

    void aFileThatCannotBeWrittenIsStatusOneAndKeepsTheEarlierOne()
    {
        // A missing folder.
        checkComplaint(runGlimmora(dir.path(), {QStringLiteral("-o"), QStringLiteral("no/such/shot.png")}), 1,
                       QStringLiteral("glimmora: cannot create file no/such/shot.png\n"));
        // The program does not make missing folders on the way to the file.
        QCOMPARE(entries(dir.path()), QStringList());

        // Someone else's read-only file, in a folder anyone may write to.
        if (::geteuid() != 0)
            QSKIP("needs root to run the program as another user");
        // Each hexadecimal digit of Qt's flags is one class of user, and 7 is read, write and
        // execute. In a folder open to all, renaming a new file over the old one would succeed
        // whatever the old file's mode, so the refusal below has to come from the program heeding
        // the file itself.
        QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7777)));
        QVERIFY(writeAllTo(path("locked.jpg"), "the earlier file"));
        QVERIFY(QFile::setPermissions(path("locked.jpg"), QFileDevice::ReadOwner | QFileDevice::ReadGroup
                                                              | QFileDevice::ReadOther));
        RunSettings settings;
        settings.asNobody = true;
        checkComplaint(runGlimmora(dir.path(), {QStringLiteral("-o"), path("locked.jpg")}, settings), 1,
                       QStringLiteral("glimmora: cannot create file %1\n").arg(path("locked.jpg")));
        QCOMPARE(readAll(path("locked.jpg")), QByteArray("the earlier file"));
        QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("locked.jpg")});
        // The same user may write a new file there: the refusal was the old file's.
        const ProcessRun run = runGlimmora(dir.path(), {QStringLiteral("-o"), path("new.png")}, settings);
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.status, 0);
    }

    void delayWaitsBeforeCapturing()
    {
        if (depth == 8)
            QSKIP("the palette server's picture is drawn by xsetroot only once");
        // Started by hand and not through runGlimmora, which returns only after the program has
        // ended: here the screen has to change while it waits.
        QProcess process;
        process.setWorkingDirectory(dir.path());
        process.setProcessEnvironment(x11Session());
        process.start(QStringLiteral(GLIMMORA_BINARY), arguments("-d 2.5 -o later.png"));
        QVERIFY(process.waitForStarted());
        // Well after an undelayed run would have finished, the screen changes.
        QTest::qWait(800);
        QCOMPARE(process.state(), QProcess::Running);
        // The capture must show this picture. One taken at the start, before the 2.5 seconds,
        // would still show the first.
        const QImage changed = makePattern(desktop.size(), 8);
        setRootPicture(changed);
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 0);
        const QImage expected = depth == 16 ? changed.convertToFormat(QImage::Format_RGB16).convertToFormat(QImage::Format_RGB555)
                                            : changed;
        QVERIFY(samePixels(decodeWithImageMagick(path("later.png")), expected.copy(primary)));
        // The tests that follow compare with desktop, which still holds the first picture.
        setRootPicture(makePattern(desktop.size(), 7));
    }

    void lossyWebpAtTheQualityGiven()
    {
        // Empty at first, so the first pass always satisfies the size check; the qualities must
        // stay in rising order for the second.
        QByteArray previous;
        for (const int quality : {20, 90}) {
            const ProcessRun run = runGlimmora(dir.path(), {QStringLiteral("-q"), QString::number(quality),
                                                     QStringLiteral("shot.webp")});
            QCOMPARE(run.err, QByteArray());
            QCOMPARE(run.status, 0);
            const QByteArray bytes = readAll(path("shot.webp"));
            // After RIFF and four bytes of length come WEBP and the name of the first chunk: VP8
            // with a space is lossy, VP8L is lossless.
            QVERIFY(bytes.startsWith("RIFF") && bytes.mid(8, 8) == "WEBPVP8 ");
            // Lossy pixels differ from the screen's, so only the size of the decoded picture is
            // compared.
            const QImage decoded = decodeWithDwebp(path("shot.webp"));
            QCOMPARE(decoded.size(), primary.size());
            // A higher quality costs more bytes.
            QVERIFY(bytes.size() > previous.size());
            previous = bytes;
        }
    }

    void namesWithTimeFieldsAreFilledInWhenTaken()
    {
        const QDateTime before = QDateTime::currentDateTime();
        // The doubled percent sign stands for a single one, so the name ends in -100%.png.
        const ProcessRun run = runGlimmora(dir.path(), {QStringLiteral("shot-%Y%m%d-%H%M%S-100%%.png")});
        const QDateTime after = QDateTime::currentDateTime();
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.status, 0);
        const QStringList made = entries(dir.path());
        QCOMPARE(made.size(), 1);
        // The five characters of "shot-" are skipped; eight digits, a dash and six digits make the
        // 15 read.
        const QDateTime stamp = QDateTime::fromString(made[0].mid(5, 15), QStringLiteral("yyyyMMdd-HHmmss"));
        QVERIFY2(stamp.isValid() && made[0].endsWith(QLatin1String("-100%.png")), qPrintable(made[0]));
        // The name holds whole seconds, so the start is cut down to its second. A start at 5.7 s
        // with a file stamped 5 s would otherwise look as if the file came first.
        QVERIFY(stamp >= before.addMSecs(-before.time().msec()) && stamp <= after);
        QVERIFY(samePixels(decodeWithImageMagick(dir.filePath(made[0])), screen()));

        // The filled-in name follows every rule of a plain one: here a folder that is
        // there gets a new file in it.
        QVERIFY(QDir(dir.path()).mkdir(QString::number(QDate::currentDate().year())));
        // A name without an extension is a usage error unless it leads to an existing folder, so
        // this passes only if the check is made on the filled-in name.
        const ProcessRun intoFolder = runGlimmora(dir.path(), {QStringLiteral("-o"), QStringLiteral("%Y")});
        QCOMPARE(intoFolder.status, 0);
        QCOMPARE(entries(dir.filePath(QString::number(QDate::currentDate().year()))).size(), 1);
    }

    void pngIntoATerminalIsRefused()
    {
        // script(1) gives the program a terminal of its own as standard output.
        for (const char *option : {"-o -", "-"}) {
            const QString command = QStringLiteral("%1 %2").arg(QStringLiteral(GLIMMORA_BINARY), QLatin1String(option));
            QProcess process;
            process.setWorkingDirectory(dir.path());
            process.setProcessEnvironment(x11Session());
            process.setStandardInputFile(QProcess::nullDevice());
            // The option e hands on the program's exit status, which is checked below; q keeps
            // script's own messages out, and the transcript is thrown away.
            process.start(QStringLiteral("script"), {QStringLiteral("-qec"), command, QStringLiteral("/dev/null")});
            QVERIFY(process.waitForFinished(30000));
            QCOMPARE(process.exitCode(), 2);
            // A terminal merges standard output and standard error, so the message arrives here
            // among whatever else was shown. That is why it is searched for and not passed to
            // checkComplaint.
            const QByteArray shown = process.readAllStandardOutput();
            QVERIFY2(shown.contains("glimmora: standard output is a terminal") && !shown.contains("PNG"), shown.constData());
            QCOMPARE(entries(dir.path()), QStringList());
        }
    }

    void noDisplayIsStatusOne_data()
    {
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("message");
        QTest::newRow("unset") << "" << "glimmora: no display to capture: DISPLAY is not set\n";
        QTest::newRow("nobody there") << ":4711" << "glimmora: cannot reach the display ':4711'\n";
    }

    void noDisplayIsStatusOne()
    {
        QFETCH(QString, display);
        QFETCH(QString, message);
        RunSettings settings;
        // An empty entry in the table means that the variable is absent, not that it is set to
        // nothing.
        if (display.isEmpty())
            settings.environment.remove(QStringLiteral("DISPLAY"));
        else
            settings.environment.insert(QStringLiteral("DISPLAY"), display);
        QVERIFY(writeAllTo(path("shot.png"), "the earlier file"));
        checkComplaint(runGlimmora(dir.path(), {QStringLiteral("-o"), QStringLiteral("shot.png")}, settings), 1,
                       message);
        QCOMPARE(readAll(path("shot.png")), QByteArray("the earlier file"));
        QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("shot.png")});
    }

    void onWaylandThePortalTakesTheCapture()
    {
        PrivateBus bus;
        QVERIFY2(bus.isRunning(), "dbus-daemon did not start");
        RunSettings settings;
        settings.environment.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
        settings.environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());

        // Without a portal on the bus, the capture fails and says why.
        checkComplaint(runGlimmora(dir.path(), {QStringLiteral("-o"), QStringLiteral("shot.png")}, settings), 1,
                       QStringLiteral("glimmora: the screen could not be captured: no desktop portal is running\n"));
        QCOMPARE(entries(dir.path()), QStringList());

        // Made only now, so that the run above meets a bus without a portal. It lives in this
        // process and can answer only while runGlimmora keeps the event loop turning.
        FakePortal portal(bus.connect());
        QVERIFY(portal.isServing());
        // A picture other than the root window's, so matching pixels prove that the capture came
        // through the portal and not from the X server, which is still within reach.
        portal.picture = makePattern(desktop.size(), 9);
        const ProcessRun run = runGlimmora(dir.path(), {QStringLiteral("-o"), QStringLiteral("shot.png"),
                                                 QStringLiteral("-g"), QStringLiteral("64x48+5+6")}, settings);
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.status, 0);
        QCOMPARE(portal.requests.size(), 1);
        // The portal must be asked for a capture without a dialog, as nobody is there to answer
        // one.
        QCOMPARE(portal.requests[0].options.value(QStringLiteral("interactive")).toBool(), false);
        // The portal hands over the whole desktop, so the monitor is cut out first and the -g
        // rectangle is then counted from the monitor's corner.
        QVERIFY(samePixels(decodeWithImageMagick(path("shot.png")), portal.picture.copy(primary).copy(5, 6, 64, 48)));
        // The portal's file is not left behind.
        QCOMPARE(portal.files.size(), 1);
        QVERIFY(!QFile::exists(portal.files[0]));
    }
};

// This also makes the application object that initTestCase asks for the primary screen. The moc
// file is included below the class because the class is declared in this source file and not in a
// header.
QTEST_MAIN(CliTest)
#include "cli_test.moc"
