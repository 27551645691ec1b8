// The command line where GNOME shows a dialog a person must answer first: the question
// whether programs may take screenshots, on first use. The program waits for the answer
// (longer than it gives a desktop that answers by itself), says on a terminal that the
// desktop is asking, ends at once when the dialog is answered or dismissed, and a denial
// is said with the command that gives the permission back. A window chosen in the
// desktop's own dialog comes with its transparent margin. The dialogs are answered with
// real key presses through GNOME's remote desktop interface. Run by tests/with-gnome.
#include "output/TestPictures.h"
#include "support/Processes.h"
#include "support/RootPicture.h"
#include "wayland/GnomeRemoteDesktop.h"
#include "wayland/SessionDesktop.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

const QString storeService = QStringLiteral("org.freedesktop.impl.portal.PermissionStore");
const QString storePath = QStringLiteral("/org/freedesktop/impl/portal/PermissionStore");

constexpr quint32 keyReturn = 0xff0d;
constexpr quint32 keyEscape = 0xff1b;
constexpr quint32 keyTab = 0xff09;
constexpr quint32 keyAlt = 0xffe9;

// The stored answer for programs outside a sandbox: "yes", "no" or empty when none.
QString storedAnswer()
{
    QDBusMessage lookup = QDBusMessage::createMethodCall(storeService, storePath, storeService, QStringLiteral("Lookup"));
    lookup << QStringLiteral("screenshot") << QStringLiteral("screenshot");
    const QDBusMessage reply = QDBusConnection::sessionBus().call(lookup);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    const auto apps = qdbus_cast<QMap<QString, QStringList>>(reply.arguments().first());
    return apps.value(QString()).value(0);
}

// Gives the permission, as a user who answered "Allow" once has it.
bool allowScreenshots()
{
    QDBusMessage allow = QDBusMessage::createMethodCall(storeService, storePath, storeService,
                                                        QStringLiteral("SetPermission"));
    allow << QStringLiteral("screenshot") << true << QStringLiteral("screenshot") << QString()
          << QStringList{QStringLiteral("yes")};
    return QDBusConnection::sessionBus().call(allow).type() == QDBusMessage::ReplyMessage;
}

// Forgets the answer, as on a new user's first use.
void forgetAnswer()
{
    QDBusMessage remove = QDBusMessage::createMethodCall(storeService, storePath, storeService,
                                                         QStringLiteral("DeletePermission"));
    remove << QStringLiteral("screenshot") << QStringLiteral("screenshot") << QString();
    QDBusConnection::sessionBus().call(remove);
}

} // namespace

class DesktopDialogsTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    GnomeRemoteDesktop keyboard;

    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }

    // Starts the program on file (after options), its standard error a terminal when
    // tty (through script(1), which puts both streams on one).
    void startGlimmora(QProcess &process, bool tty, const QString &options = {},
                       const QString &file = QStringLiteral("x.png"))
    {
        process.setWorkingDirectory(dir.path());
        process.setStandardInputFile(QProcess::nullDevice());
        const QString command = QStringLiteral(GLIMMORA_BINARY " %1 %2").arg(options, file);
        if (tty)
            process.start(QStringLiteral("script"), {QStringLiteral("-qefc"), command, QStringLiteral("/dev/null")});
        else
            process.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("exec ") + command});
        QVERIFY(process.waitForStarted(10000));
    }

    // Waits until the desktop's picture shows something other than before: the dialog.
    static bool dialogShown(const QImage &before)
    {
        for (int i = 0; i < 40; ++i) {
            const QImage now = referenceDesktop();
            if (!now.isNull() && withoutClock(now) != withoutClock(before))
                return true;
            QTest::qWait(250);
        }
        return false;
    }

    // A key pressed with Alt held: a mnemonic in a dialog.
    bool pressWithAlt(quint32 key)
    {
        return keyboard.call(QStringLiteral("NotifyKeyboardKeysym"), {keyAlt, true}) && keyboard.press(key)
               && keyboard.call(QStringLiteral("NotifyKeyboardKeysym"), {keyAlt, false});
    }

    static QByteArray finish(QProcess &process, int withinMs)
    {
        if (!process.waitForFinished(withinMs))
            return "still running";
        return process.readAllStandardError() + process.readAllStandardOutput();
    }

private slots:
    void initTestCase()
    {
        if (sessionDesktop() != SessionDesktop::Gnome)
            QSKIP("only GNOME asks on first use");
        // The runner starts the test in the background, where a shell ignores interrupts;
        // the program is started as from a terminal, where Ctrl+C reaches it.
        std::signal(SIGINT, SIG_DFL);
        QVERIFY(keyboard.start());
    }

    void init()
    {
        QFile::remove(path("x.png"));
        forgetAnswer();
        QCOMPARE(storedAnswer(), QString());
    }

    // Past the time a desktop that answers by itself is given, the program still waits,
    // having said once on the terminal what the desktop asks; "Allow" ends it with the
    // picture.
    void theFirstUseWaitsForThePerson()
    {
        const QImage before = referenceDesktop();
        QProcess glimmora;
        startGlimmora(glimmora, true);
        QVERIFY(dialogShown(before));
        QVERIFY(!glimmora.waitForFinished(12000));
        const QByteArray said = glimmora.readAllStandardOutput();
        QCOMPARE(said, QByteArray("glimmora: the desktop is asking whether to allow screenshots: answer its dialog\r\n"));
        // "Deny" has the focus.
        QVERIFY(keyboard.press(keyTab));
        QVERIFY(keyboard.press(keyReturn));
        const QByteArray rest = finish(glimmora, 10000);
        QCOMPARE(rest, QByteArray());
        QCOMPARE(glimmora.exitCode(), 0);
        QCOMPARE(storedAnswer(), QStringLiteral("yes"));
        QVERIFY(samePixels(withoutClock(decodeWithImageMagick(path("x.png"))), withoutClock(referenceDesktop())));
    }

    // "Deny" ends the run at once, and so does every later one, each saying how to give
    // the permission back; the command it names does.
    void aDenialNamesTheCommandThatGivesThePermissionBack()
    {
        const QImage before = referenceDesktop();
        QProcess glimmora;
        startGlimmora(glimmora, false);
        QVERIFY(dialogShown(before));
        QVERIFY(keyboard.press(keyReturn));
        const QByteArray said = finish(glimmora, 5000);
        QCOMPARE(glimmora.exitCode(), 1);
        QCOMPARE(storedAnswer(), QStringLiteral("no"));
        const QByteArray prefix = "glimmora: the screen could not be captured: the desktop refuses screenshots to "
                                  "this program, as its dialog was answered; to allow them again, run: ";
        QVERIFY2(said.startsWith(prefix) && said.endsWith("\n") && said.count('\n') == 1, said.constData());
        QVERIFY(!QFile::exists(path("x.png")));

        QElapsedTimer clock;
        clock.start();
        const ProcessRun again = runAlongside(QStringLiteral(GLIMMORA_BINARY), {path("x.png")}, 20000);
        QVERIFY2(clock.elapsed() < 5000, "a refused permission is said at once");
        QCOMPARE(again.status, 1);
        QCOMPARE(again.err, said);

        const QByteArray command = said.mid(prefix.size()).chopped(1);
        QCOMPARE(QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), QString::fromUtf8(command)}), 0);
        QCOMPARE(storedAnswer(), QStringLiteral("yes"));
        const ProcessRun allowed = runAlongside(QStringLiteral(GLIMMORA_BINARY), {path("x.png")}, 20000);
        QCOMPARE(allowed.err, QByteArray());
        QCOMPARE(allowed.status, 0);
    }

    // Esc dismisses the question: the run ends at once, saying what happened, and the
    // next run asks again.
    void escapeEndsTheWaitAtOnce()
    {
        const QImage before = referenceDesktop();
        QProcess glimmora;
        startGlimmora(glimmora, false);
        QVERIFY(dialogShown(before));
        QElapsedTimer clock;
        clock.start();
        QVERIFY(keyboard.press(keyEscape));
        const QByteArray said = finish(glimmora, 5000);
        QVERIFY2(clock.elapsed() < 5000, said.constData());
        QCOMPARE(glimmora.exitCode(), 1);
        QVERIFY2(said.startsWith("glimmora: the screen could not be captured: ") && said.count('\n') == 1,
                 said.constData());
        QVERIFY2(!said.contains("not available") && !said.contains("in time"), said.constData());
        QVERIFY(!QFile::exists(path("x.png")));
    }

    // Ctrl+C ends the wait at once, as the signal's own: status 130 to a shell. GNOME
    // keeps its question on the screen though the program asked it to close the request,
    // until it is answered: Esc takes it away.
    void anInterruptEndsTheWaitAtOnce()
    {
        const QImage before = referenceDesktop();
        QProcess glimmora;
        startGlimmora(glimmora, false);
        QVERIFY(dialogShown(before));
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(::kill(pid_t(glimmora.processId()), SIGINT), 0);
        QVERIFY(glimmora.waitForFinished(3000));
        QVERIFY(clock.elapsed() < 3000);
        QCOMPARE(glimmora.exitStatus(), QProcess::CrashExit);
        QVERIFY(!QFile::exists(path("x.png")));
        QVERIFY(keyboard.press(keyEscape));
        QTRY_VERIFY_WITH_TIMEOUT(withoutClock(referenceDesktop()) == withoutClock(before), 10000);
    }

    // The window is chosen in the desktop's own dialog: the program waits for a person,
    // says so on a terminal, and Esc cancels it at once.
    void theWindowDialogWaitsForThePersonAndEscCancels()
    {
        QVERIFY(allowScreenshots());
        const QImage before = referenceDesktop();
        QProcess glimmora;
        startGlimmora(glimmora, true, QStringLiteral("-w active"));
        QVERIFY(dialogShown(before));
        QVERIFY(!glimmora.waitForFinished(12000));
        QCOMPARE(glimmora.readAllStandardOutput(),
                 QByteArray("glimmora: the desktop is asking what to capture: answer its dialog\r\n"));
        QElapsedTimer clock;
        clock.start();
        QVERIFY(keyboard.press(keyEscape));
        const QByteArray said = finish(glimmora, 5000);
        QVERIFY2(clock.elapsed() < 5000, said.constData());
        QCOMPARE(glimmora.exitCode(), 1);
        QCOMPARE(said, QByteArray("glimmora: the selection was cancelled; nothing was written\r\n"));
        QVERIFY(!QFile::exists(path("x.png")));
    }

    // A window chosen in the desktop's dialog ("Grab the current window", "Take
    // Screenshot", "Share", each by its mnemonic) keeps the transparency GNOME hands with
    // it, in PNG and WebP: a GTK window's picture holds its rounded corners and its
    // shadow fading out to nothing at the picture's corners. The same pixels, alpha and
    // all, as gnome-screenshot's picture of that window.
    void aChosenWindowKeepsItsTransparentCorners_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("PNG") << QStringLiteral("w.png");
        QTest::newRow("WebP") << QStringLiteral("w.webp");
    }

    void aChosenWindowKeepsItsTransparentCorners()
    {
        QFETCH(QString, file);
        QVERIFY(allowScreenshots());
        QFile::remove(dir.filePath(file));
        const QImage bare = referenceDesktop();
        QProcess window;
        window.start(QStringLiteral("zenity"), {QStringLiteral("--info"), QStringLiteral("--text"),
                                                QStringLiteral("The window to capture")});
        QVERIFY(window.waitForStarted(10000));
        QVERIFY2(dialogShown(bare), "the window never showed");
        QTest::qWait(500);
        // gnome-screenshot's picture of it before any key reaches it (GTK then draws the
        // keyboard's focus on its button), once it has the focus: until then the tool
        // takes the whole screen.
        QTemporaryDir other;
        const QString referenceFile = other.filePath(QStringLiteral("reference.png"));
        QImage reference;
        for (int i = 0; i < 40 && (reference.isNull() || reference.size() == bare.size()); ++i) {
            if (i > 0)
                QTest::qWait(250);
            QCOMPARE(QProcess::execute(QStringLiteral("gnome-screenshot"),
                                       {QStringLiteral("-w"), QStringLiteral("-f"), referenceFile}),
                     0);
            reference = QImage(referenceFile).convertToFormat(QImage::Format_ARGB32);
        }
        QVERIFY2(!reference.isNull() && reference.size() != bare.size(), "the window never had the focus");
        const QImage shown = referenceDesktop();
        QProcess glimmora;
        startGlimmora(glimmora, false, QStringLiteral("-w active"), file);
        QVERIFY(dialogShown(shown));
        // Once it has the keyboard.
        QTest::qWait(1000);
        constexpr quint32 keyW = 0x77;
        constexpr quint32 keyS = 0x73;
        QVERIFY(pressWithAlt(keyW));
        QVERIFY(pressWithAlt(keyS));
        // The dialog comes back with the picture after its delay, to be shared: until
        // then, the key reaches the window, which has no use for it.
        for (int i = 0; i < 10 && !glimmora.waitForFinished(1500); ++i)
            QVERIFY(pressWithAlt(keyS));
        QCOMPARE(glimmora.state(), QProcess::NotRunning);
        QCOMPARE(glimmora.readAllStandardError() + glimmora.readAllStandardOutput(), QByteArray());
        QCOMPARE(glimmora.exitCode(), 0);
        window.terminate();
        window.waitForFinished(5000);
        const QImage written = decodeRgbaWithImageMagick(dir.filePath(file), reference.width(), reference.height());
        QVERIFY2(!written.isNull(), "not the window's size");
        const int right = written.width() - 1;
        const int bottom = written.height() - 1;
        for (const QPoint corner : {QPoint(0, 0), QPoint(right, 0), QPoint(0, bottom), QPoint(right, bottom)})
            QCOMPARE(qAlpha(written.pixel(corner)), 0);
        QCOMPARE(qAlpha(written.pixel(written.width() / 2, written.height() / 2)), 255);
        // Every pixel's alpha, and the colour of every pixel that shows.
        int differing = 0;
        for (int y = 0; y < reference.height(); ++y)
            for (int x = 0; x < reference.width(); ++x) {
                const QRgb a = written.pixel(x, y);
                const QRgb b = reference.pixel(x, y);
                differing += qAlpha(a) != qAlpha(b) || (qAlpha(b) != 0 && a != b);
            }
        QCOMPARE(differing, 0);
    }
};

QTEST_MAIN(DesktopDialogsTest)
#include "desktop_dialogs_test.moc"
