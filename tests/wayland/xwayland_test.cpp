// The program on XWayland with only DISPLAY set, in a real Wayland session: an X server
// that sees X clients' windows only, with the desktop itself black. The capture goes
// through the desktop portal, or fails saying why; it is never a black picture.
#include "platform/x11/X11Screen.h"
#include "support/Grim.h"
#include "support/PrivateBus.h"
#include "support/Processes.h"

#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The environment of a program started on XWayland alone.
QProcessEnvironment xwaylandOnly()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("XDG_SESSION_TYPE"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("DISPLAY"), env.value(QStringLiteral("GLIMMORA_TEST_XWAYLAND")));
    return env;
}

ProcessRun runGlimmora(const QProcessEnvironment &env, const QStringList &args)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setStandardInputFile(QProcess::nullDevice());
    return runAlongside(process, QStringLiteral(GLIMMORA_BINARY), args, 60000);
}

} // namespace

class XWaylandTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    void initTestCase()
    {
        QVERIFY2(!qEnvironmentVariableIsEmpty("GLIMMORA_TEST_XWAYLAND"), "the session runs no XWayland");
    }

    void serverIsKnownAsXWayland()
    {
        const X11Screen screen(xwaylandOnly().value(QStringLiteral("DISPLAY")).toLocal8Bit());
        QVERIFY(screen.isXWayland());
    }

    void commandLineCapturesThroughThePortal()
    {
        const QString file = dir.filePath(QStringLiteral("portal.png"));
        const ProcessRun run = runGlimmora(xwaylandOnly(), {QStringLiteral("-o"), file});
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.status, 0);
        const QImage reference = grimShot({QStringLiteral("-o"), QStringLiteral("HEADLESS-1")}); // the compositor's first output
        QVERIFY(!reference.isNull());
        QCOMPARE(QImage(file).convertToFormat(QImage::Format_RGB32), reference);
    }

    void commandLineWithoutAPortalSaysItCannotSeeTheDesktop()
    {
        PrivateBus emptyBus;
        QVERIFY2(emptyBus.isRunning(), "dbus-daemon did not start");
        QProcessEnvironment env = xwaylandOnly();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), emptyBus.address());
        const QString file = dir.filePath(QStringLiteral("black.png"));
        const ProcessRun run = runGlimmora(env, {QStringLiteral("-o"), file});
        QCOMPARE(run.status, 1);
        QCOMPARE(run.out, QByteArray());
        QCOMPARE(run.err, QByteArray("glimmora: the screen could not be captured: the program runs on XWayland, "
                                     "which cannot see the desktop, and no desktop portal is running\n"));
        QVERIFY(!QFile::exists(file));
    }
};

QTEST_MAIN(XWaylandTest)
#include "xwayland_test.moc"
