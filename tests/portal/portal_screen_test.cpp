// The screen read through the desktop portal, against a portal of the test's own on a
// private session bus: what a capture holds, what becomes of the portal's file, and
// what the user is told when the desktop refuses or stays silent.
#include "app/window/MainWindow.h"
#include "core/PixelsImage.h"
#include "support/FakePlatform.h"
#include "support/FakePortal.h"
#include "platform/portal/PortalScreen.h"
#include "support/PrivateBus.h"
#include "support/RootPicture.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <cstring>
#include <sys/stat.h>

using namespace std::chrono_literals;

namespace {

// Makes the outcome of a capture comparable: the message of the Failure, or an empty string when
// grab succeeded. Exceptions of other types are not caught here.
QString captureFailure(PortalScreen &screen, Bitmap &target)
{
    try {
        screen.grab(target);
    } catch (const Failure &failure) {
        return failure.message();
    }
    return {};
}

// An empty slot gives a null QImage rather than a null pointer being dereferenced.
QImage picture(const PictureSlot *slot)
{
    return slot->bitmap() ? imageOf(slot->bitmap()->pixels) : QImage();
}

} // namespace

// One private bus serves the whole run. Before every test and every data row init puts a new
// FakePortal on it, and cleanup takes it away, so settings, requests and files of one row do not
// reach the next. A test sets the fake's fields, builds a PortalScreen on client, captures into a
// Bitmap, and then reads from the fake's lists what was asked and handed out. The bus is declared
// first and so destroyed last, after the members that are connected to it.
class PortalScreenTest : public QObject {
    Q_OBJECT
    std::unique_ptr<PrivateBus> bus;
    // May be null in the middle of a test: the row without a portal resets it, and the checks that
    // follow must allow for that.
    std::unique_ptr<FakePortal> portal;
    // QDBusConnection has no default constructor, so the member needs some name until init assigns
    // the real connection.
    QDBusConnection client{QString()};

private slots:
    void initTestCase()
    {
        bus = std::make_unique<PrivateBus>();
        // When this fails Qt Test runs none of the test functions, so none of them has to check
        // the bus again.
        QVERIFY2(bus->isRunning(), "dbus-daemon did not start");
    }

    void init()
    {
        portal = std::make_unique<FakePortal>(bus->connect());
        // The fake must be serving before any screen is built, or a capture would fail with "no
        // desktop portal is running" instead of what the test is after.
        QVERIFY(portal->isServing());
        client = bus->connect();
        QVERIFY(client.isConnected());
    }

    void answeredRequestGivesTheTopLeftOfThePicture_data()
    {
        // The answer is a signal apart from the method's reply and may come before it. A screen
        // that began to listen only after reading the reply would miss it and run into its time
        // limit.
        QTest::addColumn<bool>("answerBeforeReply");
        // Here the request path cannot be worked out beforehand from the token; the screen has to
        // follow the one given in the reply.
        QTest::addColumn<bool>("ownHandlePaths");
        QTest::newRow("answer after the reply") << false << false;
        QTest::newRow("answer overtakes the reply") << true << false;
        QTest::newRow("portal chooses the request path") << false << true;
    }

    void answeredRequestGivesTheTopLeftOfThePicture()
    {
        QFETCH(bool, answerBeforeReply);
        QFETCH(bool, ownHandlePaths);
        // Larger than the 64 by 48 target, so 16 columns on the right and 12 rows at the bottom
        // must be cut off, without any scaling.
        portal->picture = makePattern(QSize(80, 60), 1);
        portal->answerBeforeReply = answerBeforeReply;
        portal->ownHandlePaths = ownHandlePaths;
        PortalScreen screen(client, 5s);
        Bitmap target = makeBitmap(64, 48, 24);

        QCOMPARE(captureFailure(screen, target), QString());
        QVERIFY(samePixels(imageOf(target.pixels), portal->picture.copy(0, 0, 64, 48)));
        QCOMPARE(target.pixels.format(), PixelFormat::RGB32);

        // Exactly one request: a second would mean that the user is asked twice for one capture.
        QCOMPARE(portal->requests.size(), 1);
        const FakePortal::Request &request = portal->requests.first();
        QCOMPARE(request.parentWindow, QString());
        QCOMPARE(request.options.value(QStringLiteral("interactive")), QVariant(false));
        // The token becomes part of a D-Bus object path, whose elements may hold only letters,
        // digits and underscores; a hyphen, for one, would make the path invalid.
        const QString token = request.options.value(QStringLiteral("handle_token")).toString();
        QVERIFY2(QRegularExpression(QStringLiteral("^[A-Za-z0-9_]+$")).match(token).hasMatch(),
                 qPrintable(token));
        // The portal's file is the program's to remove once read.
        QCOMPARE(portal->files.size(), 1);
        QVERIFY(!QFile::exists(portal->files.first()));
    }

    void failuresSayWhyAndLeaveTheBitmapAlone_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<uint>("refusalCode");
        QTest::addColumn<QSize>("pictureSize");
        QTest::addColumn<bool>("portalRunning");
        QTest::addColumn<QString>("message");
        const int picture = int(FakePortal::Answer::Picture);
        const int refusal = int(FakePortal::Answer::Refusal);
        const int silence = int(FakePortal::Answer::Silence);
        const QString prefix = QStringLiteral("The screen could not be captured: ");
        // The u suffix matters: the column is declared as uint, and Qt Test stops on a value of
        // another type.
        QTest::newRow("user cancelled") << refusal << 1u << QSize(80, 60) << true
                                        << prefix + "the desktop refused the screenshot";
        QTest::newRow("request ended otherwise") << refusal << 2u << QSize(80, 60) << true
                                                 << prefix + "the desktop could not take the screenshot";
        QTest::newRow("no answer") << silence << 0u << QSize(80, 60) << true
                                   << prefix + "the desktop did not answer in time";
        QTest::newRow("no portal on the bus") << picture << 0u << QSize(80, 60) << false
                                              << prefix + "no desktop portal is running";
        // One column short, 63 against 64, while the 60 rows are enough. The next row turns this
        // round with 47 rows against 48, so width and height are each tested alone at their limit.
        QTest::newRow("picture narrower than the screen") << picture << 0u << QSize(63, 60) << true
            << prefix + "the desktop's picture is smaller than the screen";
        QTest::newRow("picture lower than the screen") << picture << 0u << QSize(80, 47) << true
            << prefix + "the desktop's picture is smaller than the screen";
    }

    void failuresSayWhyAndLeaveTheBitmapAlone()
    {
        QFETCH(int, answer);
        QFETCH(uint, refusalCode);
        QFETCH(QSize, pictureSize);
        QFETCH(bool, portalRunning);
        QFETCH(QString, message);
        portal->answer = FakePortal::Answer(answer);
        portal->refusalCode = refusalCode;
        portal->picture = makePattern(pictureSize, 2);
        // Destroying the fake takes the portal off the bus before the screen asks for it. From
        // here on the pointer is null.
        if (!portalRunning)
            portal.reset();
        PortalScreen screen(client, 300ms);
        Bitmap target = makeBitmap(64, 48, 24);
        // Taken from a copy, so a capture that wrote into the target's memory could not change the
        // expected picture along with it.
        const QImage before = imageOf(target.pixels.copy());

        QCOMPARE(captureFailure(screen, target), message);
        QCOMPARE(imageOf(target.pixels), before);
        if (!portal)
            return;
        QCOMPARE(portal->requests.size(), 1);
        // A picture rejected for its size is still the program's to remove. Where no file was
        // handed out the list is empty and nothing is checked.
        for (const QString &file : std::as_const(portal->files))
            QVERIFY2(!QFile::exists(file), qPrintable(file));
        // A request given up on is closed, so the desktop drops whatever it still shows.
        if (portal->answer == FakePortal::Answer::Silence)
            QTRY_COMPARE(portal->closed, QStringList{portal->requests.first().handle});
        else
            QCOMPARE(portal->closed, QStringList());
    }

    // A picture the desktop hands after the program gave up (a person answered late) is
    // removed once it comes, while the program runs on.
    void aPictureAnsweredTooLateIsRemoved()
    {
        portal->picture = makePattern(QSize(80, 60), 5);
        // The answer is due after 700 ms, later than both 200 ms spans given to the screen put
        // together, so grab has returned with its failure by then.
        portal->answerDelayMs = 700;
        PortalScreen screen(client, 200ms, 200ms);
        Bitmap target = makeBitmap(64, 48, 24);
        QCOMPARE(captureFailure(screen, target),
                 QStringLiteral("The screen could not be captured: the desktop did not answer in time"));
        // Both waits run the event loop, through which the late answer is delivered. This one has
        // to come first: until the fake has written its file, first() in the next line would be
        // called on an empty list.
        QTRY_COMPARE(portal->files.size(), 1);
        QTRY_VERIFY2(!QFile::exists(portal->files.first()), qPrintable(portal->files.first()));
    }

    void answersFromOtherClientsAreIgnored()
    {
        // Another program on the bus answers our request first, naming a file of its
        // choice: it must be neither shown nor removed.
        QTemporaryDir dir;
        const QString planted = dir.filePath(QStringLiteral("planted.png"));
        QVERIFY(makePattern(QSize(80, 60), 3).save(planted));
        QDBusConnection intruder = bus->connect();
        portal->picture = makePattern(QSize(80, 60), 4);
        // The callback refers to locals of this test, which is sound because it runs inside the
        // capture below. Path, interface, member and result code of the forged signal are those of
        // a real answer; what gives it away is the connection it was sent from.
        portal->beforeAnswer = [&](const QString &handle, const QString &target) {
            QDBusMessage forged = QDBusMessage::createTargetedSignal(
                target, handle, QStringLiteral("org.freedesktop.portal.Request"),
                QStringLiteral("Response"));
            forged << 0u
                   << QVariantMap{{QStringLiteral("uri"), QUrl::fromLocalFile(planted).toString()}};
            QVERIFY(intruder.send(forged));
            // The bus daemon handles the messages of one connection in order, so a reply to this
            // blocking call means that the forged signal has already been passed on. Without it
            // the real answer might win the race and the test would prove nothing.
            intruder.call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                         QStringLiteral("/org/freedesktop/DBus"),
                                                         QStringLiteral("org.freedesktop.DBus"),
                                                         QStringLiteral("GetId")));
        };
        PortalScreen screen(client, 5s);
        Bitmap target = makeBitmap(64, 48, 24);

        QCOMPARE(captureFailure(screen, target), QString());
        // The two pictures are made from different patterns, 3 for the planted one and 4 for the
        // portal's, so the pixels tell which file was read.
        QVERIFY(samePixels(imageOf(target.pixels), portal->picture.copy(0, 0, 64, 48)));
        QVERIFY(QFile::exists(planted));
    }

    // The portal names something that is not a picture made for this request: it is
    // neither read past its kind nor removed, and the error box says so. A named pipe
    // must not stop the program.
    void fileNotMadeForTheRequestIsLeftAlone_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        const QString prefix = QStringLiteral("The screen could not be captured: ");
        QTest::newRow("picture from before") << "old" << prefix + "the desktop named a file that was not made for this capture";
        QTest::newRow("named pipe") << "pipe" << prefix + "the desktop's picture is not a regular file";
        QTest::newRow("folder") << "folder" << prefix + "the desktop's picture is not a regular file";
        QTest::newRow("link to a new picture") << "link" << prefix + "the desktop's picture is not a regular file";
    }
    void fileNotMadeForTheRequestIsLeftAlone()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QTemporaryDir dir;
        // The path the portal names in each row. Only what lies there differs; the second path
        // serves as the target in the link row.
        const QString named = dir.filePath(QStringLiteral("holiday.png"));
        const QString linked = dir.filePath(QStringLiteral("new.png"));
        const QImage holiday = makePattern(QSize(80, 60), 20);
        if (kind == QLatin1String("old")) {
            QVERIFY(holiday.save(named));
            QFile file(named);
            // The file must be open for its time to be set. ReadWrite keeps the contents, which
            // WriteOnly would cut to nothing, and they are compared again at the end.
            QVERIFY(file.open(QIODevice::ReadWrite));
            // An hour back puts the file clearly before the request; one saved just now could pass
            // for a new picture.
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        } else if (kind == QLatin1String("pipe")) {
            // Opening a pipe for reading normally blocks until someone writes to it, and nobody
            // does here, so reading it like a picture would hang the test.
            QCOMPARE(::mkfifo(QFile::encodeName(named).constData(), 0600), 0);
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("holiday.png")));
        } else {
            // The target is saved only when the request is under way, so its age is no reason to
            // reject it and the link alone must be. A QVERIFY that fails in here leaves just the
            // lambda, not the test, though the failure is still recorded.
            portal->beforeAnswer = [&](const QString &, const QString &) {
                QVERIFY(holiday.save(linked));
                QVERIFY(QFile::link(linked, named));
            };
        }
        portal->namedFile = named;
        PortalScreen screen(client, 5s);
        Bitmap target = makeBitmap(64, 48, 24);
        const QImage before = imageOf(target.pixels.copy());

        QCOMPARE(captureFailure(screen, target), message);
        QCOMPARE(imageOf(target.pixels), before);
        // exists() follows links, so the second half keeps a link counting as present even when
        // its target is gone. The target has a check of its own below.
        QVERIFY(QFileInfo::exists(named) || QFileInfo(named).isSymLink());
        if (kind == QLatin1String("old"))
            QVERIFY(samePixels(QImage(named), holiday));
        if (kind == QLatin1String("link"))
            QVERIFY(QFileInfo::exists(linked));
    }

    // Two 8K monitors side by side: a picture past Qt's usual limit for decoded images.
    void pictureOfTwoEightKMonitorsIsRead()
    {
        // At 4 bytes a pixel this is 8192 × 4097 × 4 = 134,250,496 bytes, one row of 32,768 bytes
        // more than 128 MiB, the default limit of Qt 6. With 4096 rows it would fit exactly and
        // test nothing.
        QImage big(8192, 4097, QImage::Format_RGB32);
        big.fill(qRgb(10, 20, 30));
        const QImage corner = makePattern(QSize(64, 48), 21);
        // Copies whole rows of raw bytes into the top left corner, so both images need the same
        // 32-bit pixel layout.
        for (int y = 0; y < corner.height(); ++y)
            std::memcpy(big.scanLine(y), corner.constScanLine(y), size_t(corner.bytesPerLine()));
        big.setPixel(8191, 4096, qRgb(1, 2, 3));
        portal->picture = big;
        PortalScreen screen(client, 30s);
        Bitmap target = makeBitmap(64, 48, 24);

        QCOMPARE(captureFailure(screen, target), QString());
        QVERIFY(samePixels(imageOf(target.pixels), corner));
        QCOMPARE(portal->files.size(), 1);
        QVERIFY(!QFile::exists(portal->files.first()));
    }

    void capturesKeepTheBitmapsFormatAndMemory_data()
    {
        QTest::addColumn<int>("depth");
        QTest::newRow("24 bits") << 24;
        QTest::newRow("32 bits") << 32;
        QTest::newRow("16 bits") << 16;
        QTest::newRow("8 bits") << 8;
    }

    void capturesKeepTheBitmapsFormatAndMemory()
    {
        QFETCH(int, depth);
        PortalScreen screen(client, 5s);
        Bitmap target = makeBitmap(64, 48, depth);
        // Format and colour table are noted before the first capture, because the target is what
        // might be changed by it.
        const QImage::Format format = imageFormat(target.pixels.format());
        const QVector<QRgb> palette = target.pixels.colorTable();

        portal->picture = makePattern(QSize(70, 50), 5);
        QCOMPARE(captureFailure(screen, target), QString());
        const uchar *memory = target.pixels.constBits();
        // While this image is alive, the next capture must move the target to other memory instead
        // of writing over the pixels shown here.
        const QImage first = imageOf(target.pixels);

        portal->picture = makePattern(QSize(70, 50), 6);
        QCOMPARE(captureFailure(screen, target), QString());
        // A copy made before the capture keeps the earlier picture.
        QVERIFY(target.pixels.constBits() != memory);
        QCOMPARE(first.format(), format);
        // The expected picture goes the same way as a capture: cut from 70 by 50 to 64 by 48, then
        // converted to the target's format with the target's own colours.
        QVERIFY(samePixels(first, makePattern(QSize(70, 50), 5).copy(0, 0, 64, 48)
                                      .convertToFormat(format, palette)));

        // With nothing else holding it, the next capture overwrites the same pixels.
        memory = target.pixels.constBits();
        portal->picture = makePattern(QSize(70, 50), 7);
        QCOMPARE(captureFailure(screen, target), QString());
        QCOMPARE(target.pixels.constBits(), memory);
        QCOMPARE(imageFormat(target.pixels.format()), format);
        QCOMPARE(target.pixels.colorTable(), palette);
        QVERIFY(samePixels(imageOf(target.pixels), makePattern(QSize(70, 50), 7).copy(0, 0, 64, 48)
                                              .convertToFormat(format, palette)));
    }

    void mainWindowCapturesThroughThePortal()
    {
        PortalScreen screen(client, 5s);
        FakePlatform fakes;
        Platform platform = fakes.withScreen(screen);
        const QSize size = screen.size();
        // The X server shows one thing and the desktop another: the capture is the desktop's.
        setRootPicture(makePattern(size, 8));
        // The portal's picture is 16 pixels larger each way, so the window shows the right one
        // only if it is cut to the screen's size.
        portal->picture = makePattern(size + QSize(16, 16), 9);

        // The constructor already captures, as the checks before show() demand, so the portal's
        // picture must be set above this line.
        MainWindow form(platform);
        QCOMPARE(form.screenSize(), size);
        QVERIFY(samePixels(picture(form.controlsForTests().pictureView), portal->picture.copy(QRect(QPoint(), size))));
        // After a capture the selection starts out as the whole picture.
        QVERIFY(samePixels(picture(form.controlsForTests().selectionCopy), picture(form.controlsForTests().pictureView)));

        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // A new pattern before the click, so a window that kept its first picture would fail the
        // comparison.
        portal->picture = makePattern(size + QSize(16, 16), 10);
        // click() returns after the directly connected slots have run, so the result is checked
        // without waiting.
        form.controlsForTests().captureButton->click();
        QVERIFY(form.isVisible());
        QVERIFY(samePixels(picture(form.controlsForTests().pictureView), portal->picture.copy(QRect(QPoint(), size))));
        QVERIFY(samePixels(picture(form.controlsForTests().selectionCopy), picture(form.controlsForTests().pictureView)));
        QVERIFY(fakes.messages.errors.isEmpty());
    }

    void refusalReachesTheErrorBoxWithoutAFakeCapture()
    {
        PortalScreen screen(client, 5s);
        FakePlatform fakes;
        Platform platform = fakes.withScreen(screen);
        // Fills the X server's screen with a pattern that is not white, so falling back to its
        // pixels after the refusal would show in the pane.
        setRootPicture(makePattern(screen.size(), 11));
        // Has to be set before the window is built, since the constructor makes the capture that
        // is refused.
        portal->answer = FakePortal::Answer::Refusal;

        MainWindow form(platform);
        // Comparing the whole list also proves that the user sees one box and not several. The
        // text ends in a full stop, which the message of the Failure itself does not have.
        QCOMPARE(fakes.messages.errors,
                 QStringList{"The screen could not be captured: the desktop refused the screenshot."});
        // The pane holds the blank white drawing surface, not a picture passed off as the screen.
        const QImage shown = picture(form.controlsForTests().pictureView);
        // A slot without a bitmap would give a null image and fail here, so the pane must really
        // hold a surface of the screen's size.
        QCOMPARE(shown.size(), screen.size());
        QImage white(shown.size(), QImage::Format_RGB32);
        white.fill(Qt::white);
        QVERIFY(samePixels(shown, white));
    }

    // Runs after failed tests too. The fake may still hold a callback that refers to locals of the
    // finished test, so it must not live on into the next one.
    void cleanup() { portal.reset(); }

    void cleanupTestCase()
    {
        // The member lets go of its connection before the bus it leads to is taken down.
        client = QDBusConnection(QString());
        bus.reset();
    }
};

QTEST_MAIN(PortalScreenTest)
#include "portal_screen_test.moc"
