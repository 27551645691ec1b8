// The program's command line on the whole X desktop, as a process of its own on a private
// server: every monitor, one window, a selection dragged with real input, the pointer,
// and the clipboard read back by xclip after the program has returned. The monitors come
// from xrandr --listmonitors and the windows' pictures from ImageMagick's import.
#include "output/TestPictures.h"
#include "support/ClipboardManager.h"
#include "support/Complaint.h"
#include "support/FreshFolder.h"
#include "support/FrozenCopy.h"
#include "support/KnownDesktop.h"
#include "support/Processes.h"
#include "support/RootPicture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

namespace {

ProcessRun runGlimmora(const QString &dir, const QStringList &args)
{
    QProcess process;
    process.setWorkingDirectory(dir);
    process.setProcessEnvironment(x11Session());
    process.setStandardInputFile(QProcess::nullDevice());
    return runAlongside(process, QStringLiteral(GLIMMORA_BINARY), args, 60000);
}

struct ListedMonitor {
    int number;
    QString name;
    QRect rect;
};

// What xrandr --listmonitors says, in its order: " 0: +*right 1280/338x1024/270+1280+0  right"
// (the output's name last, where the monitor has one).
QList<ListedMonitor> listedMonitors()
{
    const QString text = QString::fromLocal8Bit(runTool(QStringLiteral("xrandr"), {QStringLiteral("--listmonitors")}));
    static const QRegularExpression line(
        QStringLiteral("^\\s*(\\d+): [+*]*(\\S+) (\\d+)/\\d+x(\\d+)/\\d+\\+(-?\\d+)\\+(-?\\d+)"),
        QRegularExpression::MultilineOption);
    QList<ListedMonitor> list;
    for (auto it = line.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        list.append({m.captured(1).toInt(), m.captured(2),
                     QRect(m.captured(5).toInt(), m.captured(6).toInt(), m.captured(3).toInt(), m.captured(4).toInt())});
    }
    return list;
}

// The pointer's picture as XFixes gives it, and its top-left corner on the root window.
QImage pointerImage(QPoint &topLeft)
{
    // A connection of its own: the cursor's image is given only to a client that has told
    // the server which XFixes it speaks.
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    free(xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 4, 0), nullptr));
    auto *cursor = xcb_xfixes_get_cursor_image_reply(c, xcb_xfixes_get_cursor_image(c), nullptr);
    if (!cursor) {
        xcb_disconnect(c);
        return {};
    }
    topLeft = QPoint(cursor->x - cursor->xhot, cursor->y - cursor->yhot);
    const QImage image = QImage(reinterpret_cast<const uchar *>(xcb_xfixes_get_cursor_image_cursor_image(cursor)),
                                cursor->width, cursor->height, QImage::Format_ARGB32_Premultiplied)
                             .copy();
    free(cursor);
    xcb_disconnect(c);
    return image;
}

// The processes of this program still running on our display: the clipboard's server.
QList<qint64> glimmoraProcessesHere()
{
    const QByteArray display = "DISPLAY=" + qgetenv("DISPLAY");
    QList<qint64> found;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        if (!numeric || QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid)) != QStringLiteral(GLIMMORA_BINARY))
            continue;
        QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
        if (environ.open(QIODevice::ReadOnly) && environ.readAll().split('\0').contains(display))
            found << pid;
    }
    return found;
}

// What xclip pastes from the clipboard as image/png.
QImage pasted(const QString &dir)
{
    const QByteArray png = runTool(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"),
                                                             QStringLiteral("clipboard"), QStringLiteral("-t"),
                                                             QStringLiteral("image/png")});
    const QString file = QDir(dir).filePath(QStringLiteral("pasted.png"));
    if (!png.startsWith("\x89PNG") || !writeAllTo(file, png))
        return {};
    return decodeWithImageMagick(file);
}

} // namespace

class CliDesktopTest : public QObject, KnownDesktop {
    Q_OBJECT

    QImage written(const char *name) const { return decodeWithImageMagick(path(name)); }

    // A window of ours showing a known picture, framed by the window manager if there is one.
    std::unique_ptr<QLabel> showWindow(QPoint at, QSize size)
    {
        auto window = std::make_unique<QLabel>();
        window->setPixmap(QPixmap::fromImage(makePattern(size, 31)));
        window->setFixedSize(size);
        window->move(at);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            return {};
        QTest::qWait(300); // the manager's frame settles
        return window;
    }

private slots:
    void initTestCase() { showKnownDesktop(); }

    void init()
    {
        emptyFolder(dir.path());
    }

    void everyMonitorIsItsPartOfTheRoot()
    {
        // With -m all, the whole root as ImageMagick reads it.
        QCOMPARE(runGlimmora(dir.path(), {QStringLiteral("-m"), QStringLiteral("all"), QStringLiteral("all.png")}).status, 0);
        QVERIFY(!runTool(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path("import.png")})
                     .isNull());
        QVERIFY(samePixels(written("all.png"), written("import.png")));
        QVERIFY(samePixels(written("all.png"), desktop));

        // By default the primary monitor, as much of it as lies on the root window.
        QCOMPARE(runGlimmora(dir.path(), {QStringLiteral("primary.png")}).status, 0);
        QVERIFY(samePixels(written("primary.png"), desktop.copy(primary)));

        const QList<ListedMonitor> monitors = listedMonitors();
        QVERIFY(!monitors.isEmpty());
        for (const ListedMonitor &monitor : monitors) {
            const QRect part = monitor.rect & desktop.rect();
            for (const QString &which : {QString::number(monitor.number), monitor.name}) {
                const ProcessRun run = runGlimmora(dir.path(), {QStringLiteral("-m"), which, QStringLiteral("m.png")});
                QCOMPARE(run.err, QByteArray());
                QVERIFY2(samePixels(written("m.png"), desktop.copy(part)), qPrintable(which));
            }
            // -g counts from the monitor's corner.
            const ProcessRun run = runGlimmora(dir.path(), {QStringLiteral("-m"), monitor.name, QStringLiteral("-g"),
                                                     QStringLiteral("30x20+7+9"), QStringLiteral("g.png")});
            QCOMPARE(run.status, 0);
            QVERIFY(samePixels(written("g.png"), desktop.copy(QRect(part.topLeft() + QPoint(7, 9), QSize(30, 20)))));
            checkComplaint(runGlimmora(dir.path(), {QStringLiteral("-m"), monitor.name, QStringLiteral("-g"),
                                                    QStringLiteral("10x10+%1+0").arg(part.width() - 9),
                                                    QStringLiteral("g.png")}),
                           1, QStringLiteral("is not inside monitor '%1' (%2x%3)").arg(monitor.name).arg(part.width()).arg(part.height()));
        }
        // A number past the list, also one past any integer, is no monitor there: status 1.
        for (const QString &number : {QString::number(monitors.size()), QStringLiteral("2147483648"),
                                      QStringLiteral("99999999999")})
            checkComplaint(runGlimmora(dir.path(), {QStringLiteral("-m"), number, QStringLiteral("x.png")}), 1,
                           QStringLiteral("there is no monitor %1: there are 0 (%2)").arg(number, monitors[0].name));
        checkComplaint(runGlimmora(dir.path(), {QStringLiteral("-m"), QStringLiteral("nowhere"), QStringLiteral("x.png")}),
                       1, QStringLiteral("there is no monitor 'nowhere'"));
        QVERIFY(!QFile::exists(path("x.png")));
    }

    void aWindowIsItsPixelsOnTheScreen()
    {
        const auto window = showWindow(QPoint(100, 120), QSize(200, 150));
        QVERIFY(window);
        const QString id = QStringLiteral("0x%1").arg(window->winId(), 0, 16);
        // The frame the manager gave it, read from the screen.
        QVERIFY(!runTool(QStringLiteral("import"), {QStringLiteral("-screen"), QStringLiteral("-frame"),
                                                    QStringLiteral("-window"), id, path("import.png")})
                     .isNull());
        for (const QString &which : {id, QString::number(window->winId())}) {
            const ProcessRun run = runGlimmora(dir.path(), {QStringLiteral("-w"), which, QStringLiteral("w.png")});
            QCOMPARE(run.err, QByteArray());
            QCOMPARE(run.status, 0);
            QVERIFY(samePixels(written("w.png"), written("import.png")));
        }
        const bool framed = written("w.png").size() != window->size();
        QCOMPARE(framed, qEnvironmentVariableIsSet("GLIMMORA_TEST_WM"));

        if (framed) {
            // The window the manager calls active.
            window->activateWindow();
            QTest::qWait(300);
            QCOMPARE(runGlimmora(dir.path(), {QStringLiteral("--window=active"), QStringLiteral("a.png")}).status, 0);
            QVERIFY(samePixels(written("a.png"), written("import.png")));
        } else {
            checkComplaint(runGlimmora(dir.path(), {QStringLiteral("-w"), QStringLiteral("active"), QStringLiteral("a.png")}),
                           1, QStringLiteral("no window is active"));
        }

        // Partly off the screen: only what shows.
        const QSize root = desktop.size();
        window->move(root.width() - 80, root.height() - 60);
        QTest::qWait(300);
        QCOMPARE(runGlimmora(dir.path(), {QStringLiteral("-w"), id, QStringLiteral("w.png")}).status, 0);
        QCOMPARE(runGlimmora(dir.path(), {QStringLiteral("-m"), QStringLiteral("all"), QStringLiteral("all.png")}).status, 0);
        const QImage part = written("w.png");
        QVERIFY(part.width() <= 80 && part.height() <= 60 && !part.isNull());
        QVERIFY(samePixels(part, written("all.png").copy(QRect(QPoint(root.width() - part.width(),
                                                                    root.height() - part.height()), part.size()))));

        window->hide();
        QTest::qWait(300);
        checkComplaint(runGlimmora(dir.path(), {QStringLiteral("-w"), id, QStringLiteral("h.png")}), 1,
                       QStringLiteral("window %1 is not shown on the screen").arg(id));
        checkComplaint(runGlimmora(dir.path(), {QStringLiteral("-w"), QStringLiteral("0x7ffffff"), QStringLiteral("h.png")}),
                       1, QStringLiteral("there is no window 0x7ffffff"));
        QVERIFY(!QFile::exists(path("h.png")));
    }

    // --no-frame: the window's own area, without the manager's frame, as import -window
    // reads it (without -frame); by id, decimal or hex, and as the active window.
    void aWindowWithoutItsFrame_data()
    {
        QTest::addColumn<QString>("which"); // "hex", "decimal" or "active"
        QTest::addColumn<bool>("joined");   // --no-frame before -w, or after it
        QTest::newRow("by hex id") << "hex" << false;
        QTest::newRow("by decimal id, the option first") << "decimal" << true;
        QTest::newRow("the active window") << "active" << false;
    }

    void aWindowWithoutItsFrame()
    {
        QFETCH(QString, which);
        QFETCH(bool, joined);
        const auto window = showWindow(QPoint(140, 110), QSize(180, 130));
        QVERIFY(window);
        const QString id = QStringLiteral("0x%1").arg(window->winId(), 0, 16);
        if (which == QLatin1String("active")) {
            if (!qEnvironmentVariableIsSet("GLIMMORA_TEST_WM"))
                QSKIP("no window is active without a window manager");
            window->activateWindow();
            QTest::qWait(300);
        }
        QVERIFY(!runTool(QStringLiteral("import"), {QStringLiteral("-screen"), QStringLiteral("-window"), id,
                                                    path("client.png")})
                     .isNull());
        const QImage client = written("client.png");
        QCOMPARE(client.size(), window->size());
        const QString value = which == QLatin1String("hex")       ? id
                              : which == QLatin1String("decimal") ? QString::number(window->winId())
                                                                  : which;
        const QStringList args = joined ? QStringList{QStringLiteral("--no-frame"), QStringLiteral("-w"), value,
                                                      QStringLiteral("n.png")}
                                        : QStringList{QStringLiteral("-w"), value, QStringLiteral("--no-frame"),
                                                      QStringLiteral("n.png")};
        const ProcessRun run = runGlimmora(dir.path(), args);
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.status, 0);
        QVERIFY(samePixels(written("n.png"), client));
        // And with the frame where the manager draws one.
        QCOMPARE(runGlimmora(dir.path(), {QStringLiteral("-w"), value, QStringLiteral("f.png")}).status, 0);
        QCOMPARE(written("f.png").size() != client.size(), qEnvironmentVariableIsSet("GLIMMORA_TEST_WM"));
    }

    void selectTakesThePixelsUnderTheDragFromTheFrozenCopy_data()
    {
        QTest::addColumn<QString>("monitor");
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        // Points relative to the monitor; the band may go in any direction.
        QTest::newRow("down and right") << "primary" << QPoint(40, 30) << QPoint(240, 130);
        QTest::newRow("up and left") << "primary" << QPoint(300, 200) << QPoint(150, 50);
        QTest::newRow("on monitor 0") << "0" << QPoint(10, 300) << QPoint(90, 260);
        // Across the middle of the desktop: over both monitors where there are two.
        QTest::newRow("on all of them") << "all" << QPoint(desktop.width() / 2 - 100, 100)
                                        << QPoint(desktop.width() / 2 + 100, 300);
    }

    void selectTakesThePixelsUnderTheDragFromTheFrozenCopy()
    {
        QFETCH(QString, monitor);
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        const QRect area = monitor == QLatin1String("0")     ? listedMonitors().value(0).rect & desktop.rect()
                           : monitor == QLatin1String("all") ? desktop.rect()
                                                             : primary;
        QProcess process;
        process.setWorkingDirectory(dir.path());
        process.setProcessEnvironment(x11Session());
        process.start(QStringLiteral(GLIMMORA_BINARY), {QStringLiteral("-s"), QStringLiteral("-m"), monitor,
                                                        QStringLiteral("sel.png")});
        waitForTheFrozenCopy();
        if (QTest::currentTestFailed())
            return;
        // What changes now is not in the frozen copy.
        setRootPicture(makePattern(desktop.size(), 6));
        const QPoint a = area.topLeft() + from;
        const QPoint b = area.topLeft() + to;
        xdotool({QStringLiteral("mousemove"), QString::number(a.x()), QString::number(a.y()), QStringLiteral("mousedown"),
                 QStringLiteral("1"), QStringLiteral("mousemove"), QString::number((a.x() + b.x()) / 2),
                 QString::number((a.y() + b.y()) / 2), QStringLiteral("mousemove"), QString::number(b.x()),
                 QString::number(b.y()), QStringLiteral("mouseup"), QStringLiteral("1")});
        QVERIFY(process.waitForFinished(30000));
        setRootPicture(desktop);
        xdotool({QStringLiteral("mousemove"), QStringLiteral("3"), QStringLiteral("3")});
        QCOMPARE(process.readAllStandardError(), QByteArray());
        QCOMPARE(process.exitCode(), 0);
        // From the press to the release point, the release point's row and column not in it.
        const QRect band(QPoint(qMin(a.x(), b.x()), qMin(a.y(), b.y())), QSize(qAbs(b.x() - a.x()), qAbs(b.y() - a.y())));
        QVERIFY(samePixels(written("sel.png"), desktop.copy(band)));
    }

    void selectIsCancelledByEscOrARightClick_data()
    {
        QTest::addColumn<QStringList>("input");
        QTest::newRow("Esc") << QStringList{QStringLiteral("key"), QStringLiteral("Escape")};
        QTest::newRow("Esc during a drag") << QStringList{QStringLiteral("mousemove"), QStringLiteral("50"),
                                                          QStringLiteral("50"), QStringLiteral("mousedown"),
                                                          QStringLiteral("1"), QStringLiteral("mousemove"),
                                                          QStringLiteral("90"), QStringLiteral("90"),
                                                          QStringLiteral("key"), QStringLiteral("Escape")};
        QTest::newRow("right click") << QStringList{QStringLiteral("mousemove"), QStringLiteral("60"),
                                                    QStringLiteral("60"), QStringLiteral("click"), QStringLiteral("3")};
        QTest::newRow("right click during a drag")
            << QStringList{QStringLiteral("mousemove"), QStringLiteral("50"), QStringLiteral("50"),
                           QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("mousemove"),
                           QStringLiteral("90"), QStringLiteral("90"), QStringLiteral("click"), QStringLiteral("3")};
    }

    void selectIsCancelledByEscOrARightClick()
    {
        QFETCH(QStringList, input);
        QVERIFY(writeAllTo(path("sel.png"), "the earlier file"));
        QProcess process;
        process.setWorkingDirectory(dir.path());
        process.setProcessEnvironment(x11Session());
        process.start(QStringLiteral(GLIMMORA_BINARY), {QStringLiteral("--select"), QStringLiteral("sel.png")});
        waitForTheFrozenCopy();
        if (QTest::currentTestFailed())
            return;
        // Pointer positions in the input are relative to the primary monitor.
        xdotool(inputFrom(primary.topLeft(), input.join(QLatin1Char(' '))));
        QVERIFY(process.waitForFinished(30000));
        xdotool({QStringLiteral("mouseup"), QStringLiteral("1"), QStringLiteral("mousemove"), QStringLiteral("3"),
                 QStringLiteral("3")});
        ProcessRun run{process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
        checkComplaint(run, 1, QStringLiteral("the selection was cancelled; nothing was written"));
        QCOMPARE(readAll(path("sel.png")), QByteArray("the earlier file"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("sel.png")});
    }

    void thePointerChangesExactlyThePixelsUnderIt()
    {
        QCOMPARE(QProcess::execute(QStringLiteral("xsetroot"), {QStringLiteral("-cursor_name"), QStringLiteral("crosshair")}), 0);
        const QPoint at = primary.topLeft() + QPoint(200, 150);
        xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
        QTest::qWait(100);
        QPoint corner;
        const QImage cursor = pointerImage(corner);
        QVERIFY(!cursor.isNull());
        QVERIFY(QRect(corner, cursor.size()).contains(at));

        for (const QStringList &extra : {QStringList{}, QStringList{QStringLiteral("-g"), QStringLiteral("300x200+100+100")}}) {
            const QRect area = extra.isEmpty() ? primary : QRect(primary.topLeft() + QPoint(100, 100), QSize(300, 200));
            QCOMPARE(runGlimmora(dir.path(), extra + QStringList{QStringLiteral("-p"), QStringLiteral("p.png")}).status, 0);
            const QImage shot = written("p.png");
            const QImage before = desktop.copy(area);
            QCOMPARE(shot.size(), before.size());
            // Outside the pointer's picture nothing changes; inside, the pointer is laid
            // over the screen by its alpha (rounding may differ by one).
            const QRect under(corner - area.topLeft(), cursor.size());
            int changed = 0;
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x) {
                    const QRgb got = shot.pixel(x, y);
                    const QRgb was = before.pixel(x, y);
                    if (!under.contains(x, y)) {
                        QCOMPARE(got & 0xFFFFFF, was & 0xFFFFFF);
                        continue;
                    }
                    const QRgb c = cursor.pixel(QPoint(x, y) - under.topLeft());
                    const int a = qAlpha(c);
                    const auto over = [&](int src, int dst) { return src + dst * (255 - a) / 255; };
                    const int want[] = {over(qRed(c), qRed(was)), over(qGreen(c), qGreen(was)), over(qBlue(c), qBlue(was))};
                    const int have[] = {qRed(got), qGreen(got), qBlue(got)};
                    for (int k = 0; k < 3; ++k)
                        QVERIFY2(qAbs(want[k] - have[k]) <= (a == 0 || a == 255 ? 0 : 1),
                                 qPrintable(QStringLiteral("at %1,%2 alpha %3").arg(x).arg(y).arg(a)));
                    changed += (got & 0xFFFFFF) != (was & 0xFFFFFF);
                }
            QVERIFY(changed > 10);
        }
        // Without -p, no pointer.
        QCOMPARE(runGlimmora(dir.path(), {QStringLiteral("n.png")}).status, 0);
        QVERIFY(samePixels(written("n.png"), desktop.copy(primary)));
        xdotool({QStringLiteral("mousemove"), QStringLiteral("3"), QStringLiteral("3")});
    }

    void theClipboardIsServedAfterTheProgramReturns()
    {
        // The whole noise screen makes a PNG of megabytes: it goes over in parts.
        const ProcessRun run = runGlimmora(dir.path(), {QStringLiteral("-c")});
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.status, 0);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(glimmoraProcessesHere().size(), 1);
        QVERIFY(samePixels(pasted(dir.path()), desktop.copy(primary)));
        // Pasted again, and again the same.
        QVERIFY(samePixels(pasted(dir.path()), desktop.copy(primary)));

        // A file as well: the clipboard keeps PNG's every pixel, whatever the file's format.
        QCOMPARE(runGlimmora(dir.path(), {QStringLiteral("-c"), QStringLiteral("-g"), QStringLiteral("64x48+5+6"),
                                          QStringLiteral("part.jpg")}).status, 0);
        QVERIFY(readAll(path("part.jpg")).startsWith("\xff\xd8"));
        QVERIFY(samePixels(pasted(dir.path()), desktop.copy(primary).copy(5, 6, 64, 48)));
        // The first server has seen the second take the clipboard and is gone.
        QTRY_COMPARE_WITH_TIMEOUT(glimmoraProcessesHere().size(), 1, 5000);

        // Another program takes the clipboard: the server ends.
        QProcess xclip;
        xclip.start(QStringLiteral("xclip"), {QStringLiteral("-i"), QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                              QStringLiteral("-loops"), QStringLiteral("1")});
        xclip.write("text of another program");
        xclip.closeWriteChannel();
        QTRY_COMPARE_WITH_TIMEOUT(glimmoraProcessesHere().size(), 0, 5000);
        xclip.kill();
        xclip.waitForFinished();
    }

    // A manager that takes the clipboard over at once ends the server by taking it; one
    // that only keeps a copy (and takes over once the owner is gone) ends it by saying
    // it has the copy. Either way the copy is pasted afterwards.
    void aClipboardManagerKeepsTheCapture_data()
    {
        QTest::addColumn<int>("takeOver");
        QTest::newRow("takes the clipboard at once") << int(ClipboardManager::TakeOver::AtOnce);
        QTest::newRow("takes it once the owner leaves") << int(ClipboardManager::TakeOver::WhenTheOwnerLeaves);
    }

    void aClipboardManagerKeepsTheCapture()
    {
        QFETCH(int, takeOver);
        ClipboardManager manager{ClipboardManager::TakeOver(takeOver)};
        QVERIFY(manager.isRunning());
        const ProcessRun run = runGlimmora(dir.path(), {QStringLiteral("-c"), QStringLiteral("-g"),
                                                 QStringLiteral("32x24+1+2")});
        QCOMPARE(run.status, 0);
        QTRY_VERIFY_WITH_TIMEOUT(manager.handOffs() == 1, 10000);
        QVERIFY(writeAllTo(path("kept.png"), manager.saved(QStringLiteral("image/png"))));
        QVERIFY(samePixels(written("kept.png"), desktop.copy(primary).copy(1, 2, 32, 24)));
        // Once the manager has its copy, the program has nothing left to serve.
        QTRY_COMPARE_WITH_TIMEOUT(glimmoraProcessesHere().size(), 0, 5000);
        // Pasted from the manager, which answers on this test's own event loop.
        QTest::qWait(100);
        const ProcessRun paste = runAlongside(QStringLiteral("xclip"),
                                              {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                               QStringLiteral("-t"), QStringLiteral("image/png")});
        QCOMPARE(paste.status, 0);
        QVERIFY(writeAllTo(path("pasted.png"), paste.out));
        QVERIFY(samePixels(written("pasted.png"), desktop.copy(primary).copy(1, 2, 32, 24)));
    }
};

QTEST_MAIN(CliDesktopTest)
#include "cli_desktop_test.moc"
