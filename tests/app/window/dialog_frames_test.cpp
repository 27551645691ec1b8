// The dialogs' frames, without a window manager, under one that draws frames, and at a
// scale of 2: the windows the design places at fixed points stand there where they fit,
// no frame leaves the screen, and a dialog's title bar offers the close box only.
#include "app/window/DelayedCaptureDialog.h"
#include "info/AboutWindow.h"
#include "info/MoreSoftwareWindow.h"
#include "info/ReadMeWindow.h"
#include "output/CompressionDialog.h"
#include "support/MainWindowFixture.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <functional>

namespace {

using WindowOf = std::function<QWidget *(MainWindowFixture &)>;

// A window property as xprop prints it.
QString windowProperty(const QWidget *window, const char *name)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window->winId()), QString::fromLatin1(name)});
    xprop.waitForFinished(5000);
    return QString::fromLatin1(xprop.readAllStandardOutput()).trimmed();
}

bool windowManagerRuns()
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
    return xprop.waitForFinished(5000) && xprop.readAllStandardOutput().contains("window id");
}

// The Motif hints a window gives the window manager: flags, functions, decorations.
QList<uint> motifHints(const QWidget *window)
{
    QList<uint> values;
    const QString hints = windowProperty(window, "_MOTIF_WM_HINTS").section(QLatin1Char('='), 1);
    for (const QString &v : hints.split(QLatin1Char(','), Qt::SkipEmptyParts))
        values << v.trimmed().toUInt(nullptr, 16);
    return values;
}

// The outer top-left corner the design gives, if any.
struct Place {
    WindowOf window;
    std::optional<QPoint> at;
};

} // namespace

Q_DECLARE_METATYPE(Place)
Q_DECLARE_METATYPE(WindowOf)

class DialogFramesTest : public QObject {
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
            QTRY_VERIFY((window->frameGeometry().center() - screenArea.center()).manhattanLength() <= 1);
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

    void dialogsOfferTheCloseBoxOnly_data()
    {
        QTest::addColumn<WindowOf>("window");
        QTest::addColumn<QSize>("client");
        QTest::newRow("delayed capture") << WindowOf([](MainWindowFixture &w) {
            return new DelayedCaptureDialog(w.platform, w.form.get());
        }) << QSize();
        // With the client area the design gives it.
        QTest::newRow("About") << WindowOf([](MainWindowFixture &w) { return w.form->aboutWindow.get(); })
                               << QSize(514, 336);
    }
    void dialogsOfferTheCloseBoxOnly()
    {
        QFETCH(WindowOf, window);
        QFETCH(QSize, client);
        MainWindowFixture fixture(screen);
        QWidget *dialog = window(fixture);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QVERIFY(!dialog->windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY2(windowProperty(dialog, "_NET_WM_WINDOW_TYPE").contains(QLatin1String("_NET_WM_WINDOW_TYPE_DIALOG")),
                 qPrintable(windowProperty(dialog, "_NET_WM_WINDOW_TYPE")));
        enum : uint { FunctionsGiven = 1, DecorationsGiven = 2, All = 1, Minimize = 8, Maximize = 16, Close = 32,
                      Border = 2, Title = 8, MinimizeButton = 32, MaximizeButton = 64 };
        const QList<uint> hints = motifHints(dialog);
        QCOMPARE(hints.size(), 5);
        QCOMPARE(hints[0] & (FunctionsGiven | DecorationsGiven), uint(FunctionsGiven | DecorationsGiven));
        QCOMPARE(hints[1] & (All | Minimize | Maximize | Close), uint(Close));
        QCOMPARE(hints[2] & (All | Border | Title | MinimizeButton | MaximizeButton), uint(Border | Title));
        if (windowManagerRuns()) {
            // A frame around it, centred on the screen as a whole.
            QTRY_VERIFY(dialog->frameGeometry().height() > dialog->height());
            const QPoint centre = QGuiApplication::primaryScreen()->geometry().center();
            QTRY_VERIFY((dialog->frameGeometry().center() - centre).manhattanLength() <= 1);
            const QString actions = windowProperty(dialog, "_NET_WM_ALLOWED_ACTIONS");
            QVERIFY2(actions.contains(QLatin1String("_NET_WM_ACTION_CLOSE")), qPrintable(actions));
            QVERIFY2(!actions.contains(QLatin1String("MAXIMIZE")), qPrintable(actions));
        }
        if (client.isValid())
            QTRY_COMPARE(dialog->size(), client);
        dialog->hide();
    }
};

QTEST_MAIN(DialogFramesTest)
#include "dialog_frames_test.moc"
