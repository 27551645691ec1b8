// The keyboard focus after "Capture New Screen", with real input on a real X server under
// a window manager: the window comes back with the focus rectangle on the button that
// started the capture, and Tab moves it on from there, as at start-up.
#include "app/window/MainWindow.h"
#include "platform/desktop/WindowScreen.h"
#include "core/PixelsImage.h"
#include "support/FakePlatform.h"
#include "platform/x11/X11Screen.h"
#include "support/Processes.h"
#include "support/RootPicture.h"
#include "widgets/ProgramStyle.h"

#include <QApplication>
#include <QProcess>
#include <QPushButton>
#include <QTest>

namespace {

// What the screen shows in part, read by a program of its own; its top-left pixel is the
// screen's part.topLeft().
QImage screenshot(const QRect &part)
{
    const QString crop = QStringLiteral("%1x%2+%3+%4").arg(part.width()).arg(part.height()).arg(part.x()).arg(part.y());
    QProcess import;
    import.start(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("-crop"),
                                            crop, QStringLiteral("+repage"), QStringLiteral("ppm:-")});
    if (!import.waitForFinished(10000) || import.exitCode() != 0)
        return {};
    return QImage::fromData(import.readAllStandardOutput(), "PPM").convertToFormat(QImage::Format_RGB32);
}

QRect onScreen(const QWidget *w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

// Where a control's pixels in shot differ from plain, a picture of it without the focus.
QList<QPoint> changes(const QImage &shot, const QImage &plain, const QRect &area)
{
    QList<QPoint> found;
    if (shot.isNull() || plain.isNull())
        return found;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (shot.pixel(x, y) != plain.pixel(x, y))
                found << QPoint(x, y);
    return found;
}

// True when all that sets the control in shot apart from plain is a focus rectangle: the
// outline of one rectangle inside the control, drawn at least every other pixel.
bool showsFocusRectangle(const QImage &shot, const QImage &plain, const QRect &area)
{
    const QList<QPoint> changed = changes(shot, plain, area);
    if (changed.isEmpty())
        return false;
    QRect outline(changed.first(), QSize(1, 1));
    for (const QPoint &p : changed)
        outline |= QRect(p, QSize(1, 1));
    for (const QPoint &p : changed)
        if (p.x() != outline.left() && p.x() != outline.right() && p.y() != outline.top()
            && p.y() != outline.bottom())
            return false;
    const int perimeter = 2 * (outline.width() + outline.height());
    return area.adjusted(1, 1, -1, -1).contains(outline) && outline.width() >= area.width() / 2
           && outline.height() >= area.height() / 2 && changed.size() * 3 >= perimeter;
}

bool looksPlain(const QImage &shot, const QImage &plain, const QRect &area)
{
    return !shot.isNull() && changes(shot, plain, area).isEmpty();
}

} // namespace

class FocusX11Test : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { useProgramStyle(); }

    void focusComesBackToTheCaptureButtonAndTabMovesItOn()
    {
        X11ServerScreen screen;
        FakePlatform fakes;
        Platform platform = fakes.withScreen(screen);
        MainWindow form(platform);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QTest::qWait(1200); // the window manager's frame and the first placement settle
        QCOMPARE(QApplication::focusWidget(), form.controlsForTests().readMeButton);
        xdotool({"mousemove", "5", "5"}); // the pointer rests away from every button
        // Pictures of the window's part of the screen, and the buttons in them.
        const QRect part = form.frameGeometry();
        const QRect readMe = onScreen(form.controlsForTests().readMeButton).translated(-part.topLeft());
        const QRect capture = onScreen(form.controlsForTests().captureButton).translated(-part.topLeft());
        const QRect area = onScreen(form.controlsForTests().areaButton).translated(-part.topLeft());
        // At start-up none of the capture buttons has the focus.
        const QImage atStart = screenshot(part);
        QVERIFY(!atStart.isNull());

        const QImage behind = makePattern(screen.size(), 31);
        setRootPicture(behind);
        const QPoint click = onScreen(form.controlsForTests().captureButton).center();
        xdotool({"mousemove", QString::number(click.x()), QString::number(click.y())});
        xdotool({"click", "1"});
        xdotool({"mousemove", "5", "5"});
        QTRY_VERIFY_WITH_TIMEOUT(form.isVisible() && form.controlsForTests().pictureView->bitmap()
                                     && samePixels(imageOf(form.controlsForTests().pictureView->bitmap()->pixels), behind), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(showsFocusRectangle(screenshot(part), atStart, capture), 5000);
        QCOMPARE(QApplication::focusWidget(), form.controlsForTests().captureButton);

        xdotool({"key", "Tab"});
        QImage afterTab;
        QTRY_VERIFY_WITH_TIMEOUT(showsFocusRectangle(afterTab = screenshot(part), atStart, area), 5000);
        QVERIFY(looksPlain(afterTab, atStart, capture));
        QCOMPARE(QApplication::focusWidget(), form.controlsForTests().areaButton);
        // The same rectangle as the one "Read Me" showed at start-up.
        QVERIFY(showsFocusRectangle(atStart, afterTab, readMe));
    }
};

QTEST_MAIN(FocusX11Test)
#include "focus_x11_test.moc"
