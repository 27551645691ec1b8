// The program's command line in a real Wayland session, through the compositor's own
// copies: the whole desktop, outputs chosen by name and number and rectangles of them,
// each the same pixels as grim's in the same session (grim, grim -o, grim -g in logical
// pixels), also without any session bus; a window by sway's IPC as grim -g pictures its
// rectangle; the clipboard through wl-copy, pasted by wl-paste after the program returned.
#include "output/TestPictures.h"
#include "support/Processes.h"
#include "support/RootPicture.h"
#include "wayland/SwayOutputs.h"

#include "app/cli/CommandLine.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPalette>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

ProcessRun runGlimmora(const QString &dir, const QStringList &args,
                       const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setWorkingDirectory(dir);
    process.setProcessEnvironment(environment);
    process.setStandardInputFile(QProcess::nullDevice());
    return runAlongside(process, QStringLiteral(GLIMMORA_BINARY), args, 60000);
}

// grim's picture, with the given arguments before its own PPM output.
QImage grimShot(const QStringList &args = {})
{
    QProcess grim;
    grim.start(QStringLiteral("grim"), args + QStringList{QStringLiteral("-t"), QStringLiteral("ppm"), QStringLiteral("-")});
    if (!grim.waitForFinished(20000) || grim.exitCode() != 0)
        return {};
    QImage shot;
    shot.loadFromData(grim.readAllStandardOutput(), "PPM");
    return shot.convertToFormat(QImage::Format_RGB32);
}

QImage grimDesktop()
{
    return grimShot();
}

// grim's -g for a rectangle of the layout.
QImage grimRect(const QRect &r)
{
    return grimShot({QStringLiteral("-g"), QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())});
}

} // namespace

class WaylandCliTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }

    static void checkComplaint(const ProcessRun &run, int status, const QString &text)
    {
        QCOMPARE(run.status, status);
        QCOMPARE(run.out, QByteArray());
        QVERIFY2(run.err.startsWith("glimmora: ") && run.err.count('\n') == 1, run.err.constData());
        QVERIFY2(QString::fromLocal8Bit(run.err).contains(text), run.err.constData());
    }

private slots:
    void init()
    {
        for (const QString &name : QDir(dir.path()).entryList(QDir::Files))
            QVERIFY(QFile::remove(dir.filePath(name)));
    }

    // The whole desktop, each output and rectangles of them, in the layout's logical
    // pixels at the scale grim takes them: the greatest of the outputs they touch.
    void outputsAreGrimsPictures()
    {
        const QList<Output> list = outputs();
        QVERIFY(!list.isEmpty());
        QRect logical;
        for (const Output &o : list)
            logical |= o.rect;
        QCOMPARE(runGlimmora(dir.path(), {QStringLiteral("-m"), QStringLiteral("all"), QStringLiteral("all.png")}).status, 0);
        QVERIFY(samePixels(decodeWithImageMagick(path("all.png")), grimDesktop()));
        // A rectangle of the whole desktop, over the outputs' seam where there is one.
        const QRect across = QRect(list.front().rect.right() - 40, 30, 90, 70) & logical;
        QCOMPARE(runGlimmora(dir.path(), {QStringLiteral("-m"), QStringLiteral("all"), QStringLiteral("-g"),
                                          geometryText(across.translated(-logical.topLeft())), QStringLiteral("a.ppm")})
                     .status,
                 0);
        QVERIFY(samePixels(decodeWithImageMagick(path("a.ppm")), grimRect(across)));
        for (const QString &which : {QStringLiteral("name"), QStringLiteral("number")}) {
            for (qsizetype i = 0; i < list.size(); ++i) {
                const Output &o = list[i];
                const QString choice = which == QLatin1String("name") ? o.name : QString::number(i);
                const ProcessRun run = runGlimmora(dir.path(), {QStringLiteral("-m"), choice, QStringLiteral("o.ppm")});
                QCOMPARE(run.err, QByteArray());
                // The output's own buffer pixels, at its own scale (as many rows as its
                // logical height at that scale makes whole).
                const QImage shot = decodeWithImageMagick(path("o.ppm"));
                QCOMPARE(shot.width(), qRound(o.rect.width() * o.scale));
                QVERIFY2(samePixels(shot, grimShot({QStringLiteral("-o"), o.name})), qPrintable(choice));
                QCOMPARE(runGlimmora(dir.path(), {QStringLiteral("-m"), choice, QStringLiteral("-g"),
                                                  QStringLiteral("100x80+10+20"), QStringLiteral("g.png")}).status, 0);
                QVERIFY2(samePixels(decodeWithImageMagick(path("g.png")),
                                    grimRect(QRect(o.rect.topLeft() + QPoint(10, 20), QSize(100, 80)))),
                         qPrintable(choice));
            }
        }
        checkComplaint(runGlimmora(dir.path(), {QStringLiteral("-m"), QStringLiteral("nowhere"), QStringLiteral("x.png")}),
                       1, QStringLiteral("there is no monitor 'nowhere': there are 0 ("));
    }

    // The compositor's copies need no portal: a run without any session bus captures.
    void aRunWithoutASessionBusCaptures()
    {
        QProcessEnvironment alone = QProcessEnvironment::systemEnvironment();
        alone.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        alone.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent/bus"));
        const ProcessRun run = runGlimmora(dir.path(), {QStringLiteral("-m"), QStringLiteral("all"), QStringLiteral("x.ppm")}, alone);
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.status, 0);
        QVERIFY(samePixels(decodeWithImageMagick(path("x.ppm")), grimDesktop()));
    }

    // The route a run takes, in one line of --version.
    void theVersionSaysTheRoute()
    {
        const ProcessRun run = runGlimmora(dir.path(), {QStringLiteral("--version")});
        QCOMPARE(run.status, 0);
        QVERIFY2(run.out.contains("\nscreen: wlr-screencopy (the Wayland compositor's own copies of its outputs)\n"),
                 run.out.constData());
    }

    // A real window, found through sway's IPC, focused or by its con_id: the pixels grim
    // takes at its rectangle.
    void aWindowIsGrimsPictureOfItsRectangle()
    {
        QWidget window;
        window.setWindowTitle(QStringLiteral("glimmora-test-window"));
        window.resize(300, 200);
        QPalette palette;
        palette.setColor(QPalette::Window, QColor(200, 40, 90));
        window.setPalette(palette);
        window.setAutoFillBackground(true);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        std::optional<SwayView> view;
        QTRY_VERIFY_WITH_TIMEOUT((view = focusedView()) && view->title == QLatin1String("glimmora-test-window"), 10000);
        // Until the compositor shows it where it says it is.
        QTRY_VERIFY_WITH_TIMEOUT(grimRect(view->rect).pixel(view->rect.width() / 2, view->rect.height() / 2)
                                     == qRgb(200, 40, 90),
                                 10000);
        const QImage expected = grimRect(view->rect);
        for (const QString &which : {QStringLiteral("active"), QString::number(view->id)}) {
            const ProcessRun run = runGlimmora(dir.path(), {QStringLiteral("-w"), which, QStringLiteral("w.ppm")});
            QCOMPARE(run.err, QByteArray());
            QCOMPARE(run.status, 0);
            QVERIFY2(samePixels(decodeWithImageMagick(path("w.ppm")), expected), qPrintable(which));
        }
        checkComplaint(runGlimmora(dir.path(), {QStringLiteral("-w"), QStringLiteral("999999"), QStringLiteral("x.png")}),
                       1, QStringLiteral("there is no window 999999"));
    }

    // wl-copy stays in the background: it keeps nothing of the caller's, neither its
    // descriptors (a pipe would never end for whoever reads it) nor its folder (whose
    // file system could not be unmounted).
    void theClipboardHelperKeepsNothingOfTheCallers_data()
    {
        QTest::addColumn<QString>("redirection"); // given to the program by the shell
        QTest::newRow("a pipe's second writer") << "5>&1";
        QTest::newRow("a file held open") << "7<marker";
        QTest::newRow("both, and standard error on the pipe") << "5>&1 7<marker 2>&1";
    }

    void theClipboardHelperKeepsNothingOfTheCallers()
    {
        QFETCH(QString, redirection);
        // See theClipboardGoesThroughWlCopy: no wl-copy stays on a headless GNOME Shell.
        if (sessionDesktop() == SessionDesktop::Gnome)
            QSKIP("wl-copy cannot take the clipboard on a headless GNOME Shell");
        QVERIFY(writeAllTo(path("marker"), "held"));
        QProcess shell;
        shell.setWorkingDirectory(dir.path());
        shell.setStandardInputFile(QProcess::nullDevice());
        const ProcessRun run = runAlongside(
            shell, QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"), QStringLiteral("\"$0\" -c -g 64x48+3+4 %1 | cat").arg(redirection),
             QStringLiteral(GLIMMORA_BINARY)},
            20000);
        QCOMPARE(run.status, 0); // -1: the pipe never ended
        QCOMPARE(run.out, QByteArray());
        const QString folder = QFileInfo(dir.path()).canonicalFilePath();
        const QString marker = QFileInfo(path("marker")).canonicalFilePath();
        int helpers = 0;
        for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            if (pid.toInt() <= 0
                || QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget().section(QLatin1Char('/'), -1)
                       != QLatin1String("wl-copy"))
                continue;
            ++helpers;
            QCOMPARE(QFileInfo(QStringLiteral("/proc/%1/cwd").arg(pid)).symLinkTarget(), QStringLiteral("/"));
            const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
            for (const QString &fd : fds.entryList(QDir::Files | QDir::System)) {
                const QString target = QFileInfo(fds.filePath(fd)).symLinkTarget();
                QVERIFY2(target != marker && !target.startsWith(folder), qPrintable(fd + QLatin1String(" ") + target));
                if (fd == QLatin1String("1") || fd == QLatin1String("2"))
                    QCOMPARE(target, QStringLiteral("/dev/null"));
            }
        }
        QVERIFY(helpers > 0);
        QCOMPARE(QProcess::execute(QStringLiteral("wl-copy"), {QStringLiteral("--clear")}), 0);
    }

    void theClipboardGoesThroughWlCopy()
    {
        const ProcessRun run = runGlimmora(dir.path(), {QStringLiteral("-c"), QStringLiteral("-g"),
                                                 QStringLiteral("64x48+3+4")});
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.status, 0);
        const QByteArray png = runTool(QStringLiteral("wl-paste"), {QStringLiteral("-t"), QStringLiteral("image/png")});
        QVERIFY(png.startsWith("\x89PNG"));
        QVERIFY(writeAllTo(path("pasted.png"), png));
        const QList<Output> list = outputs();
        QVERIFY(!list.isEmpty());
        QVERIFY(samePixels(decodeWithImageMagick(path("pasted.png")),
                           grimRect(QRect(list.front().rect.topLeft() + QPoint(3, 4), QSize(64, 48)))));
        // wl-copy serves it until the clipboard is someone else's.
        QCOMPARE(QProcess::execute(QStringLiteral("wl-copy"), {QStringLiteral("--clear")}), 0);

        // Without wl-copy, a clear word and nothing written.
        QProcessEnvironment without = QProcessEnvironment::systemEnvironment();
        without.insert(QStringLiteral("PATH"), dir.path());
        checkComplaint(runGlimmora(dir.path(), {QStringLiteral("-c"), QStringLiteral("x.png")}, without), 1,
                       QStringLiteral("wl-copy is not installed (package wl-clipboard)"));
    }
};

QTEST_MAIN(WaylandCliTest)
#include "cli_test.moc"
