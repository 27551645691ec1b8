// The program's command line in a real Wayland session (sway, GNOME Shell or KWin). On
// sway, through the compositor's own copies: the whole desktop, outputs chosen by name
// and number and rectangles of them, each the same pixels as grim's in the same session
// (grim, grim -o, grim -g in logical pixels), also without any session bus; a window by
// sway's IPC as grim -g pictures its rectangle; the pointer as grim -c, and left out
// without -p; the selection on the frozen copy with real input, each output showing its
// own pixels 1:1 as grim reads them off the screen mid-drag. On GNOME and KWin, outputs out of the real portal's
// picture against the desktop's own screenshot tool's, and what the portal cannot do
// said so. Everywhere, the clipboard through wl-copy, pasted by wl-paste after the
// program returned.
#include "output/TestPictures.h"
#include "support/Complaint.h"
#include "support/FreshFolder.h"
#include "support/Processes.h"
#include "support/RootPicture.h"
#include "wayland/FlatWindow.h"
#include "wayland/GnomeRemoteDesktop.h"
#include "wayland/KwinInput.h"
#include "wayland/SessionDesktop.h"
#include "wayland/SessionRuns.h"
#include "wayland/VirtualInput.h"

#include "app/cli/CommandLine.h"
#include "crop/SelectionPainting.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QKeyEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPalette>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// The same pixels, but for a clock that may have turned in between (GNOME's top bar);
// origin is where a lies in the desktop's picture.
bool samePixelsAt(const QImage &a, const QImage &b, QPoint origin)
{
    return samePixels(withoutClock(a, origin), withoutClock(b, origin));
}

// The scale of the desktop's picture on GNOME and KWin: the sharpest output's.
double pictureScale()
{
    double scale = 1;
    for (const Output &o : sessionOutputs())
        scale = std::max(scale, o.scale);
    return scale;
}

// rect (logical pixels) in the device pixels of a picture at scale, each edge rounded.
QRect deviceRect(const QRect &rect, double scale)
{
    const int left = qRound(rect.x() * scale), top = qRound(rect.y() * scale);
    return QRect(left, top, qRound((rect.x() + rect.width()) * scale) - left,
                 qRound((rect.y() + rect.height()) * scale) - top);
}

// The output a selection test drags on, and the arguments that show it: "primary" (-s),
// "last" (-m NAME -s of the last output), "all first" and "all last" (-m all -s, dragged
// on the first or the last output). Nothing where the desktop has one output and the row
// needs two.
struct DragOutput {
    Output output;
    QStringList args;
    bool whole = false;
};

std::optional<DragOutput> dragOutput(const QString &on)
{
    const QList<Output> list = sessionOutputs();
    if (list.isEmpty() || (on != QLatin1String("primary") && list.size() < 2))
        return std::nullopt;
    const QString file = QStringLiteral("s.png");
    if (on == QLatin1String("primary"))
        return DragOutput{list.front(), {QStringLiteral("-s"), file}, false};
    if (on == QLatin1String("last"))
        return DragOutput{list.back(), {QStringLiteral("-m"), list.back().name, QStringLiteral("-s"), file}, false};
    return DragOutput{on == QLatin1String("all first") ? list.front() : list.back(),
                      {QStringLiteral("-m"), QStringLiteral("all"), QStringLiteral("-s"), file}, true};
}

// The line that moves the pointer into output's bottom-right corner, where the
// compositor, which draws it into its copies (sway's headless outputs have no cursor
// plane), draws it out of the way of the rectangles the tests take.
QString parked(const Output &output)
{
    return onOutput(QStringLiteral("move %1 %2").arg(output.rect.width() - 1).arg(output.rect.height() - 1), output);
}

// The same lines on GNOME Shell, through org.gnome.Mutter.RemoteDesktop, whose pointer
// moves only by relative motions (one to an absolute place needs a screen-cast stream with
// a reader). The shell keeps the pointer on the monitor it stands on: a motion past the
// layout's edge stops at that monitor's edge. So the pointer is first brought into the
// layout's bottom-left corner from wherever the test before left it: down, then left along
// the bottom, on into each monitor to the left in turn (the top left corner opens the
// Overview). On its physical layout the shell multiplies a motion by the scale of the
// monitor the pointer stands on, and past a monitor's edge what is left of it by the next
// one's (mutter's relative_motion_filter): a move to another monitor goes to 4 pixels short
// of the edge, over it to 4 pixels past it, then on, each part in its monitor's scale. It
// goes over halfway down: beside the top bar a barrier of the shell's stops the pointer at
// the primary's right edge. The session is stopped with the object.
class RemoteInput {
public:
    bool start()
    {
        const bool physical = gnomeLayoutIsPhysical();
        for (const QScreen *screen : QGuiApplication::screens())
            m_monitors.push_back({screen->geometry(), physical ? screen->devicePixelRatio() : 1.0});
        return !m_monitors.empty() && m_desktop.start();
    }

    bool send(const QString &line)
    {
        const QStringList words = line.split(QLatin1Char(' '));
        if (words[0] == QLatin1String("move")) {
            if (!m_at && !intoTheCorner())
                return false;
            return moveTo(layout().topLeft() + QPointF(words[1].toInt(), words[2].toInt()));
        }
        if (words[0] == QLatin1String("press") || words[0] == QLatin1String("release"))
            return m_desktop.call(QStringLiteral("NotifyPointerButton"),
                                  {words[1].toInt(), words[0] == QLatin1String("press")});
        // The keys by their X keysyms.
        constexpr quint32 keyShift = 0xffe1;
        if (words[0] == QLatin1String("shift") && words.size() == 2)
            return m_desktop.call(QStringLiteral("NotifyKeyboardKeysym"), {keyShift, words[1] == QLatin1String("on")});
        const quint32 key = words[0] == QLatin1String("escape") ? 0xff1b : words.size() == 2 ? keysym(words[1]) : 0;
        return key != 0 && m_desktop.press(key);
    }

private:
    // The keysym of a key VirtualInput names, or 0.
    static quint32 keysym(const QString &name)
    {
        static const QHash<QString, quint32> keys{{QStringLiteral("right"), 0xff53}, {QStringLiteral("down"), 0xff54},
                                                  {QStringLiteral("return"), 0xff0d}, {QStringLiteral("space"), 0x20}};
        return keys.value(name);
    }

    struct Monitor {
        QRect rect;   // on the layout
        double scale; // the shell's pixels of the layout a pixel of motion moves across
    };

    QRect layout() const
    {
        QRect whole;
        for (const Monitor &m : m_monitors)
            whole |= m.rect;
        return whole;
    }

    const Monitor *monitorAt(QPointF at) const
    {
        for (const Monitor &m : m_monitors)
            if (QRectF(m.rect).contains(at))
                return &m;
        return nullptr;
    }

    bool motion(double dx, double dy)
    {
        return m_desktop.call(QStringLiteral("NotifyPointerMotionRelative"), {dx, dy});
    }

    bool intoTheCorner()
    {
        constexpr double far = 100000;
        if (!motion(0, far))
            return false;
        for (size_t i = 0; i < m_monitors.size(); ++i)
            if (!motion(-far, 0) || !motion(-1, 0))
                return false;
        if (!motion(-far, 0) || !motion(0, far))
            return false;
        const Monitor *leftmost = &m_monitors.front();
        for (const Monitor &m : m_monitors)
            if (m.rect.left() < leftmost->rect.left())
                leftmost = &m;
        m_at = QPointF(leftmost->rect.left(), leftmost->rect.bottom());
        return true;
    }

    // By delta on the monitor the pointer stands on, at its scale.
    bool by(QPointF delta, double scale)
    {
        *m_at += delta;
        return motion(delta.x() / scale, delta.y() / scale);
    }

    bool moveTo(QPointF to)
    {
        const Monitor *there = monitorAt(to);
        for (const Monitor *here = monitorAt(*m_at); here != there; here = monitorAt(*m_at)) {
            // Monitors side by side, as the runner lays them out.
            if (!here || !there)
                return false;
            const int direction = to.x() > m_at->x() ? 1 : -1;
            const double edge = direction > 0 ? here->rect.right() + 1 : here->rect.left();
            const double across = here->rect.center().y();
            const Monitor *next = monitorAt(QPointF(edge + 4 * direction, across));
            if (!next || !by(QPointF(edge - 4 * direction, across) - *m_at, here->scale))
                return false;
            if (!motion(4 * direction + 4 * direction / next->scale, 0))
                return false;
            m_at = QPointF(edge + 4 * direction, across);
        }
        return by(to - *m_at, there->scale);
    }

    GnomeRemoteDesktop m_desktop;
    std::vector<Monitor> m_monitors;
    std::optional<QPointF> m_at; // where the pointer is, once it was brought into the corner
};

// Whether GNOME Shell shows its Overview; if so, it is left, for the tests after.
bool overviewWasOpen()
{
    const auto property = [](const char *method) {
        return QDBusMessage::createMethodCall(QStringLiteral("org.gnome.Shell"), QStringLiteral("/org/gnome/Shell"),
                                              QStringLiteral("org.freedesktop.DBus.Properties"),
                                              QString::fromLatin1(method))
               << QStringLiteral("org.gnome.Shell") << QStringLiteral("OverviewActive");
    };
    const QDBusMessage reply = QDBusConnection::sessionBus().call(property("Get"));
    const bool open = reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
                      && reply.arguments().first().value<QDBusVariant>().variant().toBool();
    if (open)
        QDBusConnection::sessionBus().call(property("Set") << QVariant::fromValue(QDBusVariant(false)));
    return open;
}

// A window that counts the keys it is given, as a terminal the command is typed into.
class KeyCounter : public QWidget {
public:
    int keys = 0;

protected:
    void keyPressEvent(QKeyEvent *) override { ++keys; }
};

// The session's own input: a virtual pointer and keyboard on sway, GNOME's remote desktop.
class SessionInput {
public:
    bool start()
    {
        if (sessionDesktop() == SessionDesktop::Kwin)
            return m_kwin.start();
        return sessionDesktop() == SessionDesktop::Gnome ? m_remote.start() : m_virtual.start();
    }
    bool send(const QString &line)
    {
        if (sessionDesktop() == SessionDesktop::Kwin)
            return m_kwin.send(line);
        return sessionDesktop() == SessionDesktop::Gnome ? m_remote.send(line) : m_virtual.send(line);
    }

private:
    VirtualInput m_virtual;
    RemoteInput m_remote;
    KwinInput m_kwin; // KWin's fake input
};

} // namespace

class WaylandCliTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }

    // Starts the selection and returns once it stands on the screen with the focus (on
    // sway, that of the output dragged on: the compositor focuses a new window on the
    // focused output).
    void startSelection(QProcess &glimmora, const QStringList &args, const Output &output)
    {
        if (sessionDesktop() == SessionDesktop::Sway)
            QCOMPARE(QProcess::execute(QStringLiteral("swaymsg"),
                                       {QStringLiteral("-q"), QStringLiteral("focus"), QStringLiteral("output"), output.name}),
                     0);
        startGlimmora(glimmora, dir.path(), args);
        // Once the compositor has given it the focus, and it has drawn itself.
        // (GNOME tells no other program which window has it: a while to start and draw.)
        if (sessionDesktop() == SessionDesktop::Sway)
            QTRY_VERIFY_WITH_TIMEOUT(focusedView().title == QLatin1String("Glimmora: drag a rectangle"), 20000);
        else
            QTest::qWait(4000);
        QTest::qWait(500);
    }

private slots:
    void init()
    {
        emptyFolder(dir.path());
    }

    // The whole desktop, each output and rectangles of them, in the layout's logical
    // pixels at the scale grim takes them: the greatest of the outputs they touch.
    void outputsAreGrimsPictures()
    {
        if (sessionDesktop() != SessionDesktop::Sway)
            QSKIP("the desktop makes no copies of its own: the portal pictures it");
        const QList<Output> list = outputs();
        QVERIFY(!list.isEmpty());
        QRect logical;
        for (const Output &o : list)
            logical |= o.rect;
        QCOMPARE(runGlimmora(dir.path(), {QStringLiteral("-m"), QStringLiteral("all"), QStringLiteral("all.png")}).status, 0);
        QVERIFY(samePixels(decodeWithImageMagick(path("all.png")), grimDesktop()));
        // A rectangle of the whole desktop, over the outputs' seam where there is one.
        const QRect across = QRect(list.front().rect.right() - 40, 30, 90, 70) & logical;
        QCOMPARE(runGlimmora(dir.path(), {QStringLiteral("-m"), QStringLiteral("all"), QStringLiteral("-g"),
                                          geometryText(across.translated(-logical.topLeft())), QStringLiteral("a.ppm")})
                     .status,
                 0);
        QVERIFY(samePixels(decodeWithImageMagick(path("a.ppm")), grimRect(across)));
        for (const QString &which : {QStringLiteral("name"), QStringLiteral("number")}) {
            for (qsizetype i = 0; i < list.size(); ++i) {
                const Output &o = list[i];
                const QString choice = which == QLatin1String("name") ? o.name : QString::number(i);
                const ProcessRun run = runGlimmora(dir.path(), {QStringLiteral("-m"), choice, QStringLiteral("o.ppm")});
                QCOMPARE(run.err, QByteArray());
                // The output's own buffer pixels, at its own scale (as many rows as its
                // logical height at that scale makes whole).
                const QImage shot = decodeWithImageMagick(path("o.ppm"));
                QCOMPARE(shot.width(), qRound(o.rect.width() * o.scale));
                QVERIFY2(samePixels(shot, grimShot({QStringLiteral("-o"), o.name})), qPrintable(choice));
                QCOMPARE(runGlimmora(dir.path(), {QStringLiteral("-m"), choice, QStringLiteral("-g"),
                                                  QStringLiteral("100x80+10+20"), QStringLiteral("g.png")}).status, 0);
                QVERIFY2(samePixels(decodeWithImageMagick(path("g.png")),
                                    grimRect(QRect(o.rect.topLeft() + QPoint(10, 20), QSize(100, 80)))),
                         qPrintable(choice));
            }
        }
        checkComplaint(runGlimmora(dir.path(), {QStringLiteral("-m"), QStringLiteral("nowhere"), QStringLiteral("x.png")}),
                       1, QStringLiteral("there is no monitor 'nowhere': there are 0 ("));
    }

    // The compositor's copies need no portal: a run without any session bus captures.
    void aRunWithoutASessionBusCaptures()
    {
        if (sessionDesktop() != SessionDesktop::Sway)
            QSKIP("the desktop makes no copies of its own: the portal pictures it");
        QProcessEnvironment alone = QProcessEnvironment::systemEnvironment();
        alone.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        alone.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent/bus"));
        const ProcessRun run = runGlimmora(dir.path(), {QStringLiteral("-m"), QStringLiteral("all"), QStringLiteral("x.ppm")}, alone);
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.status, 0);
        QVERIFY(samePixels(decodeWithImageMagick(path("x.ppm")), grimDesktop()));
    }

    // The route a run takes, in one line of --version.
    void theVersionSaysTheRoute()
    {
        const ProcessRun run = runGlimmora(dir.path(), {QStringLiteral("--version")});
        QCOMPARE(run.status, 0);
        const QByteArray line = sessionDesktop() == SessionDesktop::Sway
                                    ? "\nscreen: wlr-screencopy (the Wayland compositor's own copies of its outputs)\n"
                                    : "\nscreen: the desktop portal's Screenshot interface\n";
        QVERIFY2(run.out.contains(line), run.out.constData());
    }

    // A real window, found through sway's IPC, focused or by its con_id: the pixels grim
    // takes at its rectangle.
    void aWindowIsGrimsPictureOfItsRectangle()
    {
        if (sessionDesktop() != SessionDesktop::Sway)
            QSKIP("the desktop makes no copies of its own: the portal pictures it");
        const auto window = flatWindow(QStringLiteral("glimmora-test-window"), QColor(200, 40, 90));
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        std::optional<SwayView> view;
        QTRY_VERIFY_WITH_TIMEOUT((view = focusedView()) && view->title == QLatin1String("glimmora-test-window"), 10000);
        // Until the compositor shows it where it says it is.
        QTRY_VERIFY_WITH_TIMEOUT(grimRect(view->rect).pixel(view->rect.width() / 2, view->rect.height() / 2)
                                     == qRgb(200, 40, 90),
                                 10000);
        const QImage expected = grimRect(view->rect);
        for (const QString &which : {QStringLiteral("active"), QString::number(view->id)}) {
            const ProcessRun run = runGlimmora(dir.path(), {QStringLiteral("-w"), which, QStringLiteral("w.ppm")});
            QCOMPARE(run.err, QByteArray());
            QCOMPARE(run.status, 0);
            QVERIFY2(samePixels(decodeWithImageMagick(path("w.ppm")), expected), qPrintable(which));
        }
        checkComplaint(runGlimmora(dir.path(), {QStringLiteral("-w"), QStringLiteral("999999"), QStringLiteral("x.png")}),
                       1, QStringLiteral("there is no window 999999"));
    }

    // The pointer as the compositor draws it into its copies: grim -c's pixels, wherever
    // it stands (so that it is in the picture at all).
    void thePointerIsGrimsPointer()
    {
        if (sessionDesktop() != SessionDesktop::Sway)
            QSKIP("the desktop makes no copies of its own: the portal pictures it");
        VirtualInput input;
        QVERIFY(input.start());
        const QRect layout = layoutRect();
        QImage first;
        for (const QPoint &at : {QPoint(layout.width() / 3, layout.height() / 3), QPoint(layout.width() / 2, layout.height() / 2)}) {
            QVERIFY(input.send(QStringLiteral("move %1 %2 %3 %4").arg(at.x()).arg(at.y()).arg(layout.width()).arg(layout.height())));
            const ProcessRun run = runGlimmora(dir.path(), {QStringLiteral("-m"), QStringLiteral("all"), QStringLiteral("-p"),
                                                     QStringLiteral("p.ppm")});
            QCOMPARE(run.err, QByteArray());
            QCOMPARE(run.status, 0);
            const QImage shot = decodeWithImageMagick(path("p.ppm"));
            QVERIFY(samePixels(shot, grimShot({QStringLiteral("-c")})));
            if (first.isNull())
                first = shot;
            else
                QVERIFY2(!samePixels(shot, first), "the pointer moved, and the picture did not change");
        }
    }

    // Without -p the pointer is left out, as grim leaves it out without -c. On sway's
    // headless outputs, which have no cursor plane, the compositor draws it into every
    // copy; on a nested sway (wayland_cli_test_pointer_nested) only into those that ask.
    void aRunWithoutThePointerLeavesItOut()
    {
        if (sessionDesktop() != SessionDesktop::Sway)
            QSKIP("the desktop makes no copies of its own: the portal pictures it");
        // A new pointer: sway sets its image, which puts it on the cursor plane again where
        // a copy with the pointer before had it drawn into the frames (until it changes).
        VirtualInput input;
        QVERIFY(input.start());
        const QRect layout = layoutRect();
        QVERIFY(input.send(QStringLiteral("move %1 %2 %3 %4").arg(layout.width() / 2).arg(layout.height() / 2)
                               .arg(layout.width()).arg(layout.height())));
        const QImage without = grimShot();
        const ProcessRun run = runGlimmora(dir.path(), {QStringLiteral("-m"), QStringLiteral("all"), QStringLiteral("n.ppm")});
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.status, 0);
        const QImage shot = decodeWithImageMagick(path("n.ppm"));
        const QImage with = grimShot({QStringLiteral("-c")});
        QVERIFY(samePixels(shot, without));
        if (samePixels(with, without))
            QSKIP("the compositor draws the pointer into every copy: no cursor plane (wayland_cli_test_pointer_nested has one)");
        QVERIFY(!samePixels(shot, with));
    }

    // -s shows the frozen copy of the primary output over it (with -m NAME, of that
    // output; with -m all, of every output, each full-screen on its own, in its own device
    // pixels): a drag with real input gives the dragged pixels, as grim -g takes the same
    // logical rectangle where the picture is at the dragged output's scale; Esc and a right
    // click cancel, with status 1 and no file.
    void theSelectionIsDraggedOnTheFrozenCopy_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("input");
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<QString>("on");   // the output dragged on (dragOutputs' names)
        QTest::addColumn<QPoint>("moved"); // the band after the drag, in the copy's pixels
        // Corners on whole device pixels at every scale the tests use (1, 1.25, 1.5, 2).
        const QStringList drag{QStringLiteral("move 36 28"), QStringLiteral("move 40 32"), QStringLiteral("press 272"),
                               QStringLiteral("move 120 92"), QStringLiteral("move 252 188"),
                               QStringLiteral("release 272")};
        QTest::newRow("drag") << QStringList{} << drag << true << "primary" << QPoint();
        QTest::newRow("escape") << QStringList{} << QStringList{QStringLiteral("move 40 30"), QStringLiteral("escape")}
                                << false << "primary" << QPoint();
        QTest::newRow("right click") << QStringList{}
                                     << QStringList{QStringLiteral("move 40 30"), QStringLiteral("press 273"),
                                                    QStringLiteral("release 273")}
                                     << false << "primary" << QPoint();
        // Kept for adjusting: three Right presses, Shift+Down, Enter.
        QTest::newRow("adjusted by keys")
            << QStringList{QStringLiteral("--adjust")}
            << drag + QStringList{QStringLiteral("key right"), QStringLiteral("key right"), QStringLiteral("key right"),
                                  QStringLiteral("shift on"), QStringLiteral("key down"), QStringLiteral("shift off"),
                                  QStringLiteral("key return")}
            << true << "primary" << QPoint(3, 10);
        QTest::newRow("adjusted, then Esc")
            << QStringList{QStringLiteral("--adjust")} << drag + QStringList{QStringLiteral("escape")} << false
            << "primary" << QPoint();
        QTest::newRow("drag on the first output of the whole desktop") << QStringList{} << drag << true << "all first"
                                                                       << QPoint();
        QTest::newRow("drag on the last output alone") << QStringList{} << drag << true << "last" << QPoint();
        QTest::newRow("drag on the last output of the whole desktop") << QStringList{} << drag << true << "all last"
                                                                      << QPoint();
    }

    void theSelectionIsDraggedOnTheFrozenCopy()
    {
        const SessionDesktop desktop = sessionDesktop();
        QFETCH(QStringList, options);
        QFETCH(QStringList, input);
        QFETCH(bool, chosen);
        QFETCH(QString, on);
        QFETCH(QPoint, moved);
        const std::optional<DragOutput> drag = dragOutput(on);
        if (!drag)
            QSKIP("one output: the whole desktop is the primary");
        const Output &output = drag->output;
        SessionInput pointer;
        QVERIFY(pointer.start());
        const double sharpest = pictureScale();
        const bool enlarged = desktop != SessionDesktop::Sway && output.scale < sharpest;
        if (desktop == SessionDesktop::Sway || enlarged)
            QVERIFY(pointer.send(parked(output)));
        // What the output showed, in its own device pixels; also the whole desktop. On
        // GNOME and KWin the output's part of the desktop's picture where that is at the
        // output's scale; where the picture enlarges it (KWin, an output below the
        // sharpest one's scale), Spectacle's picture of the screen under the pointer,
        // which stands parked on it.
        const QImage wholeBefore = desktop == SessionDesktop::Sway ? grimDesktop() : referenceDesktop();
        const QRect layout = layoutRect();
        const QRect place = deviceRect(output.rect.translated(-layout.topLeft()), sharpest);
        const QImage before = desktop == SessionDesktop::Sway ? grimShot({QStringLiteral("-o"), output.name})
                              : enlarged                       ? referenceScreenUnderPointer()
                                                               : wholeBefore.copy(place);
        QCOMPARE(before.size(), deviceRect(QRect(QPoint(), output.rect.size()), output.scale).size());
        QProcess glimmora;
        startSelection(glimmora, options + drag->args, output);
        if (QTest::currentTestFailed())
            return;
        for (const QString &line : input) {
            QVERIFY(pointer.send(onOutput(line, output)));
            QTest::qWait(100);
        }
        QVERIFY(glimmora.state() == QProcess::NotRunning || glimmora.waitForFinished(20000));
        const QByteArray err = glimmora.readAllStandardError();
        QCOMPARE(glimmora.exitStatus(), QProcess::NormalExit);
        // No press or release went past the copy to the desktop under it: on GNOME Shell,
        // the top bar's Activities button there opens the Overview on a release.
        if (desktop == SessionDesktop::Gnome) {
            QTest::qWait(300);
            QVERIFY2(!overviewWasOpen(), "the Overview opened");
        }
        if (!chosen) {
            QCOMPARE(glimmora.exitCode(), 1);
            QCOMPARE(err, QByteArray("glimmora: the selection was cancelled; nothing was written\n"));
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
            return;
        }
        QVERIFY2(glimmora.exitCode() == 0, err.constData());
        const QImage shot = decodeWithImageMagick(path("s.png"));
        // From the press to the release, on the layout and in the output's device pixels.
        const QRect logical(output.rect.topLeft() + QPoint(40, 32), QSize(212, 156));
        const QRect dragged = deviceRect(logical.translated(-output.rect.topLeft()), output.scale).translated(moved);
        if (!drag->whole) {
            const QPoint origin = desktop == SessionDesktop::Sway || enlarged ? QPoint() : place.topLeft();
            QVERIFY(samePixelsAt(shot, before.copy(dragged), origin + dragged.topLeft()));
        } else {
            // A part of the whole desktop's picture, at the greatest of the outputs' scales.
            const double scale = double(wholeBefore.width()) / layout.width();
            QVERIFY(samePixels(shot, wholeBefore.copy(deviceRect(logical.translated(-layout.topLeft()), scale))));
            if (scale != output.scale)
                return;
        }
        if (desktop == SessionDesktop::Sway && moved.isNull()) {
            QVERIFY(pointer.send(parked(output)));
            // Once the compositor has drawn a frame without the frozen copy.
            QTRY_VERIFY_WITH_TIMEOUT(samePixels(shot, grimRect(logical)), 5000);
        }
    }

    // A window on the other output has the keyboard: -s shows the primary output's frozen
    // copy there all the same with the keyboard on it, and Esc at once cancels; with
    // --adjust the keys move the band dragged.
    void theFrozenCopyTakesTheKeyboardFromTheOtherOutput_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("input");
        QTest::addColumn<QPoint>("moved"); // the band after the keys, or nothing: cancelled
        const QStringList drag{QStringLiteral("move 36 28"), QStringLiteral("move 40 32"), QStringLiteral("press 272"),
                               QStringLiteral("move 120 92"), QStringLiteral("move 252 188"),
                               QStringLiteral("release 272")};
        QTest::newRow("escape at once") << QStringList{} << QStringList{QStringLiteral("escape")} << QPoint();
        QTest::newRow("adjusted by keys")
            << QStringList{QStringLiteral("--adjust")}
            << drag + QStringList{QStringLiteral("key right"), QStringLiteral("key right"), QStringLiteral("key right"),
                                  QStringLiteral("shift on"), QStringLiteral("key down"), QStringLiteral("shift off"),
                                  QStringLiteral("key return")}
            << QPoint(3, 10);
        QTest::newRow("adjusted, then Esc") << QStringList{QStringLiteral("--adjust")}
                                            << drag + QStringList{QStringLiteral("escape")} << QPoint();
    }

    void theFrozenCopyTakesTheKeyboardFromTheOtherOutput()
    {
        if (sessionDesktop() != SessionDesktop::Sway)
            QSKIP("the tests move windows between outputs with swaymsg");
        QFETCH(QStringList, options);
        QFETCH(QStringList, input);
        QFETCH(QPoint, moved);
        const QList<Output> list = sessionOutputs();
        if (list.size() < 2)
            QSKIP("one output");
        const Output &primary = list.front();
        const Output &other = list.back();
        VirtualInput pointer;
        QVERIFY(pointer.start());
        QVERIFY(pointer.send(parked(primary)));
        KeyCounter elsewhere;
        const QString title = QStringLiteral("glimmora-test-other-output");
        elsewhere.setWindowTitle(title);
        elsewhere.resize(300, 200);
        elsewhere.show();
        QTRY_VERIFY_WITH_TIMEOUT(viewTitled(title).id != 0, 20000);
        const QString criteria = QStringLiteral("[title=\"%1\"]").arg(title);
        QCOMPARE(QProcess::execute(QStringLiteral("swaymsg"), {QStringLiteral("-q"), criteria, QStringLiteral("move"),
                                                               QStringLiteral("container"), QStringLiteral("to"),
                                                               QStringLiteral("output"), other.name}),
                 0);
        QCOMPARE(QProcess::execute(QStringLiteral("swaymsg"), {QStringLiteral("-q"), criteria, QStringLiteral("focus")}), 0);
        QTRY_VERIFY_WITH_TIMEOUT(focusedView().title == title && other.rect.contains(focusedView().rect), 20000);
        const QImage before = grimShot({QStringLiteral("-o"), primary.name});
        QProcess glimmora;
        startGlimmora(glimmora, dir.path(), options + QStringList{QStringLiteral("-s"), QStringLiteral("s.png")});
        // Once it stands on the primary output and has drawn itself.
        QTRY_VERIFY_WITH_TIMEOUT(viewTitled(QStringLiteral("Glimmora: drag a rectangle")).id != 0, 20000);
        QTest::qWait(1000);
        for (const QString &line : input) {
            QVERIFY(pointer.send(onOutput(line, primary)));
            QTest::qWait(100);
        }
        QVERIFY2(glimmora.state() == QProcess::NotRunning || glimmora.waitForFinished(10000),
                 "the keys did not reach the frozen copy");
        const QByteArray err = glimmora.readAllStandardError();
        QCOMPARE(glimmora.exitStatus(), QProcess::NormalExit);
        QCOMPARE(elsewhere.keys, 0);
        if (moved.isNull()) {
            QCOMPARE(glimmora.exitCode(), 1);
            QCOMPARE(err, QByteArray("glimmora: the selection was cancelled; nothing was written\n"));
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
            return;
        }
        QVERIFY2(glimmora.exitCode() == 0, err.constData());
        const QRect dragged = deviceRect(QRect(QPoint(40, 32), QSize(212, 156)), primary.scale).translated(moved);
        QVERIFY(samePixelsAt(decodeWithImageMagick(path("s.png")), before.copy(dragged), dragged.topLeft()));
    }

    // --last-region takes the rectangle dragged last again, the same pixels where the
    // screen has not changed, at any scale (the region is kept in the layout's logical
    // pixels, which -g and --last-region count in).
    void theLastRegionIsTheOneDragged()
    {
        if (sessionDesktop() != SessionDesktop::Sway)
            QSKIP("the tests read the layout with swaymsg");
        const std::optional<DragOutput> drag = dragOutput(QStringLiteral("primary"));
        QVERIFY(drag);
        SessionInput pointer;
        QVERIFY(pointer.start());
        QVERIFY(pointer.send(parked(drag->output)));
        QProcess glimmora;
        startSelection(glimmora, drag->args, drag->output);
        if (QTest::currentTestFailed())
            return;
        for (const QString &line : {QStringLiteral("move 40 32"), QStringLiteral("press 272"), QStringLiteral("move 120 92"),
                                    QStringLiteral("move 252 188"), QStringLiteral("release 272")})
            QVERIFY(pointer.send(onOutput(line, drag->output)));
        QVERIFY(glimmora.waitForFinished(20000));
        QCOMPARE(glimmora.exitCode(), 0);
        QVERIFY(pointer.send(parked(drag->output)));
        const ProcessRun again = runGlimmora(dir.path(), {QStringLiteral("--last-region"), QStringLiteral("last.png")});
        QCOMPARE(again.err, QByteArray());
        QCOMPARE(again.status, 0);
        QVERIFY(samePixels(decodeWithImageMagick(path("last.png")), decodeWithImageMagick(path("s.png"))));
    }

    // Mid-drag, a second client's picture of the output dragged on shows the frozen copy
    // pixel for pixel: as it was inside the band, dimmed outside it, but for the band's
    // frame, its label and the magnifier.
    void theFrozenCopyIsShownPixelForPixel_data()
    {
        QTest::addColumn<QString>("on");
        QTest::newRow("the primary") << "primary";
        QTest::newRow("the first output of the whole desktop") << "all first";
        QTest::newRow("the last output alone") << "last";
        QTest::newRow("the last output of the whole desktop") << "all last";
    }

    void theFrozenCopyIsShownPixelForPixel()
    {
        if (sessionDesktop() != SessionDesktop::Sway)
            QSKIP("the tests read the screen mid-drag with grim");
        QFETCH(QString, on);
        const std::optional<DragOutput> drag = dragOutput(on);
        if (!drag)
            QSKIP("one output: the whole desktop is the primary");
        const Output &output = drag->output;
        SessionInput pointer;
        QVERIFY(pointer.start());
        QVERIFY(pointer.send(parked(output)));
        const QImage before = grimShot({QStringLiteral("-o"), output.name});
        QProcess glimmora;
        startSelection(glimmora, drag->args, output);
        if (QTest::currentTestFailed())
            return;
        for (const QString &line : {QStringLiteral("move 40 32"), QStringLiteral("press 272"), QStringLiteral("move 120 92"),
                                    QStringLiteral("move 252 188")})
            QVERIFY(pointer.send(onOutput(line, output)));
        QTest::qWait(500);
        const QImage screen = grimShot({QStringLiteral("-o"), output.name});
        QVERIFY(pointer.send(QStringLiteral("release 272")));
        QVERIFY(glimmora.waitForFinished(20000));
        QCOMPARE(glimmora.exitCode(), 0);
        QCOMPARE(screen.size(), before.size());
        const double s = output.scale;
        const QRect band = deviceRect(QRect(40, 32, 212, 156), s);
        const QPoint at = band.bottomRight() + QPoint(1, 1);
        const auto near = [s](int x, int y, int w, int h) {
            return QRect(qRound(x * s), qRound(y * s), qRound(w * s), qRound(h * s));
        };
        // Where the marks may be: the band's frame, the label above its corner, the
        // magnifier below and right of the pointer.
        QRegion marks = QRegion(band.adjusted(-qRound(8 * s), -qRound(8 * s), qRound(8 * s), qRound(8 * s)))
                            .subtracted(QRegion(band.adjusted(qRound(8 * s), qRound(8 * s), -qRound(8 * s), -qRound(8 * s))));
        marks += near(40 - 12, 32 - 40, 220, 40);
        marks += near(0, 0, 260, 300).translated(at - near(4, 4, 0, 0).topLeft());
        // And the pointer, which the compositor draws into its copies.
        marks += near(-32, -32, 64, 64).translated(at);
        const QImage dark = dimmed(before);
        int compared = 0, differing = 0;
        for (int y = 0; y < screen.height(); ++y)
            for (int x = 0; x < screen.width(); ++x) {
                if (marks.contains(QPoint(x, y)))
                    continue;
                ++compared;
                const QRgb expected = band.contains(x, y) ? before.pixel(x, y) : dark.pixel(x, y);
                differing += (screen.pixel(x, y) & 0xffffff) != (expected & 0xffffff);
            }
        QVERIFY(compared > screen.width() * screen.height() / 2);
        QVERIFY2(differing == 0, qPrintable(QStringLiteral("%1 of %2 pixels differ").arg(differing).arg(compared)));
    }

    void outputsAreTheirPartOfThePortalsPicture()
    {
        if (sessionDesktop() == SessionDesktop::Sway)
            QSKIP("sway's outputs are its own copies (outputsAreGrimsPictures)");
        const QImage whole = referenceDesktop();
        QVERIFY(!whole.isNull());
        const QList<Output> list = sessionOutputs();
        QVERIFY(!list.isEmpty());
        // As many as the runner was asked to start (tests/desktop-session --outputs).
        if (qEnvironmentVariableIsSet("GLIMMORA_TEST_OUTPUTS"))
            QCOMPARE(list.size(), qsizetype(qEnvironmentVariableIntValue("GLIMMORA_TEST_OUTPUTS")));
        // The picture shows the desktop at its sharpest output's scale.
        double scale = 1;
        QRect logical;
        for (const Output &o : list) {
            scale = std::max(scale, o.scale);
            logical |= o.rect;
        }
        // An output below the picture's scale is drawn enlarged, by the portal and by grim
        // each in its own way: only its place and size can be compared.
        const auto compare = [&](const QImage &shot, const QRect &in, bool exact) {
            return exact ? samePixelsAt(shot, whole.copy(in), in.topLeft()) : shot.size() == in.size();
        };
        bool allExact = true;
        for (const Output &o : list)
            allExact = allExact && o.scale == scale;
        QCOMPARE(runGlimmora(dir.path(), {QStringLiteral("-m"), QStringLiteral("all"), QStringLiteral("all.png")}).status, 0);
        const QImage allShot = decodeWithImageMagick(path("all.png"));
        QVERIFY(compare(allShot, whole.rect(), allExact));
        // A rectangle of the whole desktop over a seam between outputs, where there is one.
        for (const Output &o : list) {
            if (o.rect.right() >= logical.right())
                continue;
            const int seam = qRound((o.rect.right() + 1 - logical.x()) * scale);
            const QRect across = QRect(seam - 40, qRound((o.rect.y() - logical.y()) * scale) + 30, 90, 70) & whole.rect();
            QCOMPARE(runGlimmora(dir.path(), {QStringLiteral("-m"), QStringLiteral("all"), QStringLiteral("-g"),
                                              geometryText(across), QStringLiteral("a.ppm")})
                         .status,
                     0);
            QVERIFY(compare(decodeWithImageMagick(path("a.ppm")), across, allExact));
            break;
        }
        for (const QString &which : {QStringLiteral("name"), QStringLiteral("number")}) {
            for (qsizetype i = 0; i < list.size(); ++i) {
                const Output &o = list[i];
                const QRect in(qRound((o.rect.x() - logical.x()) * scale), qRound((o.rect.y() - logical.y()) * scale),
                               qRound(o.rect.width() * scale), qRound(o.rect.height() * scale));
                const QString choice = which == QLatin1String("name") ? o.name : QString::number(i);
                const ProcessRun run = runGlimmora(dir.path(), {QStringLiteral("-m"), choice, QStringLiteral("o.ppm")});
                QCOMPARE(run.err, QByteArray());
                const QImage shot = decodeWithImageMagick(path("o.ppm"));
                QCOMPARE(runGlimmora(dir.path(), {QStringLiteral("-m"), choice, QStringLiteral("-g"),
                                                  QStringLiteral("100x80+10+20"), QStringLiteral("g.png")}).status, 0);
                const QImage part = decodeWithImageMagick(path("g.png"));
                if (o.scale < scale) {
                    // A whole output comes at its own size; a rectangle of it is cut from
                    // the picture.
                    QCOMPARE(shot.size(), (QSizeF(o.rect.size()) * o.scale).toSize());
                    QVERIFY(samePixels(part, allShot.copy(in).copy(10, 20, 100, 80)));
                    continue;
                }
                QVERIFY2(compare(shot, in, true), qPrintable(choice));
                // The same part of the whole desktop's picture as -m all gives.
                QVERIFY(samePixelsAt(shot, allShot.copy(in), in.topLeft()));
                QVERIFY(samePixels(part, shot.copy(10, 20, 100, 80)));
            }
        }
        checkComplaint(runGlimmora(dir.path(), {QStringLiteral("-m"), QStringLiteral("nowhere"), QStringLiteral("x.png")}),
                       1, QStringLiteral("there is no monitor 'nowhere': there are 0 ("));
    }

    void windowSelectionAndPointerSayTheyAreNotAvailable_data()
    {
        QTest::addColumn<QString>("args");
        QTest::addColumn<QString>("message");
        // GNOME and KDE let the user choose a window in a dialog of theirs (tests/wayland/
        // desktop_dialogs_test); KDE's portal always pictures the pointer.
        // On sway all of them are taken (the tests above).
        const SessionDesktop desktop = sessionDesktop();
        if (desktop == SessionDesktop::Sway)
            QSKIP("sway finds windows and draws the pointer itself");
        if (desktop == SessionDesktop::Kwin)
            QSKIP("KDE's portal offers a window of the user's choice and always pictures the pointer");
        QTest::newRow("pointer") << "-p x.png" << "the pointer cannot be included";
    }

    // Where the portal always pictures the pointer (KDE's), -p is taken: the picture is
    // the one Spectacle takes with the pointer.
    void thePointerIsTakenWhereThePortalAlwaysPicturesIt()
    {
        if (sessionDesktop() != SessionDesktop::Kwin)
            QSKIP("this desktop's portal does not picture the pointer");
        const QList<Output> list = sessionOutputs();
        QVERIFY(!list.isEmpty());
        const Output &primary = list.front();
        const QRect layout = layoutRect();
        // The pointer on the primary output, at a known place.
        SessionInput pointer;
        QVERIFY(pointer.start());
        const QPoint tip(primary.rect.width() / 3, primary.rect.height() / 3);
        QVERIFY(pointer.send(QStringLiteral("move %1 %2 %3 %4")
                                 .arg(primary.rect.x() - layout.x() + tip.x())
                                 .arg(primary.rect.y() - layout.y() + tip.y())
                                 .arg(layout.width())
                                 .arg(layout.height())));
        const ProcessRun run = runGlimmora(dir.path(), {QStringLiteral("-p"), QStringLiteral("p.png")});
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.status, 0);
        const QImage shot = decodeWithImageMagick(path("p.png"));
        const double scale = pictureScale();
        if (primary.scale >= scale) {
            // The primary output's part of Spectacle's picture of the whole desktop.
            const QPoint at = (primary.rect.topLeft() - layout.topLeft()) * scale;
            QVERIFY(samePixels(shot, referenceDesktop().copy(QRect(at, primary.rect.size() * scale))));
            return;
        }
        // Below the sharpest output's scale: the output's own pixels, as Spectacle takes
        // that screen; but for the pointer, which the portal draws into the whole
        // desktop's picture at the sharpest scale and so comes reduced here.
        const QImage own = referenceScreenUnderPointer();
        QCOMPARE(shot.size(), own.size());
        const QRect cursor(tip * primary.scale - QPoint(8, 8), QSize(64, 64) * primary.scale);
        const auto withoutPointer = [&](QImage picture) {
            QPainter(&picture).fillRect(cursor, Qt::black);
            return picture;
        };
        QVERIFY(samePixels(withoutPointer(shot), withoutPointer(own)));
        if (!samePixels(shot, own))
            QSKIP("KDE's portal draws the pointer at the sharpest output's scale: on an output of lower scale "
                  "it comes reduced, not as the desktop draws it there");
    }

    void windowSelectionAndPointerSayTheyAreNotAvailable()
    {
        QFETCH(QString, args);
        QFETCH(QString, message);
        checkComplaint(runGlimmora(dir.path(), args.split(QLatin1Char(' '))), 1, message);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // wl-copy stays in the background: it keeps nothing of the caller's, neither its
    // descriptors (a pipe would never end for whoever reads it) nor its folder (whose
    // file system could not be unmounted).
    void theClipboardHelperKeepsNothingOfTheCallers_data()
    {
        QTest::addColumn<QString>("redirection"); // given to the program by the shell
        QTest::newRow("a pipe's second writer") << "5>&1";
        QTest::newRow("a file held open") << "7<marker";
        QTest::newRow("both, and standard error on the pipe") << "5>&1 7<marker 2>&1";
    }

    void theClipboardHelperKeepsNothingOfTheCallers()
    {
        QFETCH(QString, redirection);
        // See theClipboardGoesThroughWlCopy: on GNOME Shell, with a keyboard on the seat.
        GnomeRemoteDesktop keyboard;
        if (sessionDesktop() == SessionDesktop::Gnome)
            QVERIFY(keyboard.start());
        QVERIFY(writeAllTo(path("marker"), "held"));
        QProcess shell;
        shell.setWorkingDirectory(dir.path());
        shell.setStandardInputFile(QProcess::nullDevice());
        const ProcessRun run = runAlongside(
            shell, QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"), QStringLiteral("\"$0\" -c -g 64x48+3+4 %1 | cat").arg(redirection),
             QStringLiteral(GLIMMORA_BINARY)},
            20000);
        QCOMPARE(run.status, 0); // -1: the pipe never ended
        QCOMPARE(run.out, QByteArray());
        const QString folder = QFileInfo(dir.path()).canonicalFilePath();
        const QString marker = QFileInfo(path("marker")).canonicalFilePath();
        // Only the helpers of this session: on a shared machine other sessions' wl-copy
        // run beside ours, with their own runtime folder and display.
        const QList<QByteArray> ours{"WAYLAND_DISPLAY=" + qgetenv("WAYLAND_DISPLAY"),
                                     "XDG_RUNTIME_DIR=" + qgetenv("XDG_RUNTIME_DIR")};
        const auto inThisSession = [&ours](const QString &pid) {
            QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
            if (!environ.open(QIODevice::ReadOnly))
                return false;
            const QList<QByteArray> variables = environ.readAll().split('\0');
            return std::all_of(ours.begin(), ours.end(), [&](const QByteArray &v) { return variables.contains(v); });
        };
        QVERIFY(!qgetenv("WAYLAND_DISPLAY").isEmpty() && !qgetenv("XDG_RUNTIME_DIR").isEmpty());
        int helpers = 0;
        for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            if (pid.toInt() <= 0
                || QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget().section(QLatin1Char('/'), -1)
                       != QLatin1String("wl-copy")
                || !inThisSession(pid))
                continue;
            ++helpers;
            QCOMPARE(QFileInfo(QStringLiteral("/proc/%1/cwd").arg(pid)).symLinkTarget(), QStringLiteral("/"));
            const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
            for (const QString &fd : fds.entryList(QDir::Files | QDir::System)) {
                const QString target = QFileInfo(fds.filePath(fd)).symLinkTarget();
                QVERIFY2(target != marker && !target.startsWith(folder), qPrintable(fd + QLatin1String(" ") + target));
                if (fd == QLatin1String("1") || fd == QLatin1String("2"))
                    QCOMPARE(target, QStringLiteral("/dev/null"));
            }
        }
        QVERIFY(helpers > 0);
        QCOMPARE(QProcess::execute(QStringLiteral("wl-copy"), {QStringLiteral("--clear")}), 0);
    }

    void theClipboardGoesThroughWlCopy()
    {
        const QStringList args{QStringLiteral("-c"), QStringLiteral("-g"), QStringLiteral("64x48+3+4")};
        // GNOME offers the clipboard only to a program with the keyboard's focus: on a
        // headless shell whose seat has no keyboard at all, wl-copy cannot take it, and
        // that is said; with the remote desktop's keyboard on the seat, as a user has
        // one, it can.
        GnomeRemoteDesktop keyboard;
        if (sessionDesktop() == SessionDesktop::Gnome) {
            checkComplaint(runGlimmora(dir.path(), args), 1, QStringLiteral("wl-copy could not take the clipboard"));
            QVERIFY(keyboard.start());
        }
        const ProcessRun run = runGlimmora(dir.path(), args);
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.status, 0);
        const QByteArray png = runTool(QStringLiteral("wl-paste"), {QStringLiteral("-t"), QStringLiteral("image/png")});
        QVERIFY(png.startsWith("\x89PNG"));
        QVERIFY(writeAllTo(path("pasted.png"), png));
        // In the primary output's logical pixels on sway, in the portal's picture elsewhere.
        const QList<Output> list = sessionOutputs();
        QVERIFY(!list.isEmpty());
        const QImage expected = sessionDesktop() == SessionDesktop::Sway
                                    ? grimRect(QRect(list.front().rect.topLeft() + QPoint(3, 4), QSize(64, 48)))
                                    : referenceDesktop().copy(3, 4, 64, 48);
        QVERIFY(samePixels(decodeWithImageMagick(path("pasted.png")), expected));
        // wl-copy serves it until the clipboard is someone else's.
        QCOMPARE(QProcess::execute(QStringLiteral("wl-copy"), {QStringLiteral("--clear")}), 0);

        // Without wl-copy, a clear word and nothing written.
        QProcessEnvironment without = QProcessEnvironment::systemEnvironment();
        without.insert(QStringLiteral("PATH"), dir.path());
        checkComplaint(runGlimmora(dir.path(), {QStringLiteral("-c"), QStringLiteral("x.png")}, without), 1,
                       QStringLiteral("wl-copy is not installed (package wl-clipboard)"));
    }

    // As from a terminal: another program's window has the keyboard and a key was just
    // typed into it; the frozen copy of the output it is on takes the keyboard all the
    // same, and Esc cancels. Last: on sway at a fractional scale, the clipboard's capture
    // after it has now and then shown its window that was already gone from the tree.
    void theFrozenCopyTakesTheKeyboardFromTheWindowTypedIn()
    {
        const SessionDesktop desktop = sessionDesktop();
        if (desktop == SessionDesktop::Kwin)
            QSKIP("the tests have no input of their own on KWin yet");
        SessionInput input;
        QVERIFY(input.start());
        KeyCounter terminal;
        terminal.setWindowTitle(QStringLiteral("glimmora-test-terminal"));
        terminal.resize(300, 200);
        terminal.show();
        // (Qt's wait for an active window only waits for it to be shown on Wayland.)
        QTRY_VERIFY_WITH_TIMEOUT(terminal.isActiveWindow(), 20000);
        QVERIFY(input.send(QStringLiteral("key return")));
        QTRY_COMPARE_WITH_TIMEOUT(terminal.keys, 1, 10000);
        QProcess glimmora;
        QVERIFY(terminal.screen());
        startGlimmora(glimmora, dir.path(),
                      {QStringLiteral("-m"), terminal.screen()->name(), QStringLiteral("-s"), QStringLiteral("s.png")});
        // Once the compositor has given it the focus, and it has drawn itself.
        if (desktop == SessionDesktop::Sway)
            QTRY_VERIFY_WITH_TIMEOUT(focusedView().title == QLatin1String("Glimmora: drag a rectangle"), 20000);
        else
            QTRY_VERIFY_WITH_TIMEOUT(!terminal.isActiveWindow(), 20000);
        QTest::qWait(1000);
        QVERIFY(input.send(QStringLiteral("escape")));
        QVERIFY(glimmora.waitForFinished(20000));
        QCOMPARE(glimmora.exitCode(), 1);
        QCOMPARE(glimmora.readAllStandardError(), QByteArray("glimmora: the selection was cancelled; nothing was written\n"));
        QCOMPARE(terminal.keys, 1);
    }
};

QTEST_MAIN(WaylandCliTest)
#include "cli_test.moc"
