// Captures on screens laid out as users have them: the primary monitor away from the
// root window's origin, and scaled screens. The expected primary rectangle in device
// pixels comes from the test's set-up as GLIMMORA_TEST_PRIMARY=x,y,w,h (default: the
// whole root window).
#include "app/window/MainWindow.h"
#include "platform/desktop/WindowScreen.h"
#include "core/PixelsImage.h"
#include "support/FakePlatform.h"
#include "platform/x11/X11Screen.h"
#include "support/RootPicture.h"

#include <QScrollArea>
#include <QTest>
#include <qguiapplication_platform.h>
#include <xcb/xcb.h>

class ScreensTest : public QObject {
    Q_OBJECT

    QRect expectedPrimary()
    {
        const QStringList v = qEnvironmentVariable("GLIMMORA_TEST_PRIMARY").split(QLatin1Char(','));
        return v.size() == 4 ? QRect(v[0].toInt(), v[1].toInt(), v[2].toInt(), v[3].toInt())
                             : QRect(QPoint(0, 0), rootSize());
    }

private slots:
    void captureCoversThePrimaryScreensOwnRectangle()
    {
        const QRect primary = expectedPrimary();
        QVERIFY(!primary.isEmpty());
        const QImage root = makePattern(rootSize(), 21);
        setRootPicture(root);
        X11ServerScreen screen;
        FakePlatform fakes;
        Platform platform = fakes.withScreen(screen);
        MainWindow form(platform);
        QCOMPARE(QRect(QPoint(0, 0), form.screenSize()), QRect(QPoint(0, 0), primary.size()));
        QCOMPARE(form.controlsForTests().pictureView->pixelSize(), primary.size());
        QVERIFY(samePixels(imageOf(form.controlsForTests().pictureView->bitmap()->pixels), root.copy(primary)));

        // The pane shows the capture one device pixel per picture pixel.
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QImage shown = form.controlsForTests().pictureView->grab(QRect(0, 0, 100, 80)).toImage();
        const qreal ratio = form.devicePixelRatioF();
        QCOMPARE(shown.size(), (QSizeF(100, 80) * ratio).toSize());
        QVERIFY(samePixels(shown, root.copy(QRect(primary.topLeft(), shown.size()))));
    }
};

QTEST_MAIN(ScreensTest)
#include "screens_test.moc"
