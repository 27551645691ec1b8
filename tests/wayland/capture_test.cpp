// The program in a real Wayland session (sway, GNOME Shell or KWin): its captures against
// the desktop's own screenshot tool's pictures of the primary output. On sway they are
// taken through the compositor's own copies and are grim's pixels exactly, at every
// scale; on GNOME and KWin through the real desktop portal. The session shows a noise
// picture, so any pixel of our own windows in a capture shows.
#include "app/window/MainWindow.h"
#include "core/PixelsImage.h"
#include "platform/desktop/DesktopDialogs.h"
#include "platform/print/DesktopPrinter.h"
#include "platform/desktop/DesktopServices.h"
#include "platform/portal/PortalScreen.h"
#include "platform/wayland/WaylandScreen.h"
#include "platform/ScreenFactory.h"
#include "platform/desktop/WindowScreen.h"
#include "support/Grim.h"
#include "support/RootPicture.h"
#include "wayland/SessionDesktop.h"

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

QImage picture(const PictureSlot *slot) { return slot->bitmap() ? imageOf(slot->bitmap()->pixels) : QImage(); }

// grim's picture of one output at that output's own scale, or of the whole desktop; on
// GNOME and KWin (one output) the desktop's own tool's.
QImage referenceShot(const QString &output)
{
    if (sessionDesktop() != SessionDesktop::Sway)
        return referenceDesktop();
    return grimShot(output.isEmpty() ? QStringList() : QStringList{QStringLiteral("-o"), output});
}

// The reference picture of the whole desktop: the same as the wlr portal's.
QImage referenceWholeDesktop()
{
    return referenceShot(QString());
}

// The largest difference of one colour channel between two pictures of one size, leaving
// out a margin of pixels along the edges.
int largestDifference(const QImage &a, const QImage &b, int margin)
{
    if (a.size() != b.size())
        return 256;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    int most = 0;
    for (int row = margin; row < x.height() - margin; ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int col = margin; col < x.width() - margin; ++col) {
            most = std::max({most, std::abs(qRed(p[col]) - qRed(q[col])),
                             std::abs(qGreen(p[col]) - qGreen(q[col])),
                             std::abs(qBlue(p[col]) - qBlue(q[col]))});
        }
    }
    return most;
}

// True when most pixels four apart on the middle row differ: noise (in blocks of up to
// four pixels), not a flat colour (the middle, for GNOME's top bar).
bool looksLikeNoise(const QImage &shot)
{
    if (shot.width() < 256)
        return false;
    int changes = 0;
    const int row = shot.height() / 2;
    for (int x = 1; x < 64; ++x)
        changes += shot.pixel(4 * x, row) != shot.pixel(4 * x - 4, row);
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
    std::unique_ptr<QProcess> backgroundShower; // KWin's: a background of the test's own
    QImage background; // grim's picture of the primary output with none of our windows
    bool enlarged = false; // the desktop's picture shows the primary enlarged

    // Puts a new noise picture on the primary output and keeps grim's picture of it in
    // background, once the compositor shows it steadily.
    bool showNewBackground()
    {
        const QImage before = referenceShot(primary);
        const QString file = QDir(QDir::tempPath()).filePath(QStringLiteral("background-%1.png").arg(nextSeed));
        // In blocks on KWin, as the runner's own (tests/desktop-session says why).
        if (sessionDesktop() == SessionDesktop::Kwin)
            makePattern(screen->size() / 4, nextSeed++).scaled(screen->size()).save(file);
        else
            makePattern(screen->size(), nextSeed++).save(file);
        if (!putBackground(file))
            return false;
        QImage last;
        for (int i = 0; i < 100; ++i) {
            QTest::qWait(100);
            const QImage shot = referenceShot(primary);
            if (!shot.isNull() && withoutClock(shot) == withoutClock(last) && shot != before && looksLikeNoise(shot)) {
                background = shot;
                return true;
            }
            last = shot;
        }
        return false;
    }

    // Shows file on the primary output's background, each desktop its own way.
    bool putBackground(const QString &file)
    {
        switch (sessionDesktop()) {
        case SessionDesktop::Sway:
            return swaymsg({QStringLiteral("output"), primary, QStringLiteral("bg"), file, QStringLiteral("stretch")});
        case SessionDesktop::Gnome: {
            const QString uri = QStringLiteral("file://") + file;
            for (const char *key : {"picture-uri", "picture-uri-dark"})
                if (QProcess::execute(QStringLiteral("gsettings"), {QStringLiteral("set"),
                                      QStringLiteral("org.gnome.desktop.background"), QLatin1String(key), uri}) != 0)
                    return false;
            return true;
        }
        case SessionDesktop::Kwin: {
            // A background layer of the test's own over the runner's; the one before goes
            // once the new one is drawn.
            auto shower = std::make_unique<QProcess>();
            shower->start(QStringLiteral("swaybg"), {QStringLiteral("-i"), file, QStringLiteral("-m"), QStringLiteral("stretch")});
            if (!shower->waitForStarted(10000))
                return false;
            std::swap(shower, backgroundShower);
            if (shower) {
                QTest::qWait(1000);
                shower->terminate();
                shower->waitForFinished(5000);
            }
            return true;
        }
        }
        return false;
    }

    // What a capture of the primary screen holds, by the desktop's tool's pictures. On sway
    // the primary output's own pixels. Through the portal, at the desktop's sharpest scale
    // the same; at a lower one, the desktop's picture shows the primary enlarged: its
    // rectangle there, averaged back down to the output's own size (by ImageMagick),
    // within rounding; scalers differ in how they treat the outermost pixels, which are
    // left out.
    QImage expectedCapture()
    {
        // The compositor's own copy of the primary output is grim's, at any scale.
        if (sessionDesktop() == SessionDesktop::Sway)
            return referenceShot(primary);
        const QList<Output> all = sessionOutputs();
        QRect desktop;
        double scale = 0;
        const Output *own = nullptr;
        for (const Output &o : all) {
            desktop |= o.rect;
            scale = std::max(scale, o.scale);
            if (o.name == primary)
                own = &o;
        }
        if (!own)
            return {};
        if (own->scale == scale)
            return referenceShot(primary);
        enlarged = true;
        const QRect area((own->rect.topLeft() - desktop.topLeft()) * scale, own->rect.size() * scale);
        const QString whole = QDir(QDir::tempPath()).filePath(QStringLiteral("desktop.ppm"));
        const QString back = QDir(QDir::tempPath()).filePath(QStringLiteral("primary.ppm"));
        if (!referenceWholeDesktop().save(whole, "PPM"))
            return {};
        const QSize size = own->rect.size() * own->scale;
        const QString crop = QStringLiteral("%1x%2+%3+%4").arg(area.width()).arg(area.height()).arg(area.x()).arg(area.y());
        const QString resize = QStringLiteral("%1x%2!").arg(size.width()).arg(size.height());
        if (QProcess::execute(QStringLiteral("convert"), {whole, QStringLiteral("-crop"), crop, QStringLiteral("+repage"),
                                                          QStringLiteral("-filter"), QStringLiteral("box"),
                                                          QStringLiteral("-resize"), resize, back}) != 0)
            return {};
        return QImage(back).convertToFormat(QImage::Format_RGB32);
    }

    // True when a capture holds what expectedCapture() gave.
    bool holds(const QImage &capture, const QImage &expected)
    {
        if (!enlarged)
            return samePixels(withoutClock(capture), withoutClock(expected));
        const int difference = largestDifference(capture, expected, 1);
        if (difference > 2)
            qWarning("the capture differs from the averaged picture by up to %d", difference);
        return difference <= 2;
    }

    // Waits until grim's picture of the primary output is no longer just the background.
    bool windowShown()
    {
        for (int i = 0; i < 100; ++i) {
            if (withoutClock(referenceShot(primary)) != withoutClock(background))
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
        // sway copies its outputs itself; GNOME and KWin leave it to the portal.
        if (sessionDesktop() == SessionDesktop::Sway)
            QVERIFY(dynamic_cast<WaylandScreen *>(screen.get()));
        else
            QVERIFY(dynamic_cast<PortalScreen *>(screen.get()));
        platform = std::make_unique<Platform>(
            Platform{*screen, systemDirectory, programs, saveDialogs, messages, printer});
        primary = QGuiApplication::primaryScreen()->name();
        QVERIFY(!primary.isEmpty());
    }

    void init()
    {
        messages.shown.clear();
        enlarged = false;
    }

    void startupCaptureIsGrimsPictureOfThePrimaryOutput()
    {
        QVERIFY(looksLikeNoise(referenceShot(primary)));
        const QImage reference = expectedCapture();
        QVERIFY(!reference.isNull());
        MainWindow form(*platform);
        QCOMPARE(messages.shown, QStringList());
        QCOMPARE(screen->size(), reference.size());
        QCOMPARE(picture(form.controlsForTests().pictureView).size(), reference.size());
        QVERIFY(holds(picture(form.controlsForTests().pictureView), reference));
        QVERIFY(samePixels(picture(form.controlsForTests().selectionCopy), picture(form.controlsForTests().pictureView)));
    }

    void captureNewScreenShowsNoneOfOurWindow()
    {
        MainWindow form(*platform);
        const QImage atStart = picture(form.controlsForTests().pictureView);
        // A new background, so that the capture cannot be the start-up one.
        QVERIFY(showNewBackground());
        const QImage reference = expectedCapture();
        QVERIFY(!reference.isNull());
        QVERIFY(!samePixels(reference, atStart));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY2(windowShown(), "the main window never showed");

        form.controlsForTests().captureButton->click();
        QCOMPARE(messages.shown, QStringList());
        QVERIFY(form.isVisible());
        QVERIFY(holds(picture(form.controlsForTests().pictureView), reference));
        QVERIFY(samePixels(picture(form.controlsForTests().selectionCopy), picture(form.controlsForTests().pictureView)));
    }

    void delayedCaptureShowsNoneOfOurWindows()
    {
        MainWindow form(*platform);
        QVERIFY(showNewBackground());
        const QImage reference = expectedCapture();
        QVERIFY(!reference.isNull());
        QVERIFY(!samePixels(reference, picture(form.controlsForTests().pictureView)));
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
            auto *start = dialog->findChild<QPushButton *>(QStringLiteral("startButton"));
            if (!start)
                return;
            poll.stop();
            started = true;
            start->click();
        });
        poll.start(50);
        form.controlsForTests().menusButton->click();
        QVERIFY(started);
        QVERIFY(!form.isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(form.isVisible(), 20000);
        QCOMPARE(messages.shown, QStringList());
        QVERIFY(holds(picture(form.controlsForTests().pictureView), reference));
        QVERIFY(samePixels(picture(form.controlsForTests().selectionCopy), picture(form.controlsForTests().pictureView)));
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
