// Programs started by the benchmark and timed until their window is on the screen.
#include "bench/Launch.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QThread>
#include <qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

// Starts a program, asks the X server again and again until a window with the given title is
// viewable, and takes the time this took. launch is the whole cycle: startUntilShown, a pause, the
// peak memory from /proc, then endStarted; whoever calls startUntilShown directly has to end the
// program as well. The queries share Qt's own connection to the server, so a QGuiApplication must
// be running on X11.
xcb_connection_t *connection()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

xcb_window_t rootWindow() { return xcb_setup_roots_iterator(xcb_get_setup(connection())).data->root; }

// Looks at direct children of the root alone, so a window that a window manager has put inside a
// frame of its own is not found. The title must match WM_NAME byte for byte.
bool windowViewable(xcb_connection_t *c, xcb_window_t root, const QByteArray &title)
{
    auto *tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
    if (!tree)
        return false;
    bool found = false;
    const xcb_window_t *children = xcb_query_tree_children(tree);
    const int n = xcb_query_tree_children_length(tree);
    for (int i = 0; i < n && !found; ++i) {
        // A window can vanish between the listing and this query, which then gives no reply; it is
        // passed over like an unmapped one.
        auto *attrs = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr);
        const bool viewable = attrs && attrs->map_state == XCB_MAP_STATE_VIEWABLE;
        free(attrs);
        if (!viewable)
            continue;
        // The length counts units of four bytes, so up to 1024 bytes of the title are read.
        auto *name = xcb_get_property_reply(
            c, xcb_get_property(c, 0, children[i], XCB_ATOM_WM_NAME, XCB_ATOM_ANY, 0, 256), nullptr);
        if (name) {
            const QByteArray value(static_cast<const char *>(xcb_get_property_value(name)),
                                   xcb_get_property_value_length(name));
            found = value == title;
            free(name);
        }
    }
    free(tree);
    return found;
}

} // namespace

Started startUntilShown(const QString &program, const QStringList &args, const QByteArray &title,
                        const QProcessEnvironment &environment)
{
    xcb_connection_t *c = connection();
    Started started;
    // A QProcess can be neither copied nor moved, so it is held by pointer for Started to be
    // returned.
    started.process = std::make_unique<QProcess>();
    started.process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    started.process->setProcessEnvironment(environment);
    QElapsedTimer t;
    // Started before the process is, so that creating and loading it count.
    t.start();
    started.process->start(program, args);
    started.process->waitForStarted();
    while (t.elapsed() < 20000) {
        if (windowViewable(c, rootWindow(), title)) {
            started.msToShown = double(t.nsecsElapsed()) / 1e6;
            break;
        }
        // The pause bounds how finely the time is resolved: about half a millisecond, plus the
        // queries themselves.
        QThread::usleep(500);
    }
    return started;
}

void endStarted(Started &started)
{
    started.process->kill();
    started.process->waitForFinished();
    // The server tears the killed client's windows and pixmaps down on its own time: a
    // round trip and a pause, so that the next launch does not pay for it.
    xcb_connection_t *c = connection();
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    QThread::msleep(100);
}

Launch launch(const QString &program, const QStringList &args, const QByteArray &title,
              const QProcessEnvironment &environment)
{
    Started started = startUntilShown(program, args, title, environment);
    Launch result;
    result.msToShown = started.msToShown;
    QThread::msleep(300); // let it paint and settle before reading its peak
    QFile status(QStringLiteral("/proc/%1/status").arg(started.process->processId()));
    if (status.open(QIODevice::ReadOnly)) {
        // The kernel gives the value in kB: "VmHWM:   20480 kB" becomes 20. It has to be read
        // while the process lives, hence before endStarted; without such a line the peak stays 0.
        for (const QByteArray &l : status.readAll().split('\n'))
            if (l.startsWith("VmHWM:"))
                result.peakMb = l.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    endStarted(started);
    return result;
}
