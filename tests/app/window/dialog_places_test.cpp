// The windows the design places at fixed points stand there where they fit, and no
// window's frame leaves the screen: without a window manager, under one that draws
// frames, and at a scale of 2.
#include "app/window/DelayedCaptureDialog.h"
#include "info/AboutWindow.h"
#include "info/MoreSoftwareWindow.h"
#include "info/ReadMeWindow.h"
#include "output/CompressionDialog.h"
#include "support/MainWindowFixture.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <functional>

namespace {

using WindowOf = std::function<QWidget *(MainWindowFixture &)>;

// The outer top-left corner the design gives, if any.
struct Place {
    WindowOf window;
    std::optional<QPoint> at;
};

} // namespace

Q_DECLARE_METATYPE(Place)

class DialogPlacesTest : public QObject {
    Q_OBJECT
    QImage screen{64, 48, QImage::Format_RGB32};

private slots:
    void framesStayOnTheScreen_data()
    {
        QTest::addColumn<Place>("place");
        QTest::newRow("Read Me") << Place{[](MainWindowFixture &w) {
            return new ReadMeWindow(w.platform, w.form.get()); // the main window owns it
        }, QPoint(26, 10)};
        QTest::newRow("compression") << Place{[](MainWindowFixture &w) {
            return w.form->compressionDialog.get();
        }, QPoint(57, 35)};
        // Designed 9 pixels above the top of the screen.
        QTest::newRow("More Software") << Place{[](MainWindowFixture &w) {
            return new MoreSoftwareWindow(w.platform, w.form.get()); // the main window owns it
        }, QPoint(71, 0)};
        QTest::newRow("delayed capture") << Place{[](MainWindowFixture &w) {
            return new DelayedCaptureDialog(w.platform, w.form.get()); // the main window owns it
        }, std::nullopt};
        QTest::newRow("About") << Place{[](MainWindowFixture &w) { return w.form->aboutWindow.get(); }, std::nullopt};
    }
    void framesStayOnTheScreen()
    {
        QFETCH(Place, place);
        MainWindowFixture fixture(screen);
        QWidget *window = place.window(fixture);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const QRect screenArea = QGuiApplication::primaryScreen()->geometry();
        if (place.at) {
            QTRY_COMPARE(window->frameGeometry().topLeft(), screenArea.topLeft() + *place.at);
        } else {
            QTRY_COMPARE(window->frameGeometry().center(), screenArea.center());
        }
        // Once the frame is there, it is whole on the screen.
        QTest::qWait(200);
        QVERIFY2(screenArea.contains(window->frameGeometry()),
                 qPrintable(QStringLiteral("frame %1,%2 %3x%4")
                                .arg(window->frameGeometry().x())
                                .arg(window->frameGeometry().y())
                                .arg(window->frameGeometry().width())
                                .arg(window->frameGeometry().height())));
        window->hide();
    }
};

QTEST_MAIN(DialogPlacesTest)
#include "dialog_places_test.moc"
