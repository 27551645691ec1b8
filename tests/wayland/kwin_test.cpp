// KWin's own screenshot interface on a real KWin (tests/with-kwin): with the program's
// desktop file in the session's applications folder, the screens, the whole workspace
// and the active window come from org.kde.KWin.ScreenShot2, the same pixels as
// Spectacle's (which takes them there too), the pointer only with -p; without the file,
// or where KWin does not see it, the desktop portal as before; --version says which. An
// X window by its id comes from there too, in a session that runs XWayland
// (tests/with-kwin --xwayland).
#include "output/TestPictures.h"
#include "support/Processes.h"
#include "support/RootPicture.h"
#include "wayland/FlatWindow.h"
#include "wayland/KwinInput.h"
#include "wayland/SessionDesktop.h"
#include "wayland/SessionRuns.h"

#include "core/PixelsImage.h"
#include "platform/ScreenFactory.h"
#include "platform/desktop/WindowScreen.h"
#include "platform/kwin/KwinScreenshot.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPalette>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <xcb/xcb.h>

namespace {

const QByteArray portalRoute = "\nscreen: the desktop portal's Screenshot interface\n";
const QByteArray kwinRoute = "\nscreen: org.kde.KWin.ScreenShot2 (KWin's own pictures, allowed by ";

QString program() { return QFileInfo(QStringLiteral(GLIMMORA_BINARY)).canonicalFilePath(); }

// The desktop file KWin reads for the program, in the session's own applications folder.
QString desktopFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation)
           + QStringLiteral("/org.glimmora.Glimmora.desktop");
}

bool writeDesktopFile(const QString &path, const QString &exec, const QString &grants)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    const QByteArray text = QStringLiteral("[Desktop Entry]\nType=Application\nName=Glimmora\nExec=%1\n%2\n")
                                .arg(exec, grants)
                                .toUtf8();
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

QByteArray versionText(const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    return runGlimmora(QDir::tempPath(), {QStringLiteral("--version")}, environment).out;
}

// Spectacle's picture, without a dialog: of the whole workspace (-f) or the active window
// (-a, with its frame unless frame is unset), with the pointer where pointer is set.
QImage spectacle(const QString &mode, bool pointer, bool frame = true)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("spectacle.png"));
    QStringList args{QStringLiteral("-b"), QStringLiteral("-n"), mode, QStringLiteral("-o"), file};
    if (pointer)
        args << QStringLiteral("-p");
    if (!frame)
        args << QStringLiteral("-e");
    if (!screenshotToolWrote(QStringLiteral("spectacle"), args))
        return {};
    return decodeRgbaWithImageMagick(file, QImage(file).width(), QImage(file).height());
}

QImage opaque(const QImage &picture) { return picture.convertToFormat(QImage::Format_RGB32); }

// The same pixels but for rounding: the same size and alpha, each colour channel within
// one level once premultiplied by alpha. Spectacle's pictures come from the same KWin, but
// where they blend (the pointer's edge, a window's shadow) they come out through its own
// conversions, a level apart now and then.
bool sameButForRounding(const QImage &a, const QImage &b)
{
    if (a.isNull() || a.size() != b.size())
        return false;
    const QImage pa = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage pb = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < pa.height(); ++y)
        for (int x = 0; x < pa.width(); ++x) {
            const QRgb u = pa.pixel(x, y);
            const QRgb v = pb.pixel(x, y);
            if (qAlpha(u) != qAlpha(v) || std::abs(qRed(u) - qRed(v)) > 1 || std::abs(qGreen(u) - qGreen(v)) > 1
                || std::abs(qBlue(u) - qBlue(v)) > 1) {
                qWarning("pixel %d, %d: #%08x and #%08x", x, y, a.pixel(x, y), b.pixel(x, y));
                return false;
            }
        }
    return true;
}

// The first pixel of picture that is not colour, as text; nothing when all are.
QString otherPixel(const QImage &picture, QRgb colour)
{
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) != colour)
                return QStringLiteral("pixel %1, %2 is #%3").arg(x).arg(y).arg(picture.pixel(x, y), 8, 16, QLatin1Char('0'));
    return {};
}

// A plain window on XWayland's X server, of one colour that the server itself fills it
// with, under a title of its own, where the window manager is told to put it (at the
// user's wish, which KWin keeps); gone with the object.
class XWindow {
public:
    XWindow(const QByteArray &display, const QByteArray &title, QRgb colour, const QRect &place)
        : m_c(xcb_connect(display.constData(), nullptr))
    {
        if (xcb_connection_has_error(m_c))
            return;
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data;
        m_window = xcb_generate_id(m_c);
        const uint32_t background = colour & 0xffffff;
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, m_window, screen->root, int16_t(place.x()), int16_t(place.y()),
                          uint16_t(place.width()), uint16_t(place.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, XCB_CW_BACK_PIXEL, &background);
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, m_window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            uint32_t(title.size()), title.constData());
        // WM_NORMAL_HINTS: the place and size as the user's (USPosition, USSize).
        uint32_t hints[18] = {};
        hints[0] = 1 | 2;
        hints[1] = uint32_t(place.x());
        hints[2] = uint32_t(place.y());
        hints[3] = uint32_t(place.width());
        hints[4] = uint32_t(place.height());
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, m_window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32,
                            18, hints);
        xcb_map_window(m_c, m_window);
        xcb_flush(m_c);
    }
    ~XWindow() { xcb_disconnect(m_c); }
    XWindow(const XWindow &) = delete;
    XWindow &operator=(const XWindow &) = delete;

    [[nodiscard]] bool isOpen() const { return m_window != 0 && xcb_connection_has_error(m_c) == 0; }
    [[nodiscard]] quint32 id() const { return m_window; }

    // A window of another colour inside it, at place in it; its id.
    quint32 addInside(QRgb colour, const QRect &place)
    {
        const xcb_window_t inside = xcb_generate_id(m_c);
        const uint32_t background = colour & 0xffffff;
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, inside, m_window, int16_t(place.x()), int16_t(place.y()),
                          uint16_t(place.width()), uint16_t(place.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL, &background);
        xcb_map_window(m_c, inside);
        xcb_flush(m_c);
        return inside;
    }

private:
    xcb_connection_t *m_c;
    quint32 m_window = 0;
};

// What an X tool prints on XWayland's display, trimmed; nothing when it fails.
std::optional<QString> xTool(const QString &program, const QStringList &args)
{
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), qEnvironmentVariable("GLIMMORA_TEST_XWAYLAND"));
    tool.setProcessEnvironment(environment);
    tool.setStandardInputFile(QProcess::nullDevice());
    tool.start(program, args);
    if (!tool.waitForFinished(30000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
        qWarning("%s failed: %s", qPrintable(program), tool.readAllStandardError().constData());
        return std::nullopt;
    }
    return QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed();
}

// Makes the window the active one, as a pager asks the window manager to, and waits
// until the window manager says it is.
bool activate(quint32 window)
{
    if (!xTool(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QString::number(window)}))
        return false;
    for (int tries = 0; tries < 100; ++tries) {
        if (xTool(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}) == QString::number(window))
            return true;
        QTest::qWait(100);
    }
    return false;
}

} // namespace

class KwinTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }

    // The desktop file for this test's own program.
    static QString ownDesktopFile()
    {
        return QFileInfo(desktopFile()).path() + QStringLiteral("/glimmora-kwin-test.desktop");
    }

    // Writes the program's desktop file and waits until KWin has read it: it reads the
    // applications folders again a moment after they change.
    static bool grant()
    {
        if (!writeDesktopFile(desktopFile(), program(),
                              QStringLiteral("X-KDE-DBUS-Restricted-Interfaces=org.kde.KWin.ScreenShot2")))
            return false;
        for (int tries = 0; tries < 100; ++tries) {
            if (versionText().contains(kwinRoute))
                return true;
            QTest::qWait(200);
        }
        return false;
    }

    // The picture the program writes to name with args, read back by ImageMagick with its
    // alpha; a null picture when the run fails.
    QImage shot(const QStringList &args, const char *name,
                const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
    {
        const ProcessRun run = runGlimmora(dir.path(), args + QStringList{QString::fromLatin1(name)}, environment);
        if (run.status != 0 || !run.err.isEmpty()) {
            qWarning("glimmora %s: status %d: %s", qPrintable(args.join(QLatin1Char(' '))), run.status,
                     run.err.constData());
            return {};
        }
        return decodeRgbaWithImageMagick(path(name), QImage(path(name)).width(), QImage(path(name)).height());
    }

private slots:
    void initTestCase()
    {
        if (sessionDesktop() != SessionDesktop::Kwin)
            QSKIP("KWin's own interface is there only on KWin (tests/with-kwin)");
        QVERIFY(dir.isValid());
    }

    void cleanup()
    {
        QFile::remove(desktopFile());
        QFile::remove(ownDesktopFile());
    }

    // Only a desktop file that names the program by its path and asks for the interface
    // leads there; KWin itself reads them so.
    void theRouteFollowsTheDesktopFile_data()
    {
        QTest::addColumn<QString>("exec");
        QTest::addColumn<QString>("grants");
        QTest::addColumn<bool>("kwin");
        const QString asked = QStringLiteral("X-KDE-DBUS-Restricted-Interfaces=org.kde.KWin.ScreenShot2");
        QTest::newRow("no desktop file") << QString() << QString() << false;
        QTest::newRow("the program by its bare name") << QStringLiteral("glimmora") << asked << false;
        QTest::newRow("another program") << QStringLiteral("/usr/bin/spectacle") << asked << false;
        QTest::newRow("another interface")
            << program() << QStringLiteral("X-KDE-DBUS-Restricted-Interfaces=org.kde.kwin.Screenshot") << false;
        QTest::newRow("the program and the interface") << program() << asked << true;
    }

    void theRouteFollowsTheDesktopFile()
    {
        QFETCH(QString, exec);
        QFETCH(QString, grants);
        QFETCH(bool, kwin);
        if (!exec.isEmpty())
            QVERIFY(writeDesktopFile(desktopFile(), exec, grants));
        // The bare name is found along PATH by a shell, never by KWin.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PATH"), QFileInfo(program()).path() + QLatin1Char(':')
                                                       + environment.value(QStringLiteral("PATH")));
        if (!kwin) {
            QCOMPARE(versionText(environment).right(portalRoute.size() - 1), portalRoute.mid(1));
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(versionText(environment).contains(kwinRoute + desktopFile().toUtf8() + ")\n"), 20000);
    }

    // A desktop file that KWin does not see (in a folder only the program is told of):
    // KWin refuses, --version says so, and the portal takes the pictures, also with -p,
    // which KDE's portal always pictures.
    void aRefusalFallsBackOnThePortal()
    {
        QTemporaryDir folders;
        QVERIFY(writeDesktopFile(folders.filePath(QStringLiteral("applications/glimmora.desktop")), program(),
                                 QStringLiteral("X-KDE-DBUS-Restricted-Interfaces=org.kde.KWin.ScreenShot2")));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_DIRS"),
                           folders.path() + QLatin1Char(':')
                               + environment.value(QStringLiteral("XDG_DATA_DIRS"), QStringLiteral("/usr/local/share:/usr/share")));
        // KWin may still grant what an earlier test's file asked for, for a moment.
        const QByteArray refused = "\nscreen: the desktop portal's Screenshot interface (KWin refuses its own to this "
                                   "program, which "
                                   + folders.filePath(QStringLiteral("applications/glimmora.desktop")).toUtf8()
                                   + " allows: The process is not authorized to take a screenshot)\n";
        QTRY_VERIFY_WITH_TIMEOUT(versionText(environment).contains(refused), 20000);
        const ProcessRun run = runGlimmora(dir.path(), {QStringLiteral("-p"), QStringLiteral("p.png")}, environment);
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.status, 0);
        QVERIFY(samePixels(decodeWithImageMagick(path("p.png")), opaque(spectacle(QStringLiteral("-f"), true))));
    }

    // The workspace, the screen by default, by number and by name, and a rectangle of it:
    // Spectacle's pixels, without the pointer; with -p, Spectacle's with the pointer.
    void screensAreSpectaclesPictures()
    {
        QVERIFY(grant());
        const QImage plain = spectacle(QStringLiteral("-f"), false);
        const QImage withPointer = spectacle(QStringLiteral("-f"), true);
        QVERIFY(!plain.isNull() && !withPointer.isNull());
        // The pointer is on the screen, so the two differ.
        QVERIFY(!samePixels(opaque(plain), opaque(withPointer)));
        const QString name = QGuiApplication::primaryScreen()->name();
        for (const QStringList &args : {QStringList{QStringLiteral("-m"), QStringLiteral("all")}, QStringList{},
                                        QStringList{QStringLiteral("-m"), QStringLiteral("0")},
                                        QStringList{QStringLiteral("-m"), name}}) {
            const QImage picture = shot(args, "m.png");
            QVERIFY2(samePixels(picture, plain), qPrintable(args.join(QLatin1Char(' '))));
            QVERIFY2(sameButForRounding(shot(args + QStringList{QStringLiteral("-p")}, "p.png"), withPointer),
                     qPrintable(args.join(QLatin1Char(' '))));
        }
        QVERIFY(samePixels(shot({QStringLiteral("-g"), QStringLiteral("100x80+10+20")}, "g.ppm"),
                           opaque(plain).copy(10, 20, 100, 80).convertToFormat(QImage::Format_ARGB32)));
        const ProcessRun run = runGlimmora(dir.path(), {QStringLiteral("-m"), QStringLiteral("nowhere"), QStringLiteral("x.png")});
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.startsWith("glimmora: there is no monitor 'nowhere'"), run.err.constData());
    }

    // A real window, active: its pixels as KWin draws it, with the frame KWin's decoration
    // draws around it (Spectacle's picture of it), or its own area alone with --no-frame.
    void theActiveWindowIsKwinsPictureOfIt()
    {
        QVERIFY(grant());
        const auto window = flatWindow(QStringLiteral("glimmora-test-window"), QColor(200, 40, 90));
        QVERIFY(QTest::qWaitForWindowExposed(window.get(), 10000));
        const QSize own = window->size() * window->devicePixelRatio();
        // Until KWin shows it drawn.
        QImage framed;
        QTRY_VERIFY_WITH_TIMEOUT(
            !(framed = shot({QStringLiteral("-w"), QStringLiteral("active")}, "w.png")).isNull()
                && framed.pixel(framed.width() / 2, framed.height() / 2) == qRgb(200, 40, 90),
            10000);
        QVERIFY(sameButForRounding(framed, spectacle(QStringLiteral("-a"), false)));
        // The frame adds a title bar at least.
        QVERIFY2(framed.width() >= own.width() && framed.height() > own.height(),
                 qPrintable(QStringLiteral("%1x%2").arg(framed.width()).arg(framed.height())));
        const QImage bare = shot({QStringLiteral("-w"), QStringLiteral("active"), QStringLiteral("--no-frame")}, "n.png");
        QCOMPARE(bare.size(), own);
        for (int y = 0; y < bare.height(); ++y)
            for (int x = 0; x < bare.width(); ++x)
                if (bare.pixel(x, y) != qRgb(200, 40, 90))
                    QFAIL(qPrintable(QStringLiteral("pixel %1, %2 of the window's own area is #%3")
                                         .arg(x).arg(y).arg(bare.pixel(x, y), 8, 16, QLatin1Char('0'))));
        const ProcessRun run = runGlimmora(dir.path(), {QStringLiteral("-w"), QStringLiteral("999999"), QStringLiteral("x.png")});
        QCOMPARE(run.status, 1);
        QCOMPARE(run.err, QByteArray("glimmora: there is no window 0xf423f\n"));
    }

    // An X window of XWayland's by its id, as xdotool tells it (decimal) or xwininfo
    // (hexadecimal): KWin's picture of that window, the same as Spectacle's of it while it
    // is active, with its frame or (--no-frame) its own area alone; and still that window,
    // not the screen where it stands, once another window covers it and is active.
    void anXWindowByItsIdIsKwinsPictureOfIt_data()
    {
        QTest::addColumn<bool>("hexadecimal");
        QTest::addColumn<bool>("frame");
        QTest::newRow("decimal, with the frame") << false << true;
        QTest::newRow("decimal, --no-frame") << false << false;
        QTest::newRow("hexadecimal, with the frame") << true << true;
        QTest::newRow("hexadecimal, --no-frame") << true << false;
    }

    void anXWindowByItsIdIsKwinsPictureOfIt()
    {
        QFETCH(bool, hexadecimal);
        QFETCH(bool, frame);
        const QByteArray display = qgetenv("GLIMMORA_TEST_XWAYLAND");
        QVERIFY2(!display.isEmpty(), "the session runs no XWayland (tests/with-kwin --xwayland)");
        QVERIFY(grant());
        const QRect place(200, 150, 320, 180);
        const QRgb colour = qRgb(40, 140, 60);
        XWindow window(display, "glimmora-test-x-window", colour, place);
        QVERIFY(window.isOpen());
        // Its id as the X tools tell it.
        QString id;
        if (hexadecimal) {
            const QString info = xTool(QStringLiteral("xwininfo"), {QStringLiteral("-name"), QStringLiteral("glimmora-test-x-window")})
                                     .value_or(QString());
            id = QRegularExpression(QStringLiteral("Window id: (0x[0-9a-f]+) ")).match(info).captured(1);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(!(id = xTool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--name"),
                                                                                QStringLiteral("^glimmora-test-x-window$")})
                                                .value_or(QString()))
                                          .isEmpty(),
                                     10000);
        }
        QCOMPARE(id.toUInt(nullptr, 0), window.id());
        QVERIFY(activate(window.id()));
        QStringList args{QStringLiteral("-w"), id};
        if (!frame)
            args << QStringLiteral("--no-frame");
        // Until KWin shows it drawn.
        QImage picture;
        QTRY_VERIFY_WITH_TIMEOUT(!(picture = shot(args, "w.png")).isNull()
                                     && picture.pixel(picture.width() / 2, picture.height() / 2) == colour,
                                 10000);
        // Spectacle's own area of it is the same pixels, its frame the same but where the
        // shadow blends.
        const QImage reference = spectacle(QStringLiteral("-a"), false, frame);
        QVERIFY(frame ? sameButForRounding(picture, reference) : samePixels(picture, reference));
        if (frame)
            QVERIFY2(picture.width() >= place.width() && picture.height() > place.height(),
                     qPrintable(QStringLiteral("%1x%2").arg(picture.width()).arg(picture.height())));
        else {
            QCOMPARE(picture.size(), place.size());
            QVERIFY2(otherPixel(picture, colour).isEmpty(), qPrintable(otherPixel(picture, colour)));
        }
        // Another window over it, the active one.
        XWindow cover(display, "glimmora-test-x-cover", qRgb(230, 200, 20), place);
        QVERIFY(cover.isOpen());
        QVERIFY(activate(cover.id()));
        QTRY_VERIFY_WITH_TIMEOUT(shot({QStringLiteral("-w"), QStringLiteral("active"), QStringLiteral("--no-frame")}, "a.png")
                                         .pixel(place.width() / 2, place.height() / 2)
                                     == qRgb(230, 200, 20),
                                 10000);
        const QImage covered = shot(args, "c.png");
        QVERIFY(!covered.isNull());
        QCOMPARE(covered.pixel(covered.width() / 2, covered.height() / 2), colour);
        if (!frame) {
            QCOMPARE(covered.size(), place.size());
            QVERIFY2(otherPixel(covered, colour).isEmpty(), qPrintable(otherPixel(covered, colour)));
        }
    }

    // The id of a window inside an X window, or of the windows KWin puts around it (its
    // frame and the one within that), stands for the window, as KWin knows it only by
    // its own id, once the program reaches XWayland (DISPLAY): the picture is KWin's of
    // the window, with its frame or without.
    void anXWindowInsideOrAroundOneStandsForIt_data()
    {
        QTest::addColumn<int>("kin");
        QTest::addColumn<bool>("frame");
        for (const bool frame : {true, false}) {
            const char *framing = frame ? "with the frame" : "--no-frame";
            QTest::addRow("a window inside it, %s", framing) << 0 << frame;
            QTest::addRow("the window around it, %s", framing) << 1 << frame;
            QTest::addRow("its frame, %s", framing) << 2 << frame;
        }
    }

    void anXWindowInsideOrAroundOneStandsForIt()
    {
        QFETCH(int, kin);
        QFETCH(bool, frame);
        const QByteArray display = qgetenv("GLIMMORA_TEST_XWAYLAND");
        QVERIFY2(!display.isEmpty(), "the session runs no XWayland (tests/with-kwin --xwayland)");
        QVERIFY(grant());
        const QRect place(200, 150, 320, 180);
        const QRgb colour = qRgb(40, 140, 60);
        XWindow window(display, "glimmora-test-x-window", colour, place);
        QVERIFY(window.isOpen());
        const quint32 inside = window.addInside(qRgb(20, 60, 200), QRect(20, 30, 100, 60));
        QVERIFY(activate(window.id()));
        QStringList framing;
        if (!frame)
            framing << QStringLiteral("--no-frame");
        const QStringList own = QStringList{QStringLiteral("-w"), QString::number(window.id())};
        // Until KWin shows it drawn, the window inside it too.
        QImage drawn;
        QTRY_VERIFY_WITH_TIMEOUT(!(drawn = shot(own + QStringList{QStringLiteral("--no-frame")}, "own.png")).isNull()
                                     && drawn.pixel(place.width() / 2, place.height() - 10) == colour
                                     && drawn.pixel(70, 60) == qRgb(20, 60, 200),
                                 10000);
        const QImage expected = frame ? shot(own, "own.png") : drawn;
        // The ids as xwininfo tells them: the window inside, and the parents up to the
        // root's child.
        auto tree = [](quint32 id, const char *which) {
            const QString info = xTool(QStringLiteral("xwininfo"), {QStringLiteral("-children"), QStringLiteral("-id"),
                                                                    QString::number(id)})
                                     .value_or(QString());
            return QRegularExpression(QStringLiteral("%1 window id: (0x[0-9a-f]+)").arg(QLatin1String(which)))
                .match(info)
                .captured(1);
        };
        auto parentOf = [&](quint32 id) { return tree(id, "Parent"); };
        QString id;
        if (kin == 0) {
            const QString info = xTool(QStringLiteral("xwininfo"), {QStringLiteral("-children"), QStringLiteral("-id"),
                                                                    QString::number(window.id())})
                                     .value_or(QString());
            id = QRegularExpression(QStringLiteral("1 child:\\s+(0x[0-9a-f]+)")).match(info).captured(1);
            QCOMPARE(id.toUInt(nullptr, 0), inside);
        } else {
            id = parentOf(window.id());
            if (kin == 2)
                id = parentOf(id.toUInt(nullptr, 0));
            QVERIFY2(!id.isEmpty(), "xwininfo tells no parent");
            // The frame is a child of the root window; the window within it is not.
            QCOMPARE(parentOf(id.toUInt(nullptr, 0)) == tree(window.id(), "Root"), kin == 2);
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLocal8Bit(display));
        const QImage picture = shot(QStringList{QStringLiteral("-w"), id} + framing, "kin.png", environment);
        QVERIFY(!picture.isNull());
        QVERIFY(sameButForRounding(picture, expected));
        // An id no window has is still none.
        const ProcessRun run = runGlimmora(dir.path(), {QStringLiteral("-w"), QStringLiteral("999999"), QStringLiteral("x.png")},
                                           environment);
        QCOMPARE(run.status, 1);
        QCOMPARE(run.err, QByteArray("glimmora: there is no window 0xf423f\n"));
    }

    // -s on KWin's own picture of the screen: the drag gives the dragged pixels of the
    // frozen copy; Esc cancels, status 1, no file.
    void theSelectionIsDraggedOnKwinsPicture_data()
    {
        QTest::addColumn<QStringList>("input");
        QTest::addColumn<bool>("chosen");
        QTest::newRow("drag") << QStringList{QStringLiteral("move 40 30"), QStringLiteral("move 42 33"),
                                             QStringLiteral("press 272"), QStringLiteral("move 120 90"),
                                             QStringLiteral("move 251 187"), QStringLiteral("release 272")}
                              << true;
        QTest::newRow("escape") << QStringList{QStringLiteral("move 40 30"), QStringLiteral("escape")} << false;
    }

    void theSelectionIsDraggedOnKwinsPicture()
    {
        QFETCH(QStringList, input);
        QFETCH(bool, chosen);
        QVERIFY(grant());
        KwinInput pointer;
        QVERIFY(pointer.start());
        const QImage before = opaque(spectacle(QStringLiteral("-f"), false));
        QProcess glimmora;
        startGlimmora(glimmora, dir.path(), {QStringLiteral("-s"), QStringLiteral("s.png")});
        // KWin tells no other program which window is active: a while to start and draw.
        QTest::qWait(4000);
        const QSize layout = QGuiApplication::primaryScreen()->geometry().size();
        for (const QString &line : input)
            QVERIFY(pointer.send(line.startsWith(QLatin1String("move "))
                                     ? line + QStringLiteral(" %1 %2").arg(layout.width()).arg(layout.height())
                                     : line));
        QVERIFY(glimmora.state() == QProcess::NotRunning || glimmora.waitForFinished(20000));
        const QByteArray err = glimmora.readAllStandardError();
        QCOMPARE(glimmora.exitStatus(), QProcess::NormalExit);
        if (!chosen) {
            QCOMPARE(glimmora.exitCode(), 1);
            QCOMPARE(err, QByteArray("glimmora: the selection was cancelled; nothing was written\n"));
            QVERIFY(!QFile::exists(path("s.png")));
            return;
        }
        QVERIFY2(glimmora.exitCode() == 0, err.constData());
        QVERIFY(samePixels(decodeWithImageMagick(path("s.png")), before.copy(42, 33, 251 - 42, 187 - 33)));
        QFile::remove(path("s.png"));
    }

    // The window's screen, chosen by the factory as the command line's desktop is: KWin's
    // picture of the primary screen, here for this test's own program.
    void theWindowsScreenIsKwinsPicture()
    {
        const QString self = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
        const QString entry = ownDesktopFile();
        QVERIFY(writeDesktopFile(entry, self, QStringLiteral("X-KDE-DBUS-Restricted-Interfaces=org.kde.KWin.ScreenShot2")));
        QTRY_VERIFY_WITH_TIMEOUT(KwinScreenshot::grant() == entry && !KwinScreenshot().refusal(), 20000);
        QVERIFY2(screenRouteLine().contains(QStringLiteral("org.kde.KWin.ScreenShot2")), qPrintable(screenRouteLine()));
        const std::unique_ptr<Screen> screen = makeScreen();
        Bitmap bitmap = makeBitmap(screen->size().width(), screen->size().height(), 24);
        screen->grab(bitmap);
        QVERIFY(samePixels(imageOf(bitmap.pixels), opaque(spectacle(QStringLiteral("-f"), false))));
    }
};

QTEST_MAIN(KwinTest)
#include "kwin_test.moc"
