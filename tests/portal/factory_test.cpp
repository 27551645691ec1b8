// The choice of screen made at start-up: the portal on Wayland, the X server's pixels on
// X11, and the portal again when an X11 session has no X connection to read from or the
// X server is XWayland.
#include "platform/portal/PortalScreen.h"
#include "core/PixelsImage.h"
#include "platform/ScreenFactory.h"
#include "platform/desktop/WindowScreen.h"
#include "platform/x11/X11Screen.h"

#include <QGuiApplication>
#include <QTest>

// Checks the choice of screen in two steps, both driven by tables. The first hands
// chooseScreenRoute six plain flags and compares the route, so desktops other than the one running
// the test are covered too. The second builds an environment by hand, asks isWaylandSession about
// it and lets makeScreen create a real object, whose dynamic type shows the choice. That second
// result also depends on the Qt platform the test runs under, so part of its expectation is worked
// out at run time.
class FactoryTest : public QObject {
    Q_OBJECT

    static QProcessEnvironment session(const QString &type, const QString &waylandDisplay)
    {
        QProcessEnvironment env;
        // An empty argument means the variable is not set at all, rather than set to nothing. The
        // environment starts out empty, so nothing from the machine running the test gets in.
        if (!type.isEmpty())
            env.insert(QStringLiteral("XDG_SESSION_TYPE"), type);
        if (!waylandDisplay.isEmpty())
            env.insert(QStringLiteral("WAYLAND_DISPLAY"), waylandDisplay);
        return env;
    }

private slots:
    void routeFollowsTheSessionAndTheServer_data()
    {
        QTest::addColumn<bool>("wayland");
        QTest::addColumn<bool>("x11");
        QTest::addColumn<bool>("xwayland");
        QTest::addColumn<bool>("portal");
        QTest::addColumn<bool>("copies");
        QTest::addColumn<bool>("kwin");
        QTest::addColumn<int>("route");
        QTest::newRow("wayland session") << true << false << false << false << false << false << int(ScreenRoute::Portal);
        QTest::newRow("wayland session, the compositor copies")
            << true << false << false << false << true << false << int(ScreenRoute::Compositor);
        QTest::newRow("wayland session on xwayland, the compositor copies")
            << true << true << true << true << true << false << int(ScreenRoute::Compositor);
        // The portal flag is true here as well: a grant from KWin goes before the portal.
        QTest::newRow("wayland session, KWin grants its own")
            << true << false << false << true << false << true << int(ScreenRoute::Kwin);
        QTest::newRow("wayland session on xwayland, KWin grants its own")
            << true << true << true << true << false << true << int(ScreenRoute::Kwin);
        QTest::newRow("x11 server") << false << true << false << false << false << false << int(ScreenRoute::X11Server);
        QTest::newRow("x11 server, a portal too")
            << false << true << false << true << false << false << int(ScreenRoute::X11Server);
        // With all flags false the route is still the portal. Unseen is expected only in the last
        // row, where the sole X server is XWayland and there is no portal.
        QTest::newRow("no x11 server") << false << false << false << false << false << false << int(ScreenRoute::Portal);
        QTest::newRow("xwayland with a portal")
            << false << true << true << true << false << false << int(ScreenRoute::Portal);
        QTest::newRow("xwayland alone") << false << true << true << false << false << false << int(ScreenRoute::Unseen);
    }

    void routeFollowsTheSessionAndTheServer()
    {
        QFETCH(bool, wayland);
        QFETCH(bool, x11);
        QFETCH(bool, xwayland);
        QFETCH(bool, portal);
        QFETCH(bool, copies);
        QFETCH(bool, kwin);
        QFETCH(int, route);
        // The braces fill the flags by position. All six are bool, so two swapped by mistake would
        // still compile.
        QCOMPARE(int(chooseScreenRoute({wayland, x11, xwayland, portal, copies, kwin})), route);
    }

    void sessionDecidesTheScreen_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("waylandDisplay");
        // Holds what isWaylandSession should say, which is not yet the final screen.
        QTest::addColumn<bool>("portal");
        QTest::newRow("wayland session") << "wayland" << "" << true;
        QTest::newRow("only a wayland display") << "" << "wayland-0" << true;
        QTest::newRow("x11 session") << "x11" << "" << false;
        QTest::newRow("no session type") << "" << "" << false;
        QTest::newRow("text console") << "tty" << "" << false;
    }

    void sessionDecidesTheScreen()
    {
        QFETCH(QString, type);
        QFETCH(QString, waylandDisplay);
        QFETCH(bool, portal);
        const QProcessEnvironment env = session(type, waylandDisplay);
        QCOMPARE(isWaylandSession(env), portal);

        const std::unique_ptr<Screen> screen = makeScreen(env);
        QVERIFY(screen);
        // Without an X connection the X server's pixels cannot be had at all.
        const bool x11 = QGuiApplication::platformName() == QLatin1String("xcb");
        // For the "x11 session" row under xcb this is false || false, so the X server's screen is
        // expected; under another platform it is false || true, and the portal is.
        const bool expectPortal = portal || !x11;
        QCOMPARE(dynamic_cast<PortalScreen *>(screen.get()) != nullptr, expectPortal);
        // Together the two casts also rule out a screen of some third class.
        QCOMPARE(dynamic_cast<X11ServerScreen *>(screen.get()) != nullptr, !expectPortal);
    }
};

QTEST_MAIN(FactoryTest)
#include "factory_test.moc"
