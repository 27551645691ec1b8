// The program's command line in a real Wayland session (sway, GNOME Shell or KWin): outputs
// chosen by name and number out of the real portal's picture, against the desktop's own
// screenshot tool's picture; the window, the selection and the pointer said to be
// unavailable where the desktop offers no way to them; the clipboard through wl-copy,
// pasted by wl-paste after the program returned.
#include "output/TestPictures.h"
#include "support/Processes.h"
#include "support/RootPicture.h"
#include "wayland/SessionDesktop.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>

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

// The same pixels, but for a clock that may have turned in between (GNOME's top bar);
// origin is where a lies in the desktop's picture.
bool samePixelsAt(const QImage &a, const QImage &b, QPoint origin)
{
    return samePixels(withoutClock(a, origin), withoutClock(b, origin));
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

    void outputsAreTheirPartOfThePortalsPicture()
    {
        const QImage whole = referenceDesktop();
        QVERIFY(!whole.isNull());
        const QList<Output> list = sessionOutputs();
        QVERIFY(!list.isEmpty());
        // The picture shows the desktop at its sharpest output's scale.
        double scale = 1;
        QRect logical;
        for (const Output &o : list) {
            scale = std::max(scale, o.scale);
            logical |= o.rect;
        }
        // An output below the picture's scale is drawn enlarged, by the portal and by grim
        // each in its own way: only its place and size can be compared.
        const auto compare = [&](const QImage &shot, const QRect &in, bool exact) {
            return exact ? samePixelsAt(shot, whole.copy(in), in.topLeft()) : shot.size() == in.size();
        };
        bool allExact = true;
        for (const Output &o : list)
            allExact = allExact && o.scale == scale;
        QCOMPARE(runGlimmora(dir.path(), {QStringLiteral("-m"), QStringLiteral("all"), QStringLiteral("all.png")}).status, 0);
        const QImage allShot = decodeWithImageMagick(path("all.png"));
        QVERIFY(compare(allShot, whole.rect(), allExact));
        for (const QString &which : {QStringLiteral("name"), QStringLiteral("number")}) {
            for (qsizetype i = 0; i < list.size(); ++i) {
                const Output &o = list[i];
                const QRect in(qRound((o.rect.x() - logical.x()) * scale), qRound((o.rect.y() - logical.y()) * scale),
                               qRound(o.rect.width() * scale), qRound(o.rect.height() * scale));
                const QString choice = which == QLatin1String("name") ? o.name : QString::number(i);
                const ProcessRun run = runGlimmora(dir.path(), {QStringLiteral("-m"), choice, QStringLiteral("o.ppm")});
                QCOMPARE(run.err, QByteArray());
                const QImage shot = decodeWithImageMagick(path("o.ppm"));
                QCOMPARE(runGlimmora(dir.path(), {QStringLiteral("-m"), choice, QStringLiteral("-g"),
                                                  QStringLiteral("100x80+10+20"), QStringLiteral("g.png")}).status, 0);
                const QImage part = decodeWithImageMagick(path("g.png"));
                if (o.scale < scale) {
                    // A whole output comes at its own size; a rectangle of it is cut from
                    // the picture.
                    QCOMPARE(shot.size(), (QSizeF(o.rect.size()) * o.scale).toSize());
                    QVERIFY(samePixels(part, allShot.copy(in).copy(10, 20, 100, 80)));
                    continue;
                }
                QVERIFY2(compare(shot, in, true), qPrintable(choice));
                // The same part of the whole desktop's picture as -m all gives.
                QVERIFY(samePixelsAt(shot, allShot.copy(in), in.topLeft()));
                QVERIFY(samePixels(part, shot.copy(10, 20, 100, 80)));
            }
        }
        checkComplaint(runGlimmora(dir.path(), {QStringLiteral("-m"), QStringLiteral("nowhere"), QStringLiteral("x.png")}),
                       1, QStringLiteral("there is no monitor 'nowhere': there are 0 ("));
    }

    void windowSelectionAndPointerSayTheyAreNotAvailable_data()
    {
        QTest::addColumn<QString>("args");
        QTest::addColumn<QString>("message");
        // GNOME and KDE let the user choose in a dialog of theirs (tests/wayland/
        // desktop_dialogs_test); KDE's portal always pictures the pointer.
        const SessionDesktop desktop = sessionDesktop();
        if (desktop == SessionDesktop::Sway) {
            QTest::newRow("window") << "-w active x.png" << "-w/--window is not available on this desktop";
            QTest::newRow("window by id") << "-w 0x400001 x.png" << "-w/--window is not available on this desktop";
            QTest::newRow("select") << "-s x.png" << "-s/--select is not available on this desktop";
        }
        if (desktop == SessionDesktop::Kwin)
            QSKIP("KDE's portal offers a window of the user's choice and always pictures the pointer");
        QTest::newRow("pointer") << "-p x.png" << "the pointer cannot be included";
    }

    // Where the portal always pictures the pointer (KDE's), -p is taken: the picture is
    // the one Spectacle takes with the pointer.
    void thePointerIsTakenWhereThePortalAlwaysPicturesIt()
    {
        if (sessionDesktop() != SessionDesktop::Kwin)
            QSKIP("this desktop's portal does not picture the pointer");
        const ProcessRun run = runGlimmora(dir.path(), {QStringLiteral("-p"), QStringLiteral("p.png")});
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.status, 0);
        QVERIFY(samePixels(decodeWithImageMagick(path("p.png")), referenceDesktop()));
    }

    void windowSelectionAndPointerSayTheyAreNotAvailable()
    {
        QFETCH(QString, args);
        QFETCH(QString, message);
        checkComplaint(runGlimmora(dir.path(), args.split(QLatin1Char(' '))), 1, message);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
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
        // GNOME offers no clipboard to programs without a focused window, and a headless
        // shell has no keyboard to give one the focus: wl-copy cannot take it there.
        if (sessionDesktop() == SessionDesktop::Gnome) {
            checkComplaint(run, 1, QStringLiteral("wl-copy could not take the clipboard"));
            return;
        }
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.status, 0);
        const QByteArray png = runTool(QStringLiteral("wl-paste"), {QStringLiteral("-t"), QStringLiteral("image/png")});
        QVERIFY(png.startsWith("\x89PNG"));
        QVERIFY(writeAllTo(path("pasted.png"), png));
        QVERIFY(samePixels(decodeWithImageMagick(path("pasted.png")), referenceDesktop().copy(3, 4, 64, 48)));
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
