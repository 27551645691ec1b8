// The program run from its command line, as a process of its own on a private X server
// that shows a known picture: every option and exit status, with the files read back by
// ImageMagick and libjpeg-turbo's tools, and the JPEG compared with cjpeg byte for byte.
#include "app/cli/CommandLine.h"
#include "app/cli/QuickEnd.h"
#include "support/FakePortal.h"
#include "output/TestPictures.h"
#include "support/PrivateBus.h"
#include "support/Processes.h"
#include "support/RootPicture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QEventLoop>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <cstring>
#include <dirent.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// How one run differs from the plain one. A default-made object runs the program as the current
// user, with no limits and with its output collected; a test changes the fields it needs and hands
// the object to runGlimmora. asNobody combines with the limits and the closed descriptors, since
// the user is switched in the child before the shell or the program is started there.
struct RunSettings {
    // Made anew for each object, so a test that inserts or removes a variable changes its own runs
    // and no later test's.
    QProcessEnvironment environment = x11Session();
    // When set, the program writes straight into this path and ProcessRun::out has nothing to
    // show; when empty, the output comes back through QProcess.
    QString standardOutputFile;
    // Needs root: without it the child cannot change its groups and exits with 99 before the
    // program starts.
    bool asNobody = false;
    int processLimit = 0;         // ulimit -u for the program (as nobody where we are root)
    bool inPlace = false;         // as nobody, the build's own program, beside its modules
    QList<int> closedDescriptors; // of 0, 1 and 2, closed before the program starts
    QString limit;                // a shell's ulimit options, set before the program starts
    int timeoutMs = 60000;        // after which the program is killed and the run has no status
};

// Runs the program in dir; the event loop keeps turning meanwhile (a portal of ours may
// have to answer it).
ProcessRun runGlimmora(const QString &dir, const QStringList &args, const RunSettings &settings = {})
{
    QProcess process;
    process.setWorkingDirectory(dir);
    process.setProcessEnvironment(settings.environment);
    // The program finds end of file on standard input at once, and cannot take input from the
    // terminal the tests were started in.
    process.setStandardInputFile(QProcess::nullDevice());
    if (!settings.standardOutputFile.isEmpty())
        process.setStandardOutputFile(settings.standardOutputFile);
    QString program = QStringLiteral(GLIMMORA_BINARY);
    // The build tree may lie where that user cannot enter (a private folder of root's):
    // the program is run from a copy anyone may read. The command line needs nothing
    // else of the tree.
    QTemporaryDir open;
    if (settings.asNobody && !settings.inPlace) {
        // The copy lies in a temporary folder that lives until this function returns, which is
        // after the run has ended, so the program file is there for the whole run and gone
        // afterwards.
        const QString copy = open.filePath(QStringLiteral("glimmora"));
        // Mode 0755, for the folder as well as the file: the folder is made for its owner alone,
        // and another user needs the execute bit on it to reach what is inside.
        const auto everyone = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                              | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                              | QFileDevice::ExeOther;
        // Without a readable copy the program is not started, and a default ProcessRun goes back
        // to the test.
        if (!QFile::copy(program, copy) || !QFile::setPermissions(open.path(), everyone)
            || !QFile::setPermissions(copy, everyone))
            return {};
        program = copy;
    }
    if (settings.asNobody) {
        // The modifier runs in the child between fork and exec, where plain system calls are in
        // order but no allocation or locking. The limit is captured by value, so the child does
        // not reach back into settings.
        process.setChildProcessModifier([limit = settings.processLimit] {
            // The order matters: once setuid has given up root, setgroups and setgid would be
            // refused. _exit with a number of its own tells a failed switch from the program's
            // statuses 0, 1 and 2.
            if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(99);
            // Soft and hard limit are lowered together, so the program cannot raise the soft one
            // again. The limit counts the processes and threads of the real user, here the one
            // just switched to; 0 leaves it as it was.
            const rlimit processes{rlim_t(limit), rlim_t(limit)};
            if (limit > 0 && ::setrlimit(RLIMIT_NPROC, &processes) != 0)
                ::_exit(98);
        });
    } else if (settings.processLimit > 0) {
        // The same limit without the change of user. It has an effect for an ordinary user; root
        // is exempt from it, which is why the tests combine processLimit with asNobody when they
        // run as root.
        process.setChildProcessModifier([limit = settings.processLimit] {
            const rlimit processes{rlim_t(limit), rlim_t(limit)};
            if (::setrlimit(RLIMIT_NPROC, &processes) != 0)
                ::_exit(98);
        });
    }
    if (!settings.closedDescriptors.isEmpty() || !settings.limit.isEmpty()) {
        // Closed and limited by the shell that starts the program, as a user's shell would.
        QString closing;
        // Builds shell redirections: the list {0, 1, 2} becomes " 0>&- 1>&- 2>&-", put after the
        // exec so that they hold for the program.
        for (const int fd : settings.closedDescriptors)
            closing += QStringLiteral(" %1>&-").arg(fd);
        // The && matters: if the shell cannot set the limit, the program is not run without it.
        // With "-v 150000" the whole command reads: ulimit -v 150000 && exec "$0" "$@".
        const QString limiting = settings.limit.isEmpty() ? QString() : QStringLiteral("ulimit %1 && ").arg(settings.limit);
        // exec replaces the shell by the program, so the status, and the kill after the timeout,
        // are the program's own. The program travels as $0 and its arguments as $@, which spares
        // them from being quoted for the shell or split by it.
        return runAlongside(process, QStringLiteral("/bin/sh"),
                            QStringList{QStringLiteral("-c"), limiting + QStringLiteral("exec \"$0\" \"$@\"") + closing,
                                        program}
                                + args,
                            settings.timeoutMs);
    }
    return runAlongside(process, program, args, settings.timeoutMs);
}

QStringList entries(const QString &dir)
{
    // Hidden and system entries are listed too, so that a temporary file left behind under a
    // dotted name shows up in the tests that compare whole folders. Sorting by name lets the
    // result be compared with a fixed list.
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QStringList arguments(const QString &text)
{
    // Splits at spaces and drops empty pieces, so "" gives no arguments at all. An argument that
    // is empty or holds a space cannot be written this way; a test that needs one builds its
    // QStringList itself.
    return text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// The names in a folder as the file system holds them.
QList<QByteArray> bytesOfNamesIn(const QByteArray &folder)
{
    // Read with readdir instead of QDir so that no byte passes through a QString, where a name
    // that is not UTF-8 would be changed. A folder that cannot be opened gives the same empty list
    // as an empty one. The order is the file system's, not sorted.
    QList<QByteArray> names;
    if (DIR *d = ::opendir(folder.constData())) {
        while (const dirent *entry = ::readdir(d))
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                names << QByteArray(entry->d_name);
        ::closedir(d);
    }
    return names;
}

int bitsPerPixelOfBmp(const QByteArray &bytes)
{
    // The 16-bit field at offset 28 of a BMP, low byte first: the bytes 0x18 0x00 give 24. The
    // casts to quint8 keep a byte above 0x7f from turning negative, and a file too short to hold
    // the field gives 0, which matches no depth.
    return bytes.size() > 30 ? quint8(bytes[28]) | quint8(bytes[29]) << 8 : 0;
}

} // namespace

// Qt Test calls initTestCase once, then init before each test function and each of its data rows.
// The pictures below are set once and shared by the tests, so a test that draws something else on
// the root window has to put pattern 7 back before the next one compares against them. The folder
// is shared too, and emptied by init.
class CliTest : public QObject {
    Q_OBJECT
    QImage desktop;    // what the whole root window shows, every bit kept (PNG, PPM, WebP)
    // Differs from desktop on a 16-bit screen only, where green has lost its sixth bit; at the
    // other depths both hold the same picture.
    QImage byDepth;    // the same laid out by the screen's depth (bitmap, JPEG)
    // In root window coordinates, whereas the program's -g counts from this rectangle's top-left
    // corner. That is why expected parts are cut out of screen() and not out of desktop.
    QRect primary;     // the primary monitor on it
    // Taken from the environment in initTestCase. It is also the number of bits per pixel expected
    // in a written bitmap.
    int depth = 24;
    QTemporaryDir dir; // a fresh folder per test function

    // Cut out afresh on each call, so a test may change or crop the result without touching the
    // shared picture.
    QImage screen() const { return desktop.copy(primary); }
    QImage screenByDepth() const { return byDepth.copy(primary); }
    // What a file of that name shows of the primary screen.
    QImage screenIn(const QString &file) const
    {
        // The case of the suffix does not count, as "SHOT.PNG" is one of the names tested. Names
        // without one of the three suffixes below get the picture with every bit kept.
        const QString suffix = QFileInfo(file).suffix().toLower();
        return suffix == QLatin1String("bmp") || suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg")
                   ? screenByDepth()
                   : screen();
    }
    // For plain ASCII names in the test's folder; the absolute path it gives also serves as a
    // target for the program.
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }

    // A one-line message on standard error and nothing else.
    static void checkComplaint(const ProcessRun &run, int status, const QString &text)
    {
        // A failed QCOMPARE or QVERIFY in here returns from this helper only: the test is marked
        // as failed, but the calling function goes on with its next line.
        QCOMPARE(run.status, status);
        QCOMPARE(run.out, QByteArray());
        // The three checks together pin the shape of the message: the program's name first, one
        // newline in all, and that one at the end. A second line, even an empty one, fails here.
        QVERIFY2(run.err.startsWith("glimmora: "), run.err.constData());
        QVERIFY2(run.err.endsWith('\n') && run.err.count('\n') == 1, run.err.constData());
        // The text may be any part of the line, so callers pass a whole message where the wording
        // counts and its beginning where it does not. An empty text accepts every reason.
        QVERIFY2(QString::fromLocal8Bit(run.err).contains(text), run.err.constData());
    }

private slots:
    void initTestCase()
    {
        // The form is x,y,width,height. Unset means a server with one monitor of 1280x1024;
        // several tests below take the variable being set as the sign of a different layout and
        // skip themselves.
        const QStringList place = qEnvironmentVariable("GLIMMORA_TEST_PRIMARY", QStringLiteral("0,0,1280,1024"))
                                      .split(QLatin1Char(','));
        // Checked before the indexing below, which would run past the end of a shorter list.
        QCOMPARE(place.size(), 4);
        primary = QRect(place[0].toInt(), place[1].toInt(), place[2].toInt(), place[3].toInt());
        // An unset variable reads as 0. For the server's depth further down, 0 therefore means
        // that it does not differ from this one.
        depth = qEnvironmentVariableIntValue("GLIMMORA_TEST_DEPTH");
        QScreen *qscreen = QGuiApplication::primaryScreen();
        QVERIFY(qscreen);
        // The server's own depth where it differs from the pictures' (15 and 30 bits).
        const int serverDepth = qEnvironmentVariableIntValue("GLIMMORA_TEST_SERVER_DEPTH");
        QCOMPARE(qscreen->depth(), serverDepth ? serverDepth : depth);
        // The size of the whole root window, over all monitors. The picture has to cover it,
        // because the primary monitor may begin anywhere inside it.
        const QSize whole = qscreen->virtualGeometry().size();
        if (depth == 8) {
            // Nothing can be drawn in true colour on a palette display: a root pattern in
            // two allocated colours, and the server's own picture of it read by ImageMagick.
            QCOMPARE(QProcess::execute(QStringLiteral("xsetroot"), arguments("-mod 7 5 -fg #ff8000 -bg #2040c0")), 0);
            // import writes its picture to the file and prints nothing, so it is a null result,
            // not an empty one, that counts as a failure of the tool.
            QVERIFY(runTool(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                                       dir.filePath(QStringLiteral("root.png"))})
                        .isNull() == false);
            desktop = decodeWithImageMagick(dir.filePath(QStringLiteral("root.png")));
            byDepth = desktop;
            QFile::remove(dir.filePath(QStringLiteral("root.png")));
        } else {
            // The number picks the pattern. The tests that draw other pictures restore this one by
            // calling makePattern with the same size and the same 7.
            const QImage pattern = makePattern(whole, 7);
            setRootPicture(pattern);
            // A 16-bit server keeps 5-6-5 pixels, a 15-bit one 5-5-5; bitmaps and JPEG
            // hold both as 5-5-5, the other files keep green's sixth bit.
            desktop = serverDepth == 15 ? pattern.convertToFormat(QImage::Format_RGB555)
                      : depth == 16     ? pattern.convertToFormat(QImage::Format_RGB16)
                                        : pattern;
            // The second reduction starts from the 5-6-5 picture, not from the pattern, so that it
            // loses bits in the order the screen and then the file lose them.
            byDepth = depth == 16 ? desktop.convertToFormat(QImage::Format_RGB555) : desktop;
        }
        // screen() and screenByDepth() cut with root window coordinates, which fit only if the
        // picture is as large as the root window.
        QCOMPARE(desktop.size(), whole);
    }

    void init()
    {
        // Every test starts in an empty folder.
        for (const QString &name : entries(dir.path()))
            QVERIFY(QFile::remove(dir.filePath(name)) || QDir(dir.filePath(name)).removeRecursively());
    }

    // The help text comes from the usageText() that the test includes from the program's own
    // sources, so these rows check that the text arrives whole and on the right stream, not its
    // wording.
    void helpAndVersionGoToStandardOutput_data()
    {
        QTest::addColumn<QString>("args");
        QTest::addColumn<QString>("expected");
        QTest::newRow("-h") << "-h" << usageText();
        QTest::newRow("--help") << "--help" << usageText();
        // The options before --help are good ones and name a file; help still wins and a.png must
        // not appear.
        QTest::newRow("help after options") << "-o a.png -q 5 --help" << usageText();
        // With the route a capture takes here, on the test's X server.
        const QString version = QStringLiteral("glimmora " GLIMMORA_VERSION "\nscreen: the X server's own pixels\n");
        QTest::newRow("-v") << "-v" << version;
        QTest::newRow("--version") << "--version" << version;
    }

    void helpAndVersionGoToStandardOutput()
    {
        QFETCH(QString, args);
        QFETCH(QString, expected);
        // Status 0, the exact text on standard output, nothing on standard error and no file in
        // the folder: the four together separate an answer that was asked for from a complaint.
        const ProcessRun run = runGlimmora(dir.path(), arguments(args));
        QCOMPARE(run.status, 0);
        QCOMPARE(QString::fromLocal8Bit(run.out), expected);
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(entries(dir.path()), QStringList());
    }

    // The rows are split at spaces by arguments(). The message column may be just the beginning of
    // the line, since checkComplaint looks for it anywhere in the text.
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
        // The first value past the range: 1 and 100 are both accepted in
        // eachFormatHoldsThePrimaryScreen.
        QTest::newRow("bad quality") << "-o a.jpg -q 101" << "invalid quality '101'";
        QTest::newRow("bad delay") << "-o a.png -d -2" << "invalid delay '-2'";
        QTest::newRow("bad geometry") << "-o a.png -g 10x10" << "invalid geometry '10x10'";
        QTest::newRow("options without -o") << "-q 50" << "no output given: capturing needs -o FILE";
        // This row and the next three give two names in the possible mixtures of -o and plain
        // argument. In each the message quotes the names in the order they were given, however
        // they were given.
        QTest::newRow("-o, then a name") << "-o a.png b.png" << "the output is named twice: 'a.png' and 'b.png'";
        QTest::newRow("two names") << "a.png b.png" << "the output is named twice: 'a.png' and 'b.png'";
        QTest::newRow("a name, then -o") << "a.png -o b.png" << "the output is named twice: 'a.png' and 'b.png'";
        QTest::newRow("-o twice") << "-o a.png -o b.png" << "the output is named twice: 'a.png' and 'b.png'";
        // -p and -c are options of the program, x is not. The message names the letter that failed
        // as well as the bundle it stood in.
        QTest::newRow("unknown in a bundle") << "-pxc" << "unknown option '-x' in '-pxc'";
        QTest::newRow("geometry and window") << "a.png -g 1x1+0+0 -w active"
                                             << "-g/--geometry and -w/--window exclude each other";
        QTest::newRow("select and geometry") << "-s -g 1x1+0+0 a.png"
                                             << "-g/--geometry and -s/--select exclude each other";
        QTest::newRow("window and select") << "-c -w 0x400001 -s" << "-w/--window and -s/--select exclude each other";
        // The name's time fields are filled in before its format is judged, so the message shows
        // the year and not %Y. The row says so by building its text from today's date.
        QTest::newRow("template without a format") << "shot-%Y"
                                                   << QStringLiteral("cannot tell the format of 'shot-%1'")
                                                          .arg(QDate::currentDate().year());
        // Qt applications usually take -platform for themselves. Here it must reach the program's
        // own parser, which reads it as a bundle: -p is known, and the l after it is the first
        // letter that is not.
        QTest::newRow("qt's own option") << "-platform offscreen" << "unknown option '-l' in '-platform'";
    }

    void usageErrorsEndWithStatusTwo()
    {
        QFETCH(QString, args);
        QFETCH(QString, message);
        const ProcessRun run = runGlimmora(dir.path(), arguments(args));
        checkComplaint(run, 2, message);
        // The pointer to the help closes usage errors, the ones with status 2. The failures with
        // status 1 that other tests compare in full end without it.
        QVERIFY(run.err.endsWith(" (see glimmora --help)\n"));
        QCOMPARE(entries(dir.path()), QStringList());
    }

    // Names and values echoed in a message keep it to one line: control characters in
    // them are written as escapes, never as themselves.
    void messagesAreOneLine_data()
    {
        // Lists instead of one text, because these arguments hold newlines and tabs that have to
        // arrive as they are.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("a newline in a name") << QStringList{QStringLiteral("-o"), QStringLiteral("a\nb.gif")} << 2
                                             << "glimmora: cannot tell the format of 'a\\nb.gif'";
        // The newline is not in the argument: it comes from filling in %n as a time field. The
        // extension is good, so the run gets as far as creating the file, fails on the missing
        // folder and ends with 1, not 2.
        QTest::newRow("a %n field") << QStringList{QStringLiteral("no/such-%n.png")} << 1
                                    << "glimmora: cannot create file no/such-\\n.png: No such file or directory\n";
        // A monitor's name can be judged only against the screen, so an unknown one is a failure
        // of the run, status 1, and not of the command line.
        QTest::newRow("a newline in a monitor") << QStringList{QStringLiteral("-m"), QStringLiteral("a\nb"), QStringLiteral("x.png")}
                                                << 1 << "glimmora: there is no monitor 'a\\nb'";
        // Printed raw, these bytes would clear a terminal and turn its text red. The slash near
        // the end makes what stands before it a missing folder, which brings the name into the
        // message.
        QTest::newRow("an escape sequence")
            << QStringList{QStringLiteral("-o"), QStringLiteral("\x1b[2J\x1b[31mred/x.png")} << 1
            << "glimmora: cannot create file \\x1b[2J\\x1b[31mred/x.png: No such file or directory\n";
        QTest::newRow("a tab in a value") << QStringList{QStringLiteral("-q"), QStringLiteral("\t5"), QStringLiteral("x.jpg")}
                                          << 2 << "glimmora: invalid quality '\\t5'";
    }

    void messagesAreOneLine()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, message);
        const ProcessRun run = runGlimmora(dir.path(), args);
        checkComplaint(run, status, message);
        // checkComplaint has already counted the newlines; the escape character and the tab need a
        // look of their own, as neither would break the line in two.
        QVERIFY2(!run.err.contains('\x1b') && !run.err.contains('\t'), run.err.constData());
        QCOMPARE(entries(dir.path()), QStringList());
    }

    void eachFormatHoldsThePrimaryScreen_data()
    {
        QTest::addColumn<QString>("args");
        QTest::addColumn<QString>("file");
        // The value also steers the test: 0 compares decoded pixels, anything else the file's
        // bytes with what cjpeg makes at that quality.
        QTest::addColumn<int>("quality"); // 0: lossless
        QTest::newRow("png") << "-o shot.png" << "shot.png" << 0;
        QTest::newRow("bmp") << "--output shot.bmp" << "shot.bmp" << 0;
        // The format is found whatever the case of the extension, and the file keeps the name as
        // it was typed.
        QTest::newRow("upper-case extension") << "-o SHOT.PNG" << "SHOT.PNG" << 0;
        // No -q is given, so 75 is the program's default for JPEG.
        QTest::newRow("jpg at the default quality") << "-o shot.jpg" << "shot.jpg" << 75;
        QTest::newRow("jpeg at quality 10") << "-o shot.jpeg -q 10" << "shot.jpeg" << 10;
        // Long options with the value after an equals sign; the next row has short options with
        // the value joined on. Both also put the quality before the file's name.
        QTest::newRow("jpg at quality 100") << "--quality=100 --output=shot.jpg" << "shot.jpg" << 100;
        QTest::newRow("jpg at quality 1") << "-q1 -oshot.jpg" << "shot.jpg" << 1;
        QTest::newRow("the file as the argument") << "shot.png" << "shot.png" << 0;
        QTest::newRow("ppm") << "shot.ppm" << "shot.ppm" << 0;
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
        // Exactly the file asked for: a temporary file left beside it would make the list longer.
        QCOMPARE(entries(dir.path()), QStringList{file});
        const QString written = dir.filePath(file);
        const QByteArray bytes = readAll(written);
        if (quality == 0) {
            // Lower-cased once here, since the names of the rows come in both cases.
            const QString suffix = QFileInfo(file).suffix().toLower();
            // WebP read by libwebp's own decoder, the rest by ImageMagick.
            QVERIFY(samePixels(suffix == QLatin1String("webp") ? decodeWithDwebp(written) : decodeWithImageMagick(written),
                               screenIn(file)));
            // Beyond the pixels, each format's own header is looked at: a bitmap has as many bits
            // per pixel as the screen, a PPM carries the right maxval, WebP holds a lossless VP8L
            // chunk directly after "RIFF", four bytes of size and "WEBP", and pngcheck has no
            // complaint about a PNG.
            if (suffix == QLatin1String("bmp"))
                QCOMPARE(bitsPerPixelOfBmp(bytes), depth);
            else if (suffix == QLatin1String("ppm"))
                // A screen of 10 bits a channel keeps them.
                QVERIFY(bytes.startsWith(QStringLiteral("P6\n%1 %2\n%3\n")
                                             .arg(primary.width())
                                             .arg(primary.height())
                                             .arg(qEnvironmentVariableIntValue("GLIMMORA_TEST_SERVER_DEPTH") == 30 ? 1023 : 255)
                                             .toLatin1()));
            else if (suffix == QLatin1String("webp"))
                QVERIFY(bytes.startsWith("RIFF") && bytes.mid(8, 8) == "WEBPVP8L");
            else
                QCOMPARE(pngcheckComplaint(bytes), QString());
            // The comparison below is for JPEG alone; a lossless file has been checked in full by
            // now.
            return;
        }
        // cjpeg gets the picture as the screen's depth leaves it. The program must feed the
        // encoder the same pixels with the same settings, or the bytes differ.
        const QByteArray expected = cjpegOf(screenByDepth(), quality);
        // Told apart first, so that a missing tool is not reported as a wrong file.
        QVERIFY2(!expected.isEmpty(), "cjpeg did not run");
        // Compared before the bytes because a failed QCOMPARE prints both numbers, while the plain
        // check after it can only say that the files differ.
        QCOMPARE(bytes.size(), expected.size());
        QVERIFY(bytes == expected);
        // And libjpeg-turbo's own decoder reads it as a picture of the screen's size.
        const QByteArray ppm = runTool(QStringLiteral("djpeg"), {QStringLiteral("-pnm"), written});
        QVERIFY(ppm.startsWith(QStringLiteral("P6\n%1 %2\n").arg(primary.width()).arg(primary.height()).toLatin1()));
    }

    // -q where the format has no quality: accepted, as scripts pass it to every format,
    // and said once on standard error; the file is written all the same.
    void qualityWithoutEffectIsSaidOnce_data()
    {
        QTest::addColumn<QString>("args");
        QTest::addColumn<QString>("format");
        QTest::newRow("png") << "-q 50 shot.png" << "PNG";
        // The quality comes after the name here and before it in the other rows: the remark may
        // depend on neither order.
        QTest::newRow("bmp") << "-o shot.bmp -q 90" << "BMP";
        QTest::newRow("ppm") << "--quality=9 shot.ppm" << "PPM";
        // A folder is given no extension, and the file made in it is a PNG, so that is the format
        // the remark has to name.
        QTest::newRow("a folder") << "-q 50 -o ." << "PNG";
    }

    void qualityWithoutEffectIsSaidOnce()
    {
        QFETCH(QString, args);
        QFETCH(QString, format);
        const ProcessRun run = runGlimmora(dir.path(), arguments(args));
        QCOMPARE(run.status, 0);
        // Compared whole, not searched for: a second copy of the remark, or anything beside it,
        // fails the test.
        QCOMPARE(QString::fromLocal8Bit(run.err),
                 QStringLiteral("glimmora: -q/--quality has no effect on %1 (only JPEG and WebP have a quality)\n")
                     .arg(format));
        // The number of entries is enough, as the name in the folder's row depends on the time.
        QCOMPARE(entries(dir.path()).size(), 1);
    }

    // Names are bytes, also where they are not UTF-8: the file written, or the folder
    // written into, is the one named. Given through the shell, as a user would.
    void namesThatAreNotUtf8_data()
    {
        // printf turns the octal \351 into the single byte 0xE9 (3 * 64 + 5 * 8 + 1 = 233), which
        // is an e with an acute accent in Latin-1. In these names it is not followed by the
        // continuation bytes UTF-8 would demand.
        QTest::addColumn<QByteArray>("name");   // as printf writes it
        QTest::addColumn<QByteArray>("folder"); // made first, when not empty
        QTest::newRow("a Latin-1 file name") << QByteArray("shot-\\351.png") << QByteArray();
        // The output names a folder that is there, so the program has to find it by the same bytes
        // and make a timestamped file inside it.
        QTest::newRow("a Latin-1 folder") << QByteArray("caf\\351") << QByteArray("caf\xe9");
    }

    void namesThatAreNotUtf8()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, folder);
        const QByteArray root = QFile::encodeName(dir.path());
        // Made with mkdir, because QDir would encode the name again on the way and might make
        // another folder.
        if (!folder.isEmpty())
            QVERIFY(::mkdir((root + '/' + folder).constData(), 0755) == 0);
        QProcess process;
        process.setWorkingDirectory(dir.path());
        process.setProcessEnvironment(x11Session());
        // QProcess takes its arguments as QStrings, which cannot be relied on to carry a stray
        // byte. So the shell makes the name from ASCII text, and the double quotes around $(...)
        // keep it one argument.
        const ProcessRun run = runAlongside(process, QStringLiteral("/bin/sh"),
                                            {QStringLiteral("-c"), QStringLiteral("exec \"$0\" -o \"$(printf '%1')\"")
                                                                       .arg(QString::fromLatin1(name)),
                                             QStringLiteral(GLIMMORA_BINARY)});
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.status, 0);
        // Looked for by its bytes: Qt's own listing would not tell them apart.
        QByteArray written = root + '/';
        if (folder.isEmpty()) {
            written += "shot-\xe9.png";
        } else {
            // The name inside depends on the time, so it is taken from the listing. The size is
            // checked first because inside[0] needs an entry to be there.
            const QList<QByteArray> inside = bytesOfNamesIn(root + '/' + folder);
            QCOMPARE(inside.size(), 1);
            written += folder + '/' + inside[0];
        }
        struct stat st {};
        // The result is kept instead of checked here: a failed check leaves the function, and the
        // removal below would then not take place.
        const bool found = ::stat(written.constData(), &st) == 0;
        // Counted before the removal for the same reason and compared after it. One entry means
        // that the program made no second name, such as a re-encoded one, beside the right one.
        const int count = int(bytesOfNamesIn(root).size());
        // Removed by their bytes as well: the next test's clean-up would not see them.
        ::unlink(written.constData());
        if (!folder.isEmpty())
            ::rmdir((root + '/' + folder).constData());
        QVERIFY2(found, written.constData());
        QCOMPARE(count, 1);
        // Shows that the removal worked and that nothing is left for the next test to stumble
        // over.
        QCOMPARE(bytesOfNamesIn(root), QList<QByteArray>());
    }

    void dashWritesPngToStandardOutput()
    {
        // The whole file travels through QProcess's pipe, which keeps its bytes as they are.
        const ProcessRun run = runGlimmora(dir.path(), {QStringLiteral("-o"), QStringLiteral("-")});
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.status, 0);
        // A lone dash must not end up as a file of that name.
        QCOMPARE(entries(dir.path()), QStringList());
        // The eight bytes that begin a PNG. Nothing may come before them, such as a message meant
        // for a reader.
        QVERIFY(run.out.startsWith("\x89PNG\r\n\x1a\n"));
        QCOMPARE(pngcheckComplaint(run.out), QString());
        // Written out after the check for an empty folder above, as ImageMagick is given a file to
        // read.
        QVERIFY(writeAllTo(path("out.png"), run.out));
        QVERIFY(samePixels(decodeWithImageMagick(path("out.png")), screen()));
    }

    void standardOutputThatTakesNothingIsStatusOne()
    {
        RunSettings settings;
        // On Linux this device accepts being opened and fails each write as a full disk would, so
        // the fault shows up at the first write and not earlier.
        settings.standardOutputFile = QStringLiteral("/dev/full");
        checkComplaint(runGlimmora(dir.path(), {QStringLiteral("-o"), QStringLiteral("-")}, settings), 1,
                       QStringLiteral("glimmora: cannot write to standard output"));
    }

    // A descriptor the program was started without is never taken by the display
    // connection: what goes to a closed standard output fails, and nothing it writes
    // reaches the X server.
    void closedStandardStreams_data()
    {
        QTest::addColumn<QList<int>>("closed");
        QTest::addColumn<QString>("output");
        QTest::addColumn<int>("status");
        // Closing standard output matters only where the picture goes there. The rows with a file
        // expect the capture to succeed, whichever descriptors are closed.
        QTest::newRow("standard output closed, -o -") << QList<int>{1} << "-" << 1;
        QTest::newRow("all three closed, -o -") << QList<int>{0, 1, 2} << "-" << 1;
        QTest::newRow("standard output closed, -o file") << QList<int>{1} << "shot.png" << 0;
        QTest::newRow("all three closed, -o file") << QList<int>{0, 1, 2} << "shot.png" << 0;
        // The line saying why has nowhere to go, so the status is all that tells of the failure.
        // It must be 1 here too.
        QTest::newRow("standard error closed, a failure") << QList<int>{2} << "no/such/shot.png" << 1;
    }

    void closedStandardStreams()
    {
        QFETCH(QList<int>, closed);
        QFETCH(QString, output);
        QFETCH(int, status);
        RunSettings settings;
        settings.closedDescriptors = closed;
        // A small part: its few bytes would fit into the display connection unnoticed.
        const ProcessRun run = runGlimmora(dir.path(), {QStringLiteral("-g"), QStringLiteral("8x8+1+2"),
                                                        QStringLiteral("-o"), output}, settings);
        QCOMPARE(run.status, status);
        QCOMPARE(run.out, QByteArray());
        // With descriptor 2 closed there can be no message, whatever the status. Otherwise a
        // failure needs its one line, and a success needs silence.
        if (closed.contains(2))
            QCOMPARE(run.err, QByteArray());
        else if (status != 0)
            checkComplaint(run, status, QStringLiteral("glimmora: cannot write to standard output"));
        else
            QCOMPARE(run.err, QByteArray());
        // The picture is compared as well: bytes that strayed into the connection to the X server
        // could spoil the capture without changing the status. 8x8+1+2 is the part copy(1, 2, 8,
        // 8).
        if (output == QLatin1String("shot.png"))
            QVERIFY(samePixels(decodeWithImageMagick(path("shot.png")), screen().copy(1, 2, 8, 8)));
        else
            QCOMPARE(entries(dir.path()), QStringList());
    }

    void geometryCapturesThatRectangle_data()
    {
        QTest::addColumn<QString>("geometry");
        QTest::addColumn<QRect>("rect");
        // X geometry puts the size first and the offset after it; QRect takes them the other way
        // round.
        QTest::newRow("inside") << "100x50+3+4" << QRect(3, 4, 100, 50);
        QTest::newRow("one pixel") << "1x1+0+0" << QRect(0, 0, 1, 1);
        // Touches both far edges without crossing them. On a 1280x1024 monitor it is
        // 7x9+1273+1015, whose last pixel is 1279,1023.
        QTest::newRow("bottom-right corner") << QStringLiteral("7x9+%1+%2").arg(primary.width() - 7).arg(primary.height() - 9)
                                             << QRect(primary.width() - 7, primary.height() - 9, 7, 9);
        QTest::newRow("the whole screen") << QStringLiteral("%1x%2+0+0").arg(primary.width()).arg(primary.height())
                                          << QRect(QPoint(0, 0), primary.size());
    }

    void geometryCapturesThatRectangle()
    {
        QFETCH(QString, geometry);
        QFETCH(QRect, rect);
        // Both files, because on a 16-bit screen they keep a different number of bits of green;
        // screenIn picks the right picture by the name.
        for (const char *name : {"part.png", "part.bmp"}) {
            const ProcessRun run = runGlimmora(dir.path(), {QStringLiteral("-g"), geometry, QStringLiteral("-o"),
                                                     QString::fromLatin1(name)});
            QCOMPARE(run.err, QByteArray());
            QCOMPARE(run.status, 0);
            QVERIFY(samePixels(decodeWithImageMagick(path(name)), screenIn(QLatin1String(name)).copy(rect)));
        }
        // The third file uses the long option with an equals sign. The expected JPEG is encoded
        // from the cut part, so the program must cut before it encodes: blocks taken from the
        // whole picture would give other bytes.
        const ProcessRun run = runGlimmora(dir.path(), {QStringLiteral("--geometry=") + geometry, QStringLiteral("-o"),
                                                 QStringLiteral("part.jpg"), QStringLiteral("-q"), QStringLiteral("60")});
        QCOMPARE(run.status, 0);
        QVERIFY(readAll(path("part.jpg")) == cjpegOf(screenByDepth().copy(rect), 60));
    }

    void geometryOutsideThePrimaryScreenIsStatusOne_data()
    {
        QTest::addColumn<QString>("geometry");
        // One pixel too far: on a monitor 1280 wide the rectangle begins at 1271, and 1271 + 10 is
        // 1281. The next two rows miss by one pixel as well.
        QTest::newRow("past the right edge") << QStringLiteral("10x10+%1+0").arg(primary.width() - 9);
        QTest::newRow("past the bottom") << QStringLiteral("10x10+0+%1").arg(primary.height() - 9);
        QTest::newRow("larger than the screen") << QStringLiteral("%1x1+0+0").arg(primary.width() + 1);
        // Begins just past the last column and row, so it shares no pixel with the monitor.
        QTest::newRow("wholly beside it") << QStringLiteral("5x5+%1+%2").arg(primary.width()).arg(primary.height());
    }

    void geometryOutsideThePrimaryScreenIsStatusOne()
    {
        QFETCH(QString, geometry);
        // Stands where the output would go, so that the test can tell a refusal that comes before
        // the file is touched from one that comes after.
        QVERIFY(writeAllTo(path("shot.png"), "the earlier file"));
        const ProcessRun run = runGlimmora(dir.path(), {QStringLiteral("-g"), geometry, QStringLiteral("-o"),
                                                 QStringLiteral("shot.png")});
        // The rectangle is echoed as it was typed, and the monitor's size follows, so the reader
        // sees what would have fitted.
        checkComplaint(run, 1, QStringLiteral("glimmora: the rectangle %1 is not inside the primary monitor (%2x%3)\n")
                                   .arg(geometry).arg(primary.width()).arg(primary.height()));
        QCOMPARE(readAll(path("shot.png")), QByteArray("the earlier file"));
        QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("shot.png")});
    }

    void aFolderGetsNewTimestampedFilesAndNeverLosesOne()
    {
        // Files already bearing this and the next seconds' names: none may be replaced.
        const QDateTime now = QDateTime::currentDateTime();
        QStringList earlier;
        for (int s = 0; s < 4; ++s)
            for (int attempt = 0; attempt < 2; ++attempt) {
                // Eight files in all: for this second and the three after it, the first two names
                // the program would try. It uses the program's own folderFileName, so the names
                // are those it will meet.
                earlier << folderFileName(now.addSecs(s), attempt);
                QVERIFY(writeAllTo(dir.filePath(earlier.last()), "earlier"));
            }
        // Three ways to name the same folder. The runs may fall into one second, and then each has
        // to find a name that neither the earlier files nor the run before it has taken.
        for (const QString &target : {QStringLiteral("."), QStringLiteral("./"), dir.path()}) {
            const ProcessRun run = runGlimmora(dir.path(), {QStringLiteral("-o"), target});
            QCOMPARE(run.err, QByteArray());
            QCOMPARE(run.status, 0);
        }
        // Date, time and, where the plain name was taken, a number after another dash, as in
        // glimmora-20300102-030405-2.png.
        const QRegularExpression name(QStringLiteral("^glimmora-\\d{8}-\\d{6}(-\\d+)?\\.png$"));
        QStringList made;
        for (const QString &file : entries(dir.path())) {
            QVERIFY2(name.match(file).hasMatch(), qPrintable(file));
            // The content tells whether a name was used again, which the list of names alone would
            // not show.
            if (earlier.contains(file))
                QCOMPARE(readAll(dir.filePath(file)), QByteArray("earlier"));
            else
                made << file;
        }
        // One new file from each run, so none of the three replaced another's.
        QCOMPARE(made.size(), 3);
        for (const QString &file : made)
            QVERIFY(samePixels(decodeWithImageMagick(dir.filePath(file)), screenIn(file)));
    }

    void aFileThatCannotBeWrittenIsStatusOneAndKeepsTheEarlierOne()
    {
        // A missing folder.
        checkComplaint(runGlimmora(dir.path(), {QStringLiteral("-o"), QStringLiteral("no/such/shot.png")}), 1,
                       QStringLiteral("glimmora: cannot create file no/such/shot.png: No such file or directory\n"));
        // The missing folders were not created on the way, either.
        QCOMPARE(entries(dir.path()), QStringList());

        // Someone else's read-only file, in a folder anyone may write to.
        if (::geteuid() != 0)
            QSKIP("needs root to run the program as another user");
        // Qt writes permissions as hex digits for owner, user, group and others; 0x7777 lets
        // everyone read, write and enter the folder.
        QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7777)));
        QVERIFY(writeAllTo(path("locked.jpg"), "the earlier file"));
        // In a folder anyone may write to, the system would let another user rename a new file
        // over this one. The refusal expected below therefore depends on the program heeding the
        // old file's own permissions.
        QVERIFY(QFile::setPermissions(path("locked.jpg"), QFileDevice::ReadOwner | QFileDevice::ReadGroup
                                                              | QFileDevice::ReadOther));
        RunSettings settings;
        settings.asNobody = true;
        checkComplaint(runGlimmora(dir.path(), {QStringLiteral("-o"), path("locked.jpg")}, settings), 1,
                       QStringLiteral("glimmora: cannot create file %1: Permission denied\n").arg(path("locked.jpg")));
        QCOMPARE(readAll(path("locked.jpg")), QByteArray("the earlier file"));
        // No half-made file stays beside the locked one after the refusal.
        QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("locked.jpg")});
        // The same user may write a new file there: the refusal was the old file's.
        const ProcessRun run = runGlimmora(dir.path(), {QStringLiteral("-o"), path("new.png")}, settings);
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.status, 0);
    }

    // Each fault says what the system said of it, after the one wording of its kind.
    void fileFailuresSayWhy_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("message");
        // %1 stands for the target, which the test fills in when the path is known.
        QTest::newRow("missing folder") << "missing" << "cannot create file %1: No such file or directory";
        QTest::newRow("a file where a folder should be") << "notdir" << "cannot create file %1: Not a directory";
        // The name is 300 letters and ".png", 304 bytes; common Linux file systems allow 255 for
        // one name.
        QTest::newRow("a name too long") << "long" << "cannot create file %1: File name too long";
        QTest::newRow("another user's name in a sticky folder") << "sticky" << "cannot create file %1: Operation not permitted";
        QTest::newRow("a full disk") << "full" << "stream write error: No space left on device";
    }

    void fileFailuresSayWhy()
    {
        QFETCH(QString, situation);
        QFETCH(QString, message);
        // The target of the "missing" row, which needs nothing prepared. The other situations
        // replace it.
        QString target = path("no/such/shot.png");
        RunSettings settings;
        QStringList args;
        if (situation == QLatin1String("notdir")) {
            QVERIFY(writeAllTo(path("plain"), "a file"));
            // A plain file stands where the path wants a folder, so looking up the part after it
            // fails.
            target = path("plain/shot.png");
        } else if (situation == QLatin1String("long")) {
            target = dir.filePath(QString(300, QLatin1Char('n')) + QStringLiteral(".png"));
        } else if (situation == QLatin1String("sticky")) {
            if (::geteuid() != 0)
                QSKIP("needs root to run the program as another user");
            // Root's file in a folder anyone may write to, with the sticky bit.
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("shared")));
            // Owner's rights for root, read and enter for the rest: the other user has to pass
            // through this folder to reach shared, and QTemporaryDir had closed it to others.
            QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7755)));
            // chmod, because QFile's permissions have no flag for the sticky bit.
            QVERIFY(::chmod(QFile::encodeName(path("shared")).constData(), 01777) == 0);
            target = path("shared/shot.png");
            QVERIFY(writeAllTo(target, "the earlier file"));
            // The file itself is writable by anyone, so its mode is not what stands in the way.
            // The sticky bit is: in such a folder a name may be replaced or removed by the owner
            // of the file or of the folder, not by others.
            QVERIFY(::chmod(QFile::encodeName(target).constData(), 0666) == 0);
            settings.asNobody = true;
        } else if (situation == QLatin1String("full")) {
            if (::geteuid() != 0)
                QSKIP("needs root to mount a small file system");
            // A disk of 64 KiB, in a mount namespace of the program's own.
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("small")));
            // A bitmap is not compressed, so it is far larger than the disk: 1280 x 1024 pixels of
            // 3 bytes would be 3,932,160 bytes against 65,536.
            target = path("small/shot.bmp");
            // Inside sh -c, $0 is the program, $1 the folder to mount on and $2 the file. The
            // mount belongs to the new namespace and vanishes with the last process in it, so the
            // test has nothing to unmount. exec makes the program's status that of the whole
            // command.
            args << QStringLiteral("unshare") << QStringLiteral("-m") << QStringLiteral("sh") << QStringLiteral("-c")
                 << QStringLiteral("mount -t tmpfs -o size=64k tmpfs \"$1\" && exec \"$0\" -o \"$2\"")
                 << QStringLiteral(GLIMMORA_BINARY) << path("small") << target;
        }
        ProcessRun run;
        // Only the full disk fills args, as it needs a command around the program; the other
        // situations go through runGlimmora and its settings.
        if (args.isEmpty()) {
            run = runGlimmora(dir.path(), {QStringLiteral("-o"), target}, settings);
        } else {
            QProcess process;
            process.setProcessEnvironment(x11Session());
            run = runAlongside(process, args.takeFirst(), args, 60000);
        }
        checkComplaint(run, 1, QStringLiteral("glimmora: ") + message.arg(target) + QLatin1Char('\n'));
        // Read back by root, from the path the other user was refused.
        if (situation == QLatin1String("sticky"))
            QCOMPARE(readAll(target), QByteArray("the earlier file"));
    }

    // The file goes to the disk as it is encoded; a disk that fills up on the way leaves
    // the earlier file byte for byte, and nothing beside it, in every format.
    void aDiskFullOnTheWayKeepsTheEarlierFile_data()
    {
        // One row per encoder, since each hands its bytes to the file in its own way and may meet
        // the full disk at a different point.
        QTest::addColumn<QString>("extension");
        for (const char *extension : {"png", "bmp", "ppm", "webp", "jpg"})
            QTest::newRow(extension) << QString::fromLatin1(extension);
    }

    void aDiskFullOnTheWayKeepsTheEarlierFile()
    {
        QFETCH(QString, extension);
        if (qEnvironmentVariableIsSet("GLIMMORA_TEST_PRIMARY") || depth != 24)
            QSKIP("the same on every server: run on the plain one");
        if (::geteuid() != 0)
            QSKIP("needs root to mount a small file system");
        // A disk of 16 KiB, in a mount namespace of the program's own; what is on it
        // afterwards is told on standard output.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("small")));
        QProcess process;
        process.setProcessEnvironment(x11Session());
        // Failing to prepare the disk ends with 9, which cannot be mistaken for the program's 1.
        // After that the steps are joined by semicolons so that they go on after the failure
        // expected, and the status is put aside at once because cat, echo and ls would overwrite
        // $?.
        const ProcessRun run = runAlongside(
            process, QStringLiteral("unshare"),
            {QStringLiteral("-m"), QStringLiteral("sh"), QStringLiteral("-c"),
             QStringLiteral("mount -t tmpfs -o size=16k tmpfs \"$1\" && printf 'the earlier file' >\"$1/shot.$2\" "
                            "|| exit 9; \"$0\" -o \"$1/shot.$2\"; status=$?; cat \"$1/shot.$2\"; echo; ls -A \"$1\"; "
                            "exit $status"),
             QStringLiteral(GLIMMORA_BINARY), path("small"), extension},
            60000);
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains("glimmora: stream write error: No space left on device"), run.err.constData());
        // The old content has no newline of its own; echo ends that line, and ls -A, which shows
        // hidden names too, adds the one name left. For PNG this reads "the earlier file", then
        // "shot.png".
        QCOMPARE(run.out, "the earlier file\nshot." + extension.toLatin1() + '\n');
    }

    // A signal while the file is written: the program removes its new file and exits
    // with 128 + the signal's number. The write is held at its sync by strace, so that
    // the signal comes while the new file is there.
    void signalDuringTheWriteLeavesNothing_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
        // Every other signal whose default ends the program.
        QTest::newRow("SIGQUIT") << int(SIGQUIT);
        QTest::newRow("SIGUSR1") << int(SIGUSR1);
        QTest::newRow("SIGUSR2") << int(SIGUSR2);
        QTest::newRow("SIGALRM") << int(SIGALRM);
        QTest::newRow("SIGPIPE") << int(SIGPIPE);
        QTest::newRow("SIGVTALRM") << int(SIGVTALRM);
        QTest::newRow("SIGXCPU") << int(SIGXCPU);
        // Computed here because SIGRTMIN is not a constant with glibc but a value asked for at run
        // time.
        QTest::newRow("a real-time signal") << int(SIGRTMIN + 3);
    }

    void signalDuringTheWriteLeavesNothing()
    {
        QFETCH(int, signal);
        if (qEnvironmentVariableIsSet("GLIMMORA_TEST_PRIMARY") || depth != 24)
            QSKIP("the same on every server: run on the plain one");
        // The program writes beside this file before replacing it, which gives the test two things
        // to see: the second name appearing, and the first one unharmed at the end.
        QVERIFY(writeAllTo(path("shot.png"), "the earlier file"));
        QProcess process;
        process.setWorkingDirectory(dir.path());
        process.setProcessEnvironment(x11Session());
        // The delay is in microseconds, so each fdatasync is held for 4 seconds on entry. -f
        // follows the program's threads too, and the trace itself is thrown away.
        process.start(QStringLiteral("strace"), {QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"),
                                                 QStringLiteral("/dev/null"), QStringLiteral("-e"),
                                                 QStringLiteral("inject=fdatasync:delay_enter=4000000"),
                                                 QStringLiteral(GLIMMORA_BINARY), QStringLiteral("-o"), path("shot.png")});
        QVERIFY(process.waitForStarted());
        // The program is the one process whose working folder is ours.
        pid_t program = 0;
        // Up to 200 looks, 20 ms apart: about 4 seconds of waiting, plus the time the looks
        // themselves take.
        for (int i = 0; i < 200 && program == 0; ++i) {
            QTest::qWait(20);
            // Two entries mean that the new file stands beside the earlier one, so the write has
            // begun and the old file is not yet replaced.
            const bool writing = entries(dir.path()).size() == 2;
            for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
                // Names in /proc that are not numbers convert to 0 and are passed over. strace is
                // passed over as well: it shares the working folder, and a signal to it would test
                // strace instead.
                if (!writing || pid.toInt() == 0 || pid.toLongLong() == process.processId())
                    continue;
                // Both links have to match. The working folder alone would also fit strace's child
                // in the moment before it becomes the program; the executable tells them apart.
                if (QFileInfo(QStringLiteral("/proc/%1/cwd").arg(pid)).symLinkTarget() == QFileInfo(dir.path()).canonicalFilePath()
                    && QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget()
                           == QFileInfo(QStringLiteral(GLIMMORA_BINARY)).canonicalFilePath())
                    program = pid_t(pid.toInt());
            }
        }
        QVERIFY2(program != 0, "the program was not seen writing");
        // Sent to the program's own process and not through strace, so the handling tested is the
        // program's.
        QVERIFY(::kill(program, signal) == 0);
        QVERIFY(process.waitForFinished(30000));
        // strace ends the way the traced program ended. If the signal had killed the program,
        // strace would die of it too and this would be a crash; a normal exit shows that the
        // program caught it and left by itself.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        // The shell's convention for signals: SIGINT, number 2, gives 130, and SIGTERM, number 15,
        // gives 143.
        QCOMPARE(process.exitCode(), 128 + signal);
        QCOMPARE(readAll(path("shot.png")), QByteArray("the earlier file"));
        QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("shot.png")});
    }

    // Once its file is in its place, a run that serves no clipboard ends without freeing
    // what it holds, which the kernel reclaims at exit anyway: after the rename (and the
    // folder's sync) it unmaps, trims and detaches nothing, and ends with status 0. Seen
    // through strace, every system call of every thread after the rename.
    void aFinishedRunLeavesItsMemoryToTheKernel_data()
    {
        QTest::addColumn<QString>("args");
        QTest::newRow("png") << "-o shot.png";
        QTest::newRow("bmp") << "-o shot.bmp";
        QTest::newRow("ppm") << "-o shot.ppm";
        QTest::newRow("webp") << "-o shot.webp";
        QTest::newRow("jpg, encoded as the screen is read") << "-o shot.jpg";
        // The pointer and the rectangle are there to take a JPEG by another route than the row
        // above, where the whole screen is encoded as it is read.
        QTest::newRow("jpg of a cut with the pointer") << "-p -g 300x200+10+20 -o shot.jpg";
        // This name and the folder of the next row are settled during the run, so the test counts
        // the files instead of naming them.
        QTest::newRow("a name with time fields") << "-o shot-%H%M%S.png";
        QTest::newRow("a folder") << "-o .";
    }

    void aFinishedRunLeavesItsMemoryToTheKernel()
    {
        QFETCH(QString, args);
        if (qEnvironmentVariableIsSet("GLIMMORA_TEST_PRIMARY") || depth != 24)
            QSKIP("the same on every server: run on the plain one");
        if (!endsWithoutTeardown())
            QSKIP("under a sanitizer the program lets go of everything, for the sanitizer's checks at exit");
        // Outside the test's folder, where the trace would count as a second entry. The test's
        // process number keeps test programs that run at the same time from sharing one trace.
        const QString trace = QDir(QDir::tempPath()).filePath(QStringLiteral("glimmora-end-%1.trace").arg(::getpid()));
        QProcess process;
        process.setWorkingDirectory(dir.path());
        process.setProcessEnvironment(x11Session());
        // Traced are the renames that mark the moment, the calls that give memory back, and the
        // exit. Leaving the rest out makes every line after the rename one of these.
        const ProcessRun run = runAlongside(
            process, QStringLiteral("strace"),
            QStringList{QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"), trace,
                        QStringLiteral("-e"), QStringLiteral("trace=rename,renameat,renameat2,munmap,brk,madvise,shmdt,exit_group"),
                        QStringLiteral(GLIMMORA_BINARY)}
                + arguments(args),
            60000);
        const QByteArray calls = readAll(trace);
        // Removed before the first check, as a failed check would leave the function and the file
        // with it.
        QFile::remove(trace);
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.status, 0);
        QCOMPARE(entries(dir.path()).size(), 1);
        QVERIFY2(calls.contains("rename"), calls.right(2000).constData());
        // The last rename is the one that puts the file in its place. Searching for "rename" finds
        // renameat and renameat2 too, and the text kept begins in the middle of that line.
        const QByteArray after = calls.mid(calls.lastIndexOf("rename"));
        const QList<QByteArray> lines = after.trimmed().split('\n');
        // At least the rest of the rename's line and the exit, without which the range below would
        // make no sense.
        QVERIFY2(lines.size() >= 2, after.constData());
        // Leaves out the first line, the rename itself, and the last, which is checked on its own.
        // With two lines in all the range is empty and the loop has nothing to object to.
        for (const QByteArray &line : lines.mid(1, lines.size() - 2))
            QVERIFY2(!line.contains("munmap(") && !line.contains("brk(") && !line.contains("madvise(")
                         && !line.contains("shmdt("),
                     after.constData());
        // exit_group ends all threads at once, and the 0 inside is the status the program gave.
        QVERIFY2(lines.last().contains("exit_group(0)"), after.constData());
    }

    // A file size limit: the write fails with the system's reason, the program is not
    // killed by SIGXFSZ, and a new file goes; also where standard output is the file.
    void aFileSizeLimitIsAFailedWrite_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("left"); // what the folder holds afterwards
        QTest::newRow("a file") << "exec \"$0\" -o shot.bmp" << "stream write error: File too large"
                                << QStringList{QStringLiteral("shot.bmp")};
        // The shell creates out.png for the redirection before the program starts, so it stays;
        // the program can remove only files it made itself.
        QTest::newRow("standard output") << "exec \"$0\" -o - >out.png" << "cannot write to standard output: File too large"
                                         << QStringList{QStringLiteral("out.png"), QStringLiteral("shot.bmp")};
    }

    void aFileSizeLimitIsAFailedWrite()
    {
        QFETCH(QString, command);
        QFETCH(QString, message);
        QFETCH(QStringList, left);
        if (qEnvironmentVariableIsSet("GLIMMORA_TEST_PRIMARY") || depth != 24)
            QSKIP("the same on every server: run on the plain one");
        // Made for both rows. In the first it is the output's earlier version, in the second a
        // bystander, which is why it appears in both lists.
        QVERIFY(writeAllTo(path("shot.bmp"), "the earlier file"));
        QProcess process;
        process.setWorkingDirectory(dir.path());
        process.setProcessEnvironment(x11Session());
        // 500 blocks are at most 512,000 bytes, even where the shell counts in blocks of 1024. The
        // bitmap of a 1280x1024 screen takes almost four million.
        const ProcessRun run = runAlongside(process, QStringLiteral("/bin/sh"),
                                            {QStringLiteral("-c"), QStringLiteral("ulimit -f 500 && ") + command,
                                             QStringLiteral(GLIMMORA_BINARY)},
                                            60000);
        // The line is compared to its end, so the system's reason has to be there. Had SIGXFSZ
        // killed the program, there would be no message at all.
        checkComplaint(run, 1, QStringLiteral("glimmora: %1\n").arg(message));
        QCOMPARE(readAll(path("shot.bmp")), QByteArray("the earlier file"));
        QCOMPARE(entries(dir.path()), left);
    }

    // No thread can be started (ulimit -u 1, as an ordinary user): every capture is still
    // taken and written, the work done on the calling thread; what needs a process of
    // its own says it cannot have one.
    void noThreadCanStart_data()
    {
        QTest::addColumn<QString>("args");
        // Together with message it says what the row expects: a file here wants that name, neither
        // means a file under a name not known beforehand, and a message alone wants the failure.
        QTest::addColumn<QString>("file"); // empty: a failure, said in message
        QTest::addColumn<QString>("message");
        QTest::newRow("png") << "-o shot.png" << "shot.png" << "";
        QTest::newRow("jpeg") << "-o shot.jpg -q 100" << "shot.jpg" << "";
        QTest::newRow("bmp") << "-o shot.bmp" << "shot.bmp" << "";
        QTest::newRow("delayed, into a folder") << "-d 0.2 -o ." << "" << "";
        // The clipboard has to be served after the run is over, which takes a process that stays
        // behind. Under this limit it cannot be made.
        QTest::newRow("the clipboard") << "-c" << ""
                                       << "glimmora: the clipboard cannot be served: Resource temporarily unavailable\n";
        // Qt's own threads: the display's events for the frozen copy and the window.
        // Without them the work is either done all the same or refused in one line, never
        // waited on for ever.
        const char *refused = "glimmora: no thread can be started: Resource temporarily unavailable\n";
        // The folder must stay empty as well: a refusal leaves no shot.png.
        QTest::newRow("the frozen copy") << "-s -o shot.png" << "" << refused;
        QTest::newRow("the window") << "" << "" << refused;
        // PPM and WebP convert their pixels themselves, on the calling thread.
        QTest::newRow("ppm") << "-o shot.ppm" << "shot.ppm" << "";
        QTest::newRow("lossless webp") << "-o shot.webp" << "shot.webp" << "";
        QTest::newRow("lossy webp") << "-q 90 -o shot.webp" << "shot.webp" << "";
    }

    void noThreadCanStart()
    {
        QFETCH(QString, args);
        QFETCH(QString, file);
        QFETCH(QString, message);
        if (qEnvironmentVariableIsSet("GLIMMORA_TEST_PRIMARY") || depth != 24)
            QSKIP("the same on every server: run on the plain one");
        RunSettings settings;
        // The limit does not hold for root, so a run started by root goes over to the other user.
        // An ordinary user's run is limited as it is.
        settings.asNobody = ::geteuid() == 0;
        // The program itself is the one process allowed, so every further thread or process is
        // refused.
        settings.processLimit = 1;
        // The window and the frozen copy need the program's modules beside it.
        settings.inPlace = args.isEmpty() || args.contains(QLatin1String("-s"));
        // inPlace runs the program where the build left it, which that user may not be able to
        // reach. setpriv asks as that user, with test -x, before the run; otherwise a refusal to
        // start would look like a failure of the program.
        if (settings.inPlace && settings.asNobody
            && runAlongside(QStringLiteral("setpriv"), {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                                        QStringLiteral("--clear-groups"), QStringLiteral("test"),
                                                        QStringLiteral("-x"), QStringLiteral(GLIMMORA_BINARY)})
                       .status != 0)
            QSKIP("the build's program is out of reach of an ordinary user");
        // Another user writes here, and the folder was made for its owner alone.
        QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0777) == 0);
        const ProcessRun run = runGlimmora(dir.path(), arguments(args), settings);
        // Some work may be done either way: written whole, or refused in one line.
        if (!message.isEmpty() && (file.isEmpty() || run.status != 0)) {
            checkComplaint(run, 1, message);
            QCOMPARE(entries(dir.path()), QStringList());
            return;
        }
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.status, 0);
        const QStringList written = entries(dir.path());
        QCOMPARE(written.size(), 1);
        // The delayed row names a folder, so its file's name depends on the time and is not
        // compared.
        if (!file.isEmpty())
            QCOMPARE(written[0], file);
        // Read whatever its name and format, so that a file cut short would be noticed by its size
        // or its pixels.
        const QImage picture = decodeWithImageMagick(dir.filePath(written[0]));
        // Lossy files keep the size, not every pixel.
        if (written[0].endsWith(QLatin1String(".jpg")) || args.contains(QLatin1String("-q")))
            QCOMPARE(picture.size(), screen().size());
        else
            QVERIFY(samePixels(picture, screen()));
    }

    // A screen of 10 bits a channel, every value of each channel on it: PPM keeps them
    // (maxval 1023), PNG in 16-bit samples, the top bits repeated below; WebP and the
    // bitmap hold the nearest 8-bit value, round(v * 255 / 1023).
    void everyBitOfATenBitScreenIsKept()
    {
        if (qEnvironmentVariableIntValue("GLIMMORA_TEST_SERVER_DEPTH") != 30)
            QSKIP("needs a screen of 10 bits a channel");
        // 32 bits a pixel: two unused ones on top, then ten each for red, green and blue.
        QImage tenBits(desktop.size(), QImage::Format_RGB30);
        // Over 1024 columns each function runs through all 1024 values in every row. Green runs
        // backwards and shifts by 256 from row to row; for blue that holds because 7 and 1024
        // share no factor. The three differ from each other, so swapped channels would not go
        // unnoticed.
        const auto red = [](int x, int) { return x % 1024; };
        const auto green = [](int x, int y) { return (1023 - x % 1024 + 256 * y) % 1024; };
        const auto blue = [](int x, int y) { return (x * 7 + y * 3) % 1024; };
        for (int y = 0; y < tenBits.height(); ++y) {
            auto *line = reinterpret_cast<quint32 *>(tenBits.scanLine(y));
            // The leading 0xC sets the two unused bits, as Qt does for an opaque pixel of this
            // format. At x = 1, y = 0 the values are red 1, green 1022 and blue 7.
            for (int x = 0; x < tenBits.width(); ++x)
                line[x] = 0xC0000000u | quint32(red(x, y)) << 20 | quint32(green(x, y)) << 10 | quint32(blue(x, y));
        }
        setRootPicture(tenBits);
        const QStringList area{QStringLiteral("-g"), QStringLiteral("1024x4+0+0")};
        for (const char *file : {"shot.ppm", "shot.png", "shot.webp", "shot.bmp"})
            QCOMPARE(runGlimmora(dir.path(), area + QStringList{QString::fromLatin1(file)}).status, 0);
        // The usual picture is back before the files are looked at, since a failed check below
        // would leave the function.
        setRootPicture(makePattern(desktop.size(), 7));

        const QByteArray ppm = readAll(path("shot.ppm"));
        QVERIFY(ppm.startsWith("P6\n1024 4\n1023\n"));
        const QByteArray png = readAll(path("shot.png"));
        QCOMPARE(pngcheckComplaint(png), QString());
        // Byte 24 of a PNG is its bit depth: 8 bytes of signature, 4 of length, 4 of chunk name,
        // then width and height with 4 each.
        QCOMPARE(uchar(png[24]), uchar(16));
        // Asks for raw samples of two bytes, high byte first, without a header, so that they can
        // be indexed in the same way as the PPM's.
        const QByteArray wide = runTool(QStringLiteral("convert"), {path("shot.png"), QStringLiteral("-depth"),
                                                                   QStringLiteral("16"), QStringLiteral("-endian"),
                                                                   QStringLiteral("MSB"), QStringLiteral("rgb:-")});
        // Three samples of two bytes make 6 bytes a pixel, 24,576 in all. This is checked before
        // the loop reads by index.
        QCOMPARE(wide.size(), 1024 * 4 * 6);
        const QImage webp = decodeWithDwebp(path("shot.webp"));
        const QImage bmp = decodeWithImageMagick(path("shot.bmp"));
        QCOMPARE(webp.size(), QSize(1024, 4));
        QCOMPARE(bmp.size(), QSize(1024, 4));
        // Skips the header checked above: "P6" and its newline are 3 bytes, "1024 4" and its
        // newline 7, "1023" and its newline 5.
        const auto *samples = reinterpret_cast<const uchar *>(ppm.constData()) + 15;
        const auto *wideSamples = reinterpret_cast<const uchar *>(wide.constData());
        // Adding 511, just under half of 1023, turns the division into rounding to the nearest. 2
        // gives 1021 / 1023 = 0 and 3 gives 1276 / 1023 = 1, where the exact values are 0.499 and
        // 0.748.
        const auto nearest = [](int v) { return (v * 255 + 511) / 1023; };
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 1024; ++x) {
                const int v[3] = {red(x, y), green(x, y), blue(x, y)};
                const QRgb eight[2] = {webp.pixel(x, y), bmp.pixel(x, y)};
                for (int c = 0; c < 3; ++c) {
                    // The offset of a sample's high byte, the same in both buffers. For x = 1, y =
                    // 0 and blue it is (1 * 3 + 2) * 2 = 10.
                    const int i = ((y * 1024 + x) * 3 + c) * 2;
                    QCOMPARE(samples[i] << 8 | samples[i + 1], v[c]);
                    // Ten bits spread over sixteen: the value moves up by 6 and its top six bits
                    // fill the gap. So 1023 becomes 65472 | 63 = 65535, full white, and 512
                    // becomes 32768 | 32 = 32800.
                    QCOMPARE(wideSamples[i] << 8 | wideSamples[i + 1], v[c] << 6 | v[c] >> 4);
                    for (const QRgb p : eight)
                        QCOMPARE(c == 0 ? qRed(p) : c == 1 ? qGreen(p) : qBlue(p), nearest(v[c]));
                }
            }
    }

    void delayWaitsBeforeCapturing()
    {
        if (depth == 8)
            QSKIP("the palette server's picture is drawn by xsetroot only once");
        // Started by hand and not through runGlimmora, which returns when the run is over: here
        // the screen has to change while the program waits.
        QProcess process;
        process.setWorkingDirectory(dir.path());
        process.setProcessEnvironment(x11Session());
        process.start(QStringLiteral(GLIMMORA_BINARY), arguments("-d 2.5 -o later.png"));
        QVERIFY(process.waitForStarted());
        // Well after an undelayed run would have finished, the screen changes.
        QTest::qWait(800);
        // Still running after 800 of the 2500 ms. A program that ignored the delay would be done,
        // and the change below would come too late to prove anything.
        QCOMPARE(process.state(), QProcess::Running);
        // Another number, so another picture than the one on the screen when the program started.
        // The file can match it only if the capture came after the delay.
        const QImage changed = makePattern(desktop.size(), 8);
        setRootPicture(changed);
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 0);
        // The same reduction that initTestCase applies to the shared picture, here for the new
        // one: 5-5-5, 5-6-5 or left as it is.
        const QImage expected = qEnvironmentVariableIntValue("GLIMMORA_TEST_SERVER_DEPTH") == 15
                                    ? changed.convertToFormat(QImage::Format_RGB555)
                                : depth == 16 ? changed.convertToFormat(QImage::Format_RGB16)
                                              : changed;
        QVERIFY(samePixels(decodeWithImageMagick(path("later.png")), expected.copy(primary)));
        // Later tests compare with pattern 7.
        setRootPicture(makePattern(desktop.size(), 7));
    }

    // The screen and the rectangle are looked at after the delay: a primary monitor that
    // shrinks or grows meanwhile is captured as it is then.
    void delayComesBeforeTheChecks_data()
    {
        QTest::addColumn<QString>("geometry"); // empty: the whole screen
        QTest::addColumn<bool>("growing");
        QTest::newRow("shrinks below the rectangle") << "300x200+0+0" << false;
        QTest::newRow("grows") << "" << true;
    }

    void delayComesBeforeTheChecks()
    {
        QFETCH(QString, geometry);
        QFETCH(bool, growing);
        if (qEnvironmentVariableIsSet("GLIMMORA_TEST_PRIMARY"))
            QSKIP("lays out monitors of its own on a server with one");
        // Gives xrandr's exit status, 0 when the layout was changed.
        const auto xrandr = [](const QString &args) { return QProcess::execute(QStringLiteral("xrandr"), arguments(args)); };
        // The star makes the new monitor the primary one. The sizes are pixels over millimetres,
        // 200 by 150 pixels at the root window's corner, and "none" ties it to no output.
        const QString small = QStringLiteral("--setmonitor *small 200/53x150/40+0+0 none");
        const QString whole = QStringLiteral("--delmonitor small");
        // Growing starts from the small monitor and removes it during the delay; shrinking starts
        // from the whole screen and sets the small one then.
        if (growing)
            QCOMPARE(xrandr(small), 0);
        QProcess process;
        process.setWorkingDirectory(dir.path());
        process.setProcessEnvironment(x11Session());
        QStringList args = arguments("-d 1.5 -o later.png");
        if (!geometry.isEmpty())
            args << QStringLiteral("-g") << geometry;
        process.start(QStringLiteral(GLIMMORA_BINARY), args);
        QVERIFY(process.waitForStarted());
        // Long enough for the program to have started, and well inside its delay of 1.5 seconds.
        QTest::qWait(300);
        // Kept and compared further down, so that the layout is restored first even if xrandr
        // failed here.
        const int changed = xrandr(growing ? whole : small);
        QVERIFY(process.waitForFinished(30000));
        // The small monitor would otherwise stay for the tests that follow. In the growing case it
        // is already gone.
        if (!growing)
            xrandr(whole);
        QCOMPARE(changed, 0);
        const QByteArray err = process.readAllStandardError();
        if (growing) {
            QCOMPARE(err, QByteArray());
            QCOMPARE(process.exitCode(), 0);
            // The whole monitor, not the 200x150 that were there when the program started.
            QCOMPARE(decodeWithImageMagick(path("later.png")).size(), primary.size());
        } else {
            QCOMPARE(process.exitCode(), 1);
            // 300x200 did fit when the run began. The size in brackets is the new one, which shows
            // that the check was made after the delay.
            QCOMPARE(err, QByteArray("glimmora: the rectangle 300x200+0+0 is not inside the primary monitor (200x150)\n"));
            QCOMPARE(entries(dir.path()), QStringList());
        }
    }

    // Where threads cannot all start, or memory is short, every format still ends: with its
    // file, or with one line saying why (status 1). Under the thread limit the program runs
    // as another user: the limit counts that user's threads.
    void everyFormatEndsWhenThreadsOrMemoryRunShort_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("limit");
        QTest::addColumn<bool>("asNobody");
        // Five formats with six limits each, 30 rows. For -v the shell counts in units of 1024
        // bytes; the numbers after -u are processes and threads together. Which of the runs
        // succeed is left open.
        for (const char *file : {"shot.png", "shot.jpg", "shot.bmp", "shot.webp", "shot.ppm"}) {
            for (const char *limit : {"-v 150000", "-v 250000", "-v 400000"})
                QTest::addRow("%s %s", file, limit) << QString::fromLatin1(file) << QString::fromLatin1(limit) << false;
            for (const char *limit : {"-u 2", "-u 4", "-u 12"})
                QTest::addRow("%s %s", file, limit) << QString::fromLatin1(file) << QString::fromLatin1(limit) << true;
        }
    }

    void everyFormatEndsWhenThreadsOrMemoryRunShort()
    {
        QFETCH(QString, file);
        QFETCH(QString, limit);
        QFETCH(bool, asNobody);
        if (qEnvironmentVariableIsSet("GLIMMORA_TEST_PRIMARY") || depth != 24)
            QSKIP("the same on every server: run on the plain one");
        if (asNobody && ::geteuid() != 0)
            QSKIP("needs root to run the program as another user");
        QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7777)));
        RunSettings settings;
        // The thread limit is set as the program starts (the shell's ulimit has no -u).
        if (limit.startsWith(QLatin1String("-u ")))
            settings.processLimit = limit.mid(3).toInt();
        else
            settings.limit = limit;
        // Only the thread limit needs the other user. The limit on memory holds for root as well,
        // so those rows run without root's help.
        settings.asNobody = asNobody;
        // Half the usual time. A run that hangs is killed and then has neither status 0 nor 1, so
        // waiting for ever fails the next check.
        settings.timeoutMs = 30000;
        const ProcessRun run = runGlimmora(dir.path(), {file}, settings);
        QVERIFY2(run.status == 0 || run.status == 1, qPrintable(QStringLiteral("status %1: %2")
                                                                      .arg(run.status)
                                                                      .arg(QString::fromLocal8Bit(run.err))));
        if (run.status == 0) {
            QCOMPARE(run.err, QByteArray());
            // A file reported as written must be complete, whatever was short. JPEG is excused
            // because its pixels are not the screen's to the last bit.
            QVERIFY(samePixels(file.endsWith(QLatin1String(".webp")) ? decodeWithDwebp(path(qPrintable(file)))
                                                                     : decodeWithImageMagick(path(qPrintable(file))),
                               screenIn(file))
                    || file.endsWith(QLatin1String(".jpg")));
        } else {
            // The reason depends on what ran out first, so any text will do, as long as it is one
            // line and no file was left.
            checkComplaint(run, 1, QString());
            QCOMPARE(entries(dir.path()), QStringList());
        }
    }

    void lossyWebpAtTheQualityGiven()
    {
        QByteArray previous;
        // Rising order matters, as each file must be larger than the one before; the first is
        // compared with nothing and only has to hold something. The second run replaces the first
        // one's file.
        for (const int quality : {20, 90}) {
            const ProcessRun run = runGlimmora(dir.path(), {QStringLiteral("-q"), QString::number(quality),
                                                     QStringLiteral("shot.webp")});
            QCOMPARE(run.err, QByteArray());
            QCOMPARE(run.status, 0);
            const QByteArray bytes = readAll(path("shot.webp"));
            // The chunk name ends in a space: "VP8 " is WebP's lossy form, while "VP8L", which
            // eachFormatHoldsThePrimaryScreen expects, is the lossless one.
            QVERIFY(bytes.startsWith("RIFF") && bytes.mid(8, 8) == "WEBPVP8 ");
            const QImage decoded = decodeWithDwebp(path("shot.webp"));
            QCOMPARE(decoded.size(), primary.size());
            // A higher quality costs more bytes.
            QVERIFY(bytes.size() > previous.size());
            previous = bytes;
        }
    }

    void namesWithTimeFieldsAreFilledInWhenTaken()
    {
        // The two times around the run enclose the moment that the name has to show.
        const QDateTime before = QDateTime::currentDateTime();
        const ProcessRun run = runGlimmora(dir.path(), {QStringLiteral("shot-%Y%m%d-%H%M%S-100%%.png")});
        const QDateTime after = QDateTime::currentDateTime();
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.status, 0);
        const QStringList made = entries(dir.path());
        QCOMPARE(made.size(), 1);
        // Skips the 5 characters of "shot-" and takes the 15 of date, dash and time.
        const QDateTime stamp = QDateTime::fromString(made[0].mid(5, 15), QStringLiteral("yyyyMMdd-HHmmss"));
        // The doubled percent sign must come out as one, and the letters after the time fields
        // unchanged.
        QVERIFY2(stamp.isValid() && made[0].endsWith(QLatin1String("-100%.png")), qPrintable(made[0]));
        // The name holds whole seconds, so the earlier bound is rounded down to its second: a run
        // begun at 12:00:05.700 may rightly be stamped 12:00:05.
        QVERIFY(stamp >= before.addMSecs(-before.time().msec()) && stamp <= after);
        QVERIFY(samePixels(decodeWithImageMagick(dir.filePath(made[0])), screen()));

        // The filled-in name follows every rule of a plain one: here a folder that is
        // there gets a new file in it.
        QVERIFY(QDir(dir.path()).mkdir(QString::number(QDate::currentDate().year())));
        // "%Y" alone has no extension and would be refused as a file. It is accepted because, once
        // filled in, it names the folder made above.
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
            // -q keeps script's own remarks out of the output, -e passes on the status of the
            // command, -c takes the command, and the record goes to /dev/null instead of a file in
            // the folder.
            process.start(QStringLiteral("script"), {QStringLiteral("-qec"), command, QStringLiteral("/dev/null")});
            QVERIFY(process.waitForFinished(30000));
            QCOMPARE(process.exitCode(), 2);
            // Inside the terminal both of the program's streams arrive together, so the message
            // and any stray picture would be in the same bytes. "PNG" would come from a file's
            // signature.
            const QByteArray shown = process.readAllStandardOutput();
            QVERIFY2(shown.contains("glimmora: standard output is a terminal") && !shown.contains("PNG"), shown.constData());
            QCOMPARE(entries(dir.path()), QStringList());
        }
    }

    void noDisplayIsStatusOne_data()
    {
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("message");
        // The empty text stands for a variable that is removed and not for one set to nothing; the
        // test below makes the difference.
        QTest::newRow("unset") << "" << "glimmora: no display to capture: DISPLAY is not set\n";
        QTest::newRow("nobody there") << ":4711" << "glimmora: cannot open display :4711\n";
    }

    void noDisplayIsStatusOne()
    {
        QFETCH(QString, display);
        QFETCH(QString, message);
        RunSettings settings;
        if (display.isEmpty())
            settings.environment.remove(QStringLiteral("DISPLAY"));
        else
            settings.environment.insert(QStringLiteral("DISPLAY"), display);
        // A run without a screen must fail before it touches its output, which the earlier file
        // shows.
        QVERIFY(writeAllTo(path("shot.png"), "the earlier file"));
        checkComplaint(runGlimmora(dir.path(), {QStringLiteral("-o"), QStringLiteral("shot.png")}, settings), 1,
                       message);
        QCOMPARE(readAll(path("shot.png")), QByteArray("the earlier file"));
        QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("shot.png")});
    }

    // A portal that refuses, fails or never answers: one line and status 1, and the wait
    // for an answer far shorter than the half minute it once was.
    void portalFailureIsOneLine_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<uint>("code");
        QTest::addColumn<QString>("message");
        const QString prefix = QStringLiteral("glimmora: the screen could not be captured: ");
        // The code comes back with the portal's answer: 1 is reported as the desktop's refusal, 2
        // as a failure to take the picture. The two must not share one message.
        QTest::newRow("refused") << int(FakePortal::Answer::Refusal) << 1u
                                 << prefix + "the desktop refused the screenshot\n";
        QTest::newRow("back end failed") << int(FakePortal::Answer::Refusal) << 2u
                                         << prefix + "the desktop could not take the screenshot\n";
        QTest::newRow("never answers") << int(FakePortal::Answer::Silence) << 0u
                                       << prefix + "the desktop did not answer in time\n";
    }
    void portalFailureIsOneLine()
    {
        QFETCH(int, answer);
        QFETCH(uint, code);
        QFETCH(QString, message);
        // A bus of the test's own, so that the session's real portal is neither asked nor in the
        // way.
        PrivateBus bus;
        QVERIFY2(bus.isRunning(), "dbus-daemon did not start");
        // The portal lives in this process. It can answer because runGlimmora keeps the event loop
        // turning while the program runs.
        FakePortal portal(bus.connect());
        QVERIFY(portal.isServing());
        portal.answer = FakePortal::Answer(answer);
        portal.refusalCode = code;
        RunSettings settings;
        // With this the program takes the screen for a Wayland one and asks the portal, even
        // though the test's X server is there; the next line leads it to the private bus.
        settings.environment.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
        settings.environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
        QElapsedTimer waited;
        waited.start();
        const ProcessRun run = runGlimmora(dir.path(), {QStringLiteral("-o"), QStringLiteral("shot.png")}, settings);
        // Well below the 60 seconds after which the run would be killed, so a pass means that the
        // program gave up by itself.
        QVERIFY2(waited.elapsed() < 20000, qPrintable(QString::number(waited.elapsed())));
        QCOMPARE(run.status, 1);
        QCOMPARE(run.out, QByteArray());
        QCOMPARE(QString::fromLocal8Bit(run.err), message);
        // One request and no second try after the refusal or the silence.
        QCOMPARE(portal.requests.size(), 1);
        QCOMPARE(entries(dir.path()), QStringList());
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

        FakePortal portal(bus.connect());
        QVERIFY(portal.isServing());
        // Pattern 9, while the root window shows 7: a capture that went to the X server after all
        // would have the wrong pixels.
        portal.picture = makePattern(desktop.size(), 9);
        const ProcessRun run = runGlimmora(dir.path(), {QStringLiteral("-o"), QStringLiteral("shot.png"),
                                                 QStringLiteral("-g"), QStringLiteral("64x48+5+6")}, settings);
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.status, 0);
        QCOMPARE(portal.requests.size(), 1);
        // The program must ask for the screenshot without the desktop's own dialogue.
        QCOMPARE(portal.requests[0].options.value(QStringLiteral("interactive")).toBool(), false);
        // The portal hands over the whole desktop. The primary monitor is cut from it first, then
        // the rectangle within that monitor, as -g counts from the monitor's corner.
        QVERIFY(samePixels(decodeWithImageMagick(path("shot.png")), portal.picture.copy(primary).copy(5, 6, 64, 48)));
        // The portal's file is not left behind.
        QCOMPARE(portal.files.size(), 1);
        // The portal left its picture as a file for the program, which has to delete it once it
        // has been read.
        QVERIFY(!QFile::exists(portal.files[0]));
    }

    // A picture the desktop hands with transparent parts (a window's rounded corners)
    // stays transparent in PNG and WebP; JPEG and BMP drop the alpha as they always did.
    void thePortalsTransparencyIsKept()
    {
        PrivateBus bus;
        QVERIFY2(bus.isRunning(), "dbus-daemon did not start");
        RunSettings settings;
        settings.environment.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
        settings.environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
        FakePortal portal(bus.connect());
        QVERIFY(portal.isServing());
        // Converted to a format with an alpha channel, so that setPixel below can store one.
        QImage picture = makePattern(desktop.size(), 11).convertToFormat(QImage::Format_ARGB32);
        // Clear and half-transparent pixels in the primary monitor's top-left corner.
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x) {
                const QPoint at = primary.topLeft() + QPoint(x, y);
                const QRgb was = picture.pixel(at);
                // x + y < 4 makes 10 of the 36 pixels wholly clear, a triangle like a rounded
                // corner; the other 26 keep their colour at alpha 128.
                picture.setPixel(at, x + y < 4 ? qRgba(0, 0, 0, 0) : qRgba(qRed(was), qGreen(was), qBlue(was), 128));
            }
        portal.picture = picture;
        // The part the program is asked for below. It begins at the corner just changed, so clear,
        // half-clear and opaque pixels are all in it.
        const QImage expected = picture.copy(primary).copy(0, 0, 64, 48);
        for (const char *name : {"t.png", "t.webp", "t.jpg", "t.bmp"}) {
            const QString file = QString::fromLatin1(name);
            const ProcessRun run = runGlimmora(dir.path(), {QStringLiteral("-g"), QStringLiteral("64x48+0+0"), file},
                                               settings);
            QCOMPARE(run.err, QByteArray());
            QCOMPARE(run.status, 0);
            if (file.endsWith(QLatin1String(".png")) || file.endsWith(QLatin1String(".webp"))) {
                // Every pixel's alpha, and the colour of every pixel that shows.
                const QImage written = decodeRgbaWithImageMagick(path(name), 64, 48);
                QCOMPARE(written.size(), expected.size());
                int differing = 0;
                for (int y = 0; y < expected.height(); ++y)
                    for (int x = 0; x < expected.width(); ++x) {
                        const QRgb a = written.pixel(x, y);
                        const QRgb b = expected.pixel(x, y);
                        // The alpha has to match everywhere. The colour is compared only where the
                        // pixel shows, since an encoder may store any colour under a wholly clear
                        // one.
                        differing += qAlpha(a) != qAlpha(b) || (qAlpha(b) != 0 && a != b);
                    }
                QVERIFY2(differing == 0, name);
            } else if (file.endsWith(QLatin1String(".bmp"))) {
                // Dropping the alpha leaves the stored colours as they are, without blending them
                // with a background; the clear pixels come out black, since they were set to 0, 0,
                // 0.
                QVERIFY(samePixels(decodeWithImageMagick(path(name)), expected.convertToFormat(QImage::Format_RGB32)));
            } else {
                // JPEG is lossy, so the size is what can be compared exactly.
                QCOMPARE(decodeWithImageMagick(path(name)).size(), expected.size());
            }
        }
    }
};

// Brings the application object that QGuiApplication::primaryScreen() in initTestCase needs, and
// runs the private slots in the order they are declared. The include below it is needed because a
// class with Q_OBJECT stands in a .cpp file: moc's code has to be compiled together with it.
QTEST_MAIN(CliTest)
#include "cli_test.moc"
