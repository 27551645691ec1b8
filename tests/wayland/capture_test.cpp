// The program in a real Wayland session: its captures, taken through the real desktop
// portal, against grim's pictures of the primary output. The session shows a noise
// picture, so any pixel of our own windows in a capture shows.
#include "app/TForm1.h"
#include "platform/DesktopDialogs.h"
#include "platform/DesktopPrinter.h"
#include "platform/DesktopServices.h"
#include "platform/PortalScreen.h"
#include "platform/ScreenFactory.h"
#include "support/RootPicture.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// The messages a command would show, kept for the test to look at.
class KeptMessages : public Messages {
public:
    QStringList shown;
    void information(const QString &text) override { shown << text; }
    void confirmation(const QString &text) override { shown << text; }
    void error(const QString &text) override { shown << text; }
};

QImage picture(const PictureSlot *slot) { return slot->bitmap() ? slot->bitmap()->pixels : QImage(); }

// grim's picture of one output, at that output's own scale.
QImage grimShot(const QString &output)
{
    QProcess grim;
    grim.start(QStringLiteral("grim"), {QStringLiteral("-o"), output, QStringLiteral("-t"),
                                        QStringLiteral("ppm"), QStringLiteral("-")});
    if (!grim.waitForFinished(20000) || grim.exitCode() != 0) {
        qWarning("grim failed: %s", grim.readAllStandardError().constData());
        return {};
    }
    QImage shot;
    shot.loadFromData(grim.readAllStandardOutput(), "PPM");
    return shot.convertToFormat(QImage::Format_RGB32);
}

bool swaymsg(const QStringList &args)
{
    QProcess msg;
    msg.start(QStringLiteral("swaymsg"), args);
    return msg.waitForFinished(10000) && msg.exitCode() == 0;
}

// True when most neighbouring pixels of the first row differ: noise, not a flat colour.
bool looksLikeNoise(const QImage &shot)
{
    if (shot.width() < 64)
        return false;
    int changes = 0;
    for (int x = 1; x < 64; ++x)
        changes += shot.pixel(x, 0) != shot.pixel(x - 1, 0);
    return changes > 48;
}

} // namespace

class WaylandCaptureTest : public QObject {
    Q_OBJECT
    std::unique_ptr<Screen> screen;
    DesktopSystemDirectory systemDirectory;
    DesktopPrograms programs;
    DesktopSaveDialogs saveDialogs;
    KeptMessages messages;
    DesktopPrinter printer;
    std::unique_ptr<Platform> platform;
    QString primary;
    quint32 nextSeed = 100;

    // Puts a new noise picture on the primary output and returns grim's picture of it,
    // once the compositor shows it steadily.
    QImage showNewBackground()
    {
        const QImage before = grimShot(primary);
        const QString file = QDir(QDir::tempPath()).filePath(QStringLiteral("background-%1.png").arg(nextSeed));
        makePattern(screen->size(), nextSeed++).save(file);
        if (!swaymsg({QStringLiteral("output"), primary, QStringLiteral("bg"), file, QStringLiteral("stretch")}))
            return {};
        QImage last;
        for (int i = 0; i < 100; ++i) {
            QTest::qWait(100);
            const QImage shot = grimShot(primary);
            if (!shot.isNull() && shot == last && shot != before && looksLikeNoise(shot))
                return shot;
            last = shot;
        }
        return {};
    }

    // Waits until grim's picture of the primary output is no longer just the background.
    bool windowShown(const QImage &background)
    {
        for (int i = 0; i < 100; ++i) {
            if (grimShot(primary) != background)
                return true;
            QTest::qWait(100);
        }
        return false;
    }

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("wayland"));
        screen = makeScreen();
        QVERIFY(dynamic_cast<PortalScreen *>(screen.get()));
        platform = std::make_unique<Platform>(
            Platform{*screen, systemDirectory, programs, saveDialogs, messages, printer});
        primary = QGuiApplication::primaryScreen()->name();
        QVERIFY(!primary.isEmpty());
    }

    void init() { messages.shown.clear(); }

    void startupCaptureIsGrimsPictureOfThePrimaryOutput()
    {
        const QImage reference = grimShot(primary);
        QVERIFY(looksLikeNoise(reference));
        TForm1 form(*platform);
        QCOMPARE(messages.shown, QStringList());
        QCOMPARE(screen->size(), reference.size());
        QCOMPARE(picture(form.Image1).size(), reference.size());
        QVERIFY(samePixels(picture(form.Image1), reference));
        QVERIFY(samePixels(picture(form.Image3), reference));
    }

    void captureNewScreenShowsNoneOfOurWindow()
    {
        TForm1 form(*platform);
        const QImage atStart = picture(form.Image1);
        // A new background, so that the capture cannot be the start-up one.
        const QImage reference = showNewBackground();
        QVERIFY(!reference.isNull());
        QVERIFY(!samePixels(reference, atStart));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY2(windowShown(reference), "the main window never showed");

        form.cmdcap->click();
        QCOMPARE(messages.shown, QStringList());
        QVERIFY(form.isVisible());
        QVERIFY(samePixels(picture(form.Image1), reference));
        QVERIFY(samePixels(picture(form.Image3), reference));
    }

    void delayedCaptureShowsNoneOfOurWindows()
    {
        TForm1 form(*platform);
        const QImage reference = showNewBackground();
        QVERIFY(!reference.isNull());
        QVERIFY(!samePixels(reference, picture(form.Image1)));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY2(windowShown(reference), "the main window never showed");

        // The explaining dialog is modal: once it is up, press its Start button.
        bool started = false;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            QWidget *dialog = QApplication::activeModalWidget();
            if (!dialog || dialog->objectName() != QLatin1String("Frmmenus") || !dialog->isVisible())
                return;
            auto *start = dialog->findChild<QPushButton *>(QStringLiteral("cmdstart"));
            if (!start)
                return;
            poll.stop();
            started = true;
            start->click();
        });
        poll.start(50);
        form.Button3->click();
        QVERIFY(started);
        QVERIFY(!form.isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(form.isVisible(), 20000);
        QCOMPARE(messages.shown, QStringList());
        QVERIFY(samePixels(picture(form.Image1), reference));
        QVERIFY(samePixels(picture(form.Image3), reference));
    }
};

QTEST_MAIN(WaylandCaptureTest)
#include "capture_test.moc"
