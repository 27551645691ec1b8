// The main window's Ctrl+C as another program pastes it, against the same bytes pasted
// from xclip.
#include "bench/ClipboardBench.h"
#include "bench/Report.h"

#include "bench/DesktopPicture.h"
#include "support/RootPicture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <qguiapplication_platform.h>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

constexpr int kPairs = 21;

xcb_connection_t *connection()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

xcb_atom_t atom(const char *name)
{
    xcb_connection_t *c = connection();
    auto *reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(qstrlen(name)), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return a;
}

xcb_window_t clipboardOwner(xcb_atom_t clipboard)
{
    xcb_connection_t *c = connection();
    auto *reply = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, clipboard), nullptr);
    const xcb_window_t owner = reply ? reply->owner : XCB_NONE;
    free(reply);
    return owner;
}

// Waits until someone other than before owns the clipboard; false after ten seconds.
bool ownerChangesFrom(xcb_atom_t clipboard, xcb_window_t before)
{
    QElapsedTimer t;
    t.start();
    while (clipboardOwner(clipboard) == before) {
        if (t.elapsed() > 10000)
            return false;
        QThread::usleep(200);
    }
    return true;
}

bool run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Milliseconds of one paste of the clipboard's PNG into file; negative when it failed.
double pasteMs(const QString &file)
{
    QProcess p;
    p.setStandardOutputFile(file);
    QElapsedTimer t;
    t.start();
    p.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"),
                                      QStringLiteral("image/png"), QStringLiteral("-o")});
    const bool ok = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return ok ? double(t.nsecsElapsed()) / 1e6 : -1;
}

xcb_keycode_t keycodeOf(xcb_keysym_t keysym)
{
    xcb_connection_t *c = connection();
    const xcb_setup_t *setup = xcb_get_setup(c);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    auto *map = xcb_get_keyboard_mapping_reply(
        c, xcb_get_keyboard_mapping(c, setup->min_keycode, uint8_t(count)), nullptr);
    xcb_keycode_t found = 0;
    if (map) {
        const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(map);
        for (int i = 0; i < count * map->keysyms_per_keycode && !found; ++i)
            if (syms[i] == keysym)
                found = xcb_keycode_t(setup->min_keycode + i / map->keysyms_per_keycode);
        free(map);
    }
    return found;
}

// Ctrl+C as the keyboard gives it, through the server's test extension: the moment of
// the press is known to the benchmark, with no program started to make it.
void pressCtrlC(xcb_keycode_t control, xcb_keycode_t c)
{
    xcb_connection_t *x = connection();
    const xcb_window_t none = XCB_NONE;
    xcb_test_fake_input(x, XCB_KEY_PRESS, control, XCB_CURRENT_TIME, none, 0, 0, 0);
    xcb_test_fake_input(x, XCB_KEY_PRESS, c, XCB_CURRENT_TIME, none, 0, 0, 0);
    xcb_test_fake_input(x, XCB_KEY_RELEASE, c, XCB_CURRENT_TIME, none, 0, 0, 0);
    xcb_test_fake_input(x, XCB_KEY_RELEASE, control, XCB_CURRENT_TIME, none, 0, 0, 0);
    xcb_flush(x);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Waits until the program's window shows, and gives it the focus.
bool focusWindow()
{
    return run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                                           QStringLiteral("--name"), QStringLiteral("^Glimmora "), QStringLiteral("windowfocus"),
                                           QStringLiteral("--sync")});
}

// What the program's copies and xclip's are timed with, the same way for both.
struct Pastes {
    explicit Pastes(const QTemporaryDir &dir)
        : ours(dir.filePath(QStringLiteral("ours.png"))), served(dir.filePath(QStringLiteral("served.png"))),
          theirs(dir.filePath(QStringLiteral("theirs.png")))
    {
    }

    const xcb_atom_t clipboard = atom("CLIPBOARD");
    const QString ours, served, theirs;
    xcb_window_t holder = XCB_NONE;
    xcb_keycode_t controlKey = 0, cKey = 0;
    QProcess server;
};

// A window of the benchmark's own that takes the clipboard from the program between
// two of its copies, so that every copy shows as a change of owner; and the keys of Ctrl+C.
void prepareCopies(Pastes &p)
{
    xcb_connection_t *c = connection();
    p.holder = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, p.holder, xcb_setup_roots_iterator(xcb_get_setup(c)).data->root, 0, 0,
                      1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    p.controlKey = keycodeOf(0xffe3); // Control_L
    p.cKey = keycodeOf('c');
}

void takeClipboard(const Pastes &p)
{
    xcb_connection_t *c = connection();
    xcb_set_selection_owner(c, p.holder, p.clipboard, XCB_CURRENT_TIME);
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

// Ours: from the key press to the end of the paste, the encoding included.
double copyAndPaste(const Pastes &p)
{
    takeClipboard(p);
    const xcb_window_t before = p.holder;
    QElapsedTimer t;
    t.start();
    pressCtrlC(p.controlKey, p.cKey);
    if (!ownerChangesFrom(p.clipboard, before))
        return -1;
    const double paste = pasteMs(p.ours);
    return paste < 0 ? -1 : double(t.nsecsElapsed()) / 1e6;
}

// Theirs: xclip itself serving the bytes our paste gave, pasted the same way.
double serveAndPaste(Pastes &p)
{
    // The last one ends when it loses the clipboard.
    if (!p.server.waitForFinished(2000)) {
        p.server.kill();
        p.server.waitForFinished();
    }
    takeClipboard(p);
    const xcb_window_t before = p.holder;
    p.server.start(QStringLiteral("xclip"), {QStringLiteral("-quiet"), QStringLiteral("-selection"),
                                             QStringLiteral("clipboard"), QStringLiteral("-t"),
                                             QStringLiteral("image/png"), QStringLiteral("-i"), p.served});
    if (!ownerChangesFrom(p.clipboard, before))
        return -1;
    return pasteMs(p.theirs);
}

// Ends the last server, and the window that took the clipboard between copies.
void endPastes(Pastes &p)
{
    p.server.kill();
    p.server.waitForFinished();
    xcb_destroy_window(connection(), p.holder);
    xcb_flush(connection());
}

struct Timings {
    std::vector<double> oursMs, theirsMs, ratios;
};

// kPairs of each, alternating which goes first; nothing when a paste failed.
std::optional<Timings> timePairs(Pastes &p)
{
    Timings timings;
    for (int i = 0; i < kPairs; ++i) {
        double a = 0, b = 0;
        if (i % 2 == 0) {
            a = copyAndPaste(p);
            b = serveAndPaste(p);
        } else {
            b = serveAndPaste(p);
            a = copyAndPaste(p);
        }
        if (a < 0 || b < 0)
            return std::nullopt;
        timings.oursMs.push_back(a);
        timings.theirsMs.push_back(b);
        timings.ratios.push_back(a / b);
    }
    return timings;
}

void printFigures(QTextStream &out, const QString &size, const Pastes &p, const QImage &picture, const Timings &t)
{
    QFile pasted(p.ours), reference(p.served);
    const bool sameBytes = pasted.open(QIODevice::ReadOnly) && reference.open(QIODevice::ReadOnly)
                           && pasted.readAll() == reference.readAll();
    const bool samePicture = samePixels(QImage(p.ours), picture);
    line(out, "figure", "clipboard-png-" + size, median(t.oursMs), "ms");
    line(out, "figure", "clipboard-png-xclip-" + size, median(t.theirsMs), "ms");
    line(out, "ratio", "clipboard-png-" + size, median(t.ratios));
    line(out, "figure", "clipboard-png-size-" + size, double(QFile(p.ours).size()), "bytes");
    out << "check clipboard-png-same-bytes-every-time-" << size << ' ' << (sameBytes ? "yes" : "no") << '\n';
    out << "check clipboard-png-same-pixels-as-screen-" << size << ' ' << (samePicture ? "yes" : "no") << '\n';
}

} // namespace

void benchClipboard(QTextStream &out, const QString &programPath)
{
    const QString size = sizeName();
    if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
        out << "note clipboard-png-" << size << " not measured: xclip or xdotool is not installed\n";
        return;
    }
    const QSize screen = QGuiApplication::primaryScreen()->size();
    const QImage picture = desktopPicture(screen);
    setRootPicture(picture);
    QTemporaryDir dir;

    QProcess window;
    window.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    window.start(programPath, {});
    const auto fail = [&](const char *why) {
        out << "note clipboard-png-" << size << " not measured: " << why << '\n';
        window.kill();
        window.waitForFinished();
    };
    Pastes pastes(dir);
    if (!focusWindow())
        return fail("the window did not show");
    QThread::msleep(300); // let it paint and settle
    prepareCopies(pastes);
    if (copyAndPaste(pastes) < 0)
        return fail("the copy could not be pasted");
    if (!QFile::copy(pastes.ours, pastes.served))
        return fail("the pasted bytes could not be kept");
    const std::optional<Timings> timings = timePairs(pastes);
    if (!timings)
        return fail("a paste failed");
    printFigures(out, size, pastes, picture, *timings);
    window.kill();
    window.waitForFinished();
    endPastes(pastes);
}
