// The windows in a real tiling compositor (a headless sway): each dialog floats over the
// main window, its parent, whole on the output, instead of taking a tile that cuts it
// off, and the main window fills its tile after every capture alike. Run at scale 1 and
// at scale 2.
#include "app/window/MainWindow.h"
#include "crop/CropOptionsDialog.h"
#include "crop/AddTextDialog.h"
#include "info/AboutWindow.h"
#include "output/CompressionDialog.h"
#include "support/FakePlatform.h"
#include "support/ModalDriver.h"
#include "support/Processes.h"

#include <QEvent>
#include <QJsonArray>
#include <QMouseEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <functional>

namespace {

QRect rectOf(const QJsonObject &node)
{
    const QJsonObject r = node.value(QStringLiteral("rect")).toObject();
    return QRect(r.value(QStringLiteral("x")).toInt(), r.value(QStringLiteral("y")).toInt(),
                 r.value(QStringLiteral("width")).toInt(), r.value(QStringLiteral("height")).toInt());
}

// A window of the compositor's tree, with the output it stands on.
struct Placed {
    bool found = false;
    bool floating = false;
    QRect rect;
    QRect output;
};

void find(const QJsonObject &node, const QString &title, const QRect &output, bool floating, Placed &placed)
{
    const QString type = node.value(QStringLiteral("type")).toString();
    const QRect here = type == QLatin1String("output") ? rectOf(node) : output;
    if (node.value(QStringLiteral("name")).toString() == title && node.contains(QStringLiteral("pid"))) {
        placed = {true, floating || type == QLatin1String("floating_con"), rectOf(node), here};
        return;
    }
    for (const char *list : {"nodes", "floating_nodes"})
        for (const QJsonValue &child : node.value(QLatin1String(list)).toArray())
            find(child.toObject(), title, here, floating, placed);
}

Placed placedWindow(const QString &title)
{
    const ProcessRun run = runAlongside(QStringLiteral("swaymsg"), {QStringLiteral("-r"), QStringLiteral("-t"), QStringLiteral("get_tree")});
    Placed placed;
    if (run.status == 0)
        find(QJsonDocument::fromJson(run.out).object(), title, {}, false, placed);
    return placed;
}

} // namespace

class WaylandDialogsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<FakePlatform> fakes;
    std::unique_ptr<MainWindow> form;

    // Opens a dialog with open, and once the compositor shows it checks it floats whole
    // on the output, then closes it.
    void floatsWhole(const QString &title, const std::function<void()> &open)
    {
        bool seen = false;
        whenModal([&](QWidget *dialog) {
            QCOMPARE(dialog->windowTitle(), title);
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            // A compositor places a dialog over its parent only when its toplevel names
            // one (xdg_toplevel.set_parent, sent for the native window's transient parent).
            QVERIFY(dialog->windowHandle());
            QCOMPARE(dialog->windowHandle()->transientParent(), form->windowHandle());
            Placed placed;
            // The compositor settles the window's place over a few frames.
            QTRY_VERIFY_WITH_TIMEOUT((placed = placedWindow(title)).found && placed.floating
                                         && placed.output.contains(placed.rect),
                                     15000);
            QVERIFY2(placed.rect.width() >= dialog->width() && placed.rect.height() >= dialog->height(),
                     qPrintable(QStringLiteral("%1 x %2 on the screen for a %3 x %4 window").arg(placed.rect.width())
                                    .arg(placed.rect.height()).arg(dialog->width()).arg(dialog->height())));
            seen = true;
            dialog->close();
        });
        open();
        QVERIFY2(seen, qPrintable(title));
    }

    // The main window's size as the program and the compositor see it, once it has
    // stood still for a while.
    QString settledMainWindow()
    {
        QString last;
        for (int i = 0; i < 100; ++i) {
            QTest::qWait(100);
            const Placed placed = placedWindow(form->windowTitle());
            const QString now = QStringLiteral("%1x%2 in a %3x%4 tile").arg(form->width()).arg(form->height())
                                    .arg(placed.rect.width()).arg(placed.rect.height());
            if (form->isVisible() && placed.found && now == last && i >= 5)
                return now;
            last = now;
        }
        return QStringLiteral("never settled: ") + last;
    }

    void press(QWidget *surface, QEvent::Type type, QPoint at, Qt::MouseButtons held)
    {
        QMouseEvent event(type, QPointF(at), QPointF(surface->mapToGlobal(at)), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(surface, &event);
    }

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("wayland"));
        fakes = std::make_unique<FakePlatform>();
        fakes->screen.picture = QImage(fakes->screen.screenSize, QImage::Format_RGB32);
        form = std::make_unique<MainWindow>(fakes->platform);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // Shown is not yet named in the compositor's tree: the title follows in a frame.
        QTRY_VERIFY_WITH_TIMEOUT(placedWindow(form->windowTitle()).found, 10000);
    }

    void cleanupTestCase() { form.reset(); }

    void everyDialogFloatsWholeOverTheMainWindow_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("which");
        QTest::newRow("compression") << QStringLiteral("Glimmora JPEG Compression Level") << 0;
        QTest::newRow("crop options") << QStringLiteral("Glimmora (Save an area)") << 1;
        QTest::newRow("add text") << QStringLiteral("Glimmora - Add Some Text") << 2;
        QTest::newRow("About") << QStringLiteral("Glimmora ") << 3;
        QTest::newRow("Read Me") << QStringLiteral("Advantages of Glimmora") << 4;
        QTest::newRow("More Software") << QStringLiteral("More Software") << 5;
    }
    void everyDialogFloatsWholeOverTheMainWindow()
    {
        QFETCH(QString, title);
        QFETCH(int, which);
        const std::function<void()> open[] = {
            [this] { form->compressionDialog->askQuality(); },
            [this] { form->cropOptionsDialog->exec(); },
            [this] { form->addTextDialog->ask(); },
            [this] { form->controlsForTests().aboutButton->click(); },
            [this] { form->controlsForTests().readMeButton->click(); },
            [this] { form->controlsForTests().moreSoftwareButton->click(); },
        };
        floatsWhole(title, open[which]);
    }

    // After "Capture New Screen" and after "Capture An Area", again and again: the main
    // window fills the tile the compositor gives it, every time.
    void mainWindowFillsItsTileAfterEveryCapture()
    {
        const QString atStart = settledMainWindow();
        const Placed tile = placedWindow(form->windowTitle());
        QCOMPARE(form->size(), tile.rect.size());
        for (int round = 0; round < 3; ++round) {
            form->controlsForTests().captureButton->click();
            QCOMPARE(settledMainWindow(), atStart);
            bool cut = false;
            whenModal<CropOptionsDialog>([&](CropOptionsDialog *d) {
                cut = true;
                d->close();
            });
            form->controlsForTests().areaButton->click();
            QTRY_VERIFY(form->controlsForTests().selectionCopy->isVisible());
            QTest::qWait(300);
            press(form->controlsForTests().selectionCopy, QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton);
            press(form->controlsForTests().selectionCopy, QEvent::MouseMove, {40, 30}, Qt::LeftButton);
            press(form->controlsForTests().selectionCopy, QEvent::MouseButtonRelease, {40, 30}, Qt::NoButton);
            QTRY_VERIFY(cut);
            QCOMPARE(settledMainWindow(), atStart);
        }
    }
};

QTEST_MAIN(WaylandDialogsTest)
#include "dialogs_test.moc"
