// The program in a real Wayland session: its captures, taken through the compositor's own
// copies (wlr-screencopy), against grim's pictures of the primary output, exact at every
// scale. The session shows a noise picture, so any pixel of our own windows in a capture
// shows.
#include "app/window/MainWindow.h"
#include "platform/desktop/DesktopDialogs.h"
#include "platform/print/DesktopPrinter.h"
#include "platform/desktop/DesktopServices.h"
#include "platform/wayland/WaylandDesktop.h"
#include "platform/ScreenFactory.h"
#include "support/RootPicture.h"
#include "wayland/SwayOutputs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <algorithm>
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

// grim's picture of one output at that output's own scale, or of the whole desktop.
QImage grimShot(const QString &output)
{
    QStringList args{QStringLiteral("-t"), QStringLiteral("ppm"), QStringLiteral("-")};
    if (!output.isEmpty())
        args = QStringList{QStringLiteral("-o"), output} + args;
    QProcess grim;
    grim.start(QStringLiteral("grim"), args);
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
    QImage background; // grim's picture of the primary output with none of our windows

    // Puts a new noise picture on the primary output and keeps grim's picture of it in
    // background, once the compositor shows it steadily.
    bool showNewBackground()
    {
        const QImage before = grimShot(primary);
        const QString file = QDir(QDir::tempPath()).filePath(QStringLiteral("background-%1.png").arg(nextSeed));
        makePattern(screen->size(), nextSeed++).save(file);
        if (!swaymsg({QStringLiteral("output"), primary, QStringLiteral("bg"), file, QStringLiteral("stretch")}))
            return false;
        QImage last;
        for (int i = 0; i < 100; ++i) {
            QTest::qWait(100);
            const QImage shot = grimShot(primary);
            if (!shot.isNull() && shot == last && shot != before && looksLikeNoise(shot)) {
                background = shot;
                return true;
            }
            last = shot;
        }
        return false;
    }

    // What a capture of the primary screen holds: grim's picture of the primary output, at
    // that output's own scale.
    QImage expectedCapture() { return grimShot(primary); }

    // True when a capture holds what expectedCapture() gave.
    static bool holds(const QImage &capture, const QImage &expected) { return samePixels(capture, expected); }

    // Waits until grim's picture of the primary output is no longer just the background.
    bool windowShown()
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
        QVERIFY(dynamic_cast<WaylandScreen *>(screen.get()));
        platform = std::make_unique<Platform>(
            Platform{*screen, systemDirectory, programs, saveDialogs, messages, printer});
        primary = QGuiApplication::primaryScreen()->name();
        QVERIFY(!primary.isEmpty());
    }

    void init()
    {
        messages.shown.clear();
    }

    void startupCaptureIsGrimsPictureOfThePrimaryOutput()
    {
        QVERIFY(looksLikeNoise(grimShot(primary)));
        const QImage reference = expectedCapture();
        QVERIFY(!reference.isNull());
        MainWindow form(*platform);
        QCOMPARE(messages.shown, QStringList());
        QCOMPARE(screen->size(), reference.size());
        QCOMPARE(picture(form.Image1).size(), reference.size());
        QVERIFY(holds(picture(form.Image1), reference));
        QVERIFY(samePixels(picture(form.Image3), picture(form.Image1)));
    }

    void captureNewScreenShowsNoneOfOurWindow()
    {
        MainWindow form(*platform);
        const QImage atStart = picture(form.Image1);
        // A new background, so that the capture cannot be the start-up one.
        QVERIFY(showNewBackground());
        const QImage reference = expectedCapture();
        QVERIFY(!reference.isNull());
        QVERIFY(!samePixels(reference, atStart));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY2(windowShown(), "the main window never showed");

        form.cmdcap->click();
        QCOMPARE(messages.shown, QStringList());
        QVERIFY(form.isVisible());
        QVERIFY(holds(picture(form.Image1), reference));
        QVERIFY(samePixels(picture(form.Image3), picture(form.Image1)));
    }

    void delayedCaptureShowsNoneOfOurWindows()
    {
        MainWindow form(*platform);
        QVERIFY(showNewBackground());
        const QImage reference = expectedCapture();
        QVERIFY(!reference.isNull());
        QVERIFY(!samePixels(reference, picture(form.Image1)));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY2(windowShown(), "the main window never showed");

        // The explaining dialog is modal: once it is up, press its Start button.
        bool started = false;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            QWidget *dialog = QApplication::activeModalWidget();
            if (!dialog || dialog->objectName() != QLatin1String("DelayedCaptureDialog") || !dialog->isVisible())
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
        QVERIFY(holds(picture(form.Image1), reference));
        QVERIFY(samePixels(picture(form.Image3), picture(form.Image1)));
    }

    // The command line, started as a user would, writes what grim sees of the primary
    // output, and never builds a window.
    void commandLineWritesGrimsPicture()
    {
        QVERIFY(showNewBackground());
        const QImage reference = expectedCapture();
        QVERIFY(!reference.isNull());
        const QString file = QDir(QDir::tempPath()).filePath(QStringLiteral("glimmora-cli.png"));
        QFile::remove(file);
        QProcess glimmora;
        glimmora.start(QStringLiteral(GLIMMORA_BINARY), {QStringLiteral("-o"), file});
        QVERIFY(glimmora.waitForFinished(60000));
        QCOMPARE(glimmora.exitStatus(), QProcess::NormalExit);
        QVERIFY2(glimmora.exitCode() == 0, glimmora.readAllStandardError().constData());
        QVERIFY(glimmora.readAllStandardError().isEmpty());
        const QImage written(file);
        QCOMPARE(written.size(), reference.size());
        QVERIFY(holds(written.convertToFormat(QImage::Format_RGB32), reference));
        QFile::remove(file);
    }
};

QTEST_MAIN(WaylandCaptureTest)
#include "capture_test.moc"
