// Where the windows of a Wayland desktop stand, asked of the compositor over its own IPC.
#include "platform/wayland/CompositorWindows.h"

#include "core/Failure.h"
#include "core/WriteAll.h"

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr int kAnswerTimeoutMs = 5000;

// A connected stream socket at path; -1 when there is none.
int connectTo(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    sockaddr_un address{};
    if (encoded.isEmpty() || encoded.size() >= int(sizeof(address.sun_path)))
        return -1;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Reads exactly size bytes, or what comes until the other end closes when size is -1.
std::optional<QByteArray> readFrom(int fd, qsizetype size)
{
    QByteArray bytes;
    char chunk[65536];
    while (size < 0 || bytes.size() < size) {
        pollfd wait{fd, POLLIN, 0};
        if (::poll(&wait, 1, kAnswerTimeoutMs) <= 0)
            return std::nullopt;
        const size_t want = size < 0 ? sizeof(chunk) : std::min(sizeof(chunk), size_t(size - bytes.size()));
        const ssize_t got = ::read(fd, chunk, want);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            return size < 0 ? std::optional<QByteArray>(bytes) : std::nullopt;
        bytes.append(chunk, qsizetype(got));
    }
    return bytes;
}

QRect rectOf(const QJsonObject &rect)
{
    return QRect(rect.value(QStringLiteral("x")).toInt(), rect.value(QStringLiteral("y")).toInt(),
                 rect.value(QStringLiteral("width")).toInt(), rect.value(QStringLiteral("height")).toInt());
}

// A window of a program in sway's tree: a container with a surface, tiled or floating.
bool isSwayView(const QJsonObject &node)
{
    const QString type = node.value(QStringLiteral("type")).toString();
    return (type == QLatin1String("con") || type == QLatin1String("floating_con"))
           && node.contains(QStringLiteral("pid"));
}

// The view's rectangle on the layout, with its border and title bar or without them.
QRect swayViewRect(const QJsonObject &view, bool withFrame)
{
    const QRect rect = rectOf(view.value(QStringLiteral("rect")).toObject());
    if (withFrame)
        return rect;
    // The view's own surface lies inside, at window_rect's place in the container.
    const QRect inside = rectOf(view.value(QStringLiteral("window_rect")).toObject());
    return inside.translated(rect.topLeft());
}

std::optional<QJsonObject> findNode(const QJsonObject &node, const std::function<bool(const QJsonObject &)> &wanted)
{
    if (wanted(node))
        return node;
    for (const char *children : {"nodes", "floating_nodes"})
        for (const QJsonValue &child : node.value(QLatin1String(children)).toArray())
            if (auto found = findNode(child.toObject(), wanted))
                return found;
    return std::nullopt;
}

// The views at node and below it, in the order of the lists.
void viewsUnder(const QJsonObject &node, std::vector<QJsonObject> &views)
{
    if (isSwayView(node))
        views.push_back(node);
    for (const char *children : {"nodes", "floating_nodes"})
        for (const QJsonValue &child : node.value(QLatin1String(children)).toArray())
            viewsUnder(child.toObject(), views);
}

// The workspaces of the tree, the scratchpad's left out (nothing of it shows).
void workspacesUnder(const QJsonObject &node, std::vector<QJsonObject> &workspaces)
{
    if (node.value(QStringLiteral("type")).toString() == QLatin1String("workspace")) {
        if (node.value(QStringLiteral("name")).toString() != QLatin1String("__i3_scratch"))
            workspaces.push_back(node);
        return;
    }
    for (const QJsonValue &child : node.value(QStringLiteral("nodes")).toArray())
        workspacesUnder(child.toObject(), workspaces);
}

// sway's tree of outputs, workspaces and containers, asked for over its socket.
class SwayWindows final : public CompositorWindows {
public:
    explicit SwayWindows(QString socket) : m_socket(std::move(socket)) {}

    QRect windowRect(quint32 window, bool withFrame) override
    {
        const auto found = findNode(tree(), [window](const QJsonObject &node) {
            return isSwayView(node) && quint32(node.value(QStringLiteral("id")).toInteger()) == window;
        });
        if (!found)
            throw Failure(QStringLiteral("There is no window %1 (sway's con_id)").arg(window));
        return swayViewRect(*found, withFrame);
    }

    quint32 activeWindow() override
    {
        const auto found = findNode(tree(), [](const QJsonObject &node) {
            return isSwayView(node) && node.value(QStringLiteral("focused")).toBool();
        });
        if (!found)
            throw Failure(QStringLiteral("No window has the focus"));
        return quint32(found->value(QStringLiteral("id")).toInteger());
    }

    std::vector<QRect> windowsTopFirst(bool withFrame) override { return swayViewsTopFirst(tree(), withFrame); }

    // sway gives a new window the keyboard only on the focused output; a window of ours
    // on another one is focused by a command.
    bool focusWindowOf(qint64 pid) override
    {
        const auto focusedOurs = [pid](const QJsonObject &node) {
            return isSwayView(node) && node.value(QStringLiteral("focused")).toBool()
                   && node.value(QStringLiteral("pid")).toInteger() == pid;
        };
        if (findNode(tree(), focusedOurs))
            return true;
        constexpr quint32 kRunCommand = 0;
        ask(kRunCommand, QStringLiteral("[pid=%1] focus").arg(pid).toUtf8());
        return findNode(tree(), focusedOurs).has_value();
    }

private:
    QJsonObject tree()
    {
        constexpr quint32 kGetTree = 4;
        return ask(kGetTree, QByteArray()).object();
    }

    QJsonDocument ask(quint32 type, const QByteArray &payload)
    {
        // i3's framing: the magic, the payload's length and the message type, both in
        // the machine's own byte order.
        const int fd = connectTo(m_socket);
        if (fd < 0)
            throw Failure(QStringLiteral("sway's IPC socket %1 cannot be reached: %2")
                              .arg(m_socket, QString::fromLocal8Bit(std::strerror(errno))));
        QByteArray request("i3-ipc");
        const quint32 header[2] = {quint32(payload.size()), type};
        request.append(reinterpret_cast<const char *>(header), sizeof(header));
        request.append(payload);
        std::optional<QByteArray> answer;
        if (writeAll(fd, request.constData(), request.size())) {
            if (const auto head = readFrom(fd, 14)) {
                quint32 length = 0;
                std::memcpy(&length, head->constData() + 6, sizeof(length));
                answer = readFrom(fd, qsizetype(length));
            }
        }
        ::close(fd);
        if (!answer)
            throw Failure(QStringLiteral("sway did not answer over its IPC socket"));
        return QJsonDocument::fromJson(*answer);
    }

    QString m_socket;
};

// Hyprland's request socket: one request a connection, the answer until it closes.
class HyprlandWindows final : public CompositorWindows {
public:
    explicit HyprlandWindows(QString socket) : m_socket(std::move(socket)) {}

    // Hyprland tells the window's place and size only, without its border.
    QRect windowRect(quint32 window, bool) override
    {
        for (const QJsonValue &client : ask("j/clients").array()) {
            const QJsonObject o = client.toObject();
            if (quint32(address(o)) == window)
                return rectOf(o);
        }
        throw Failure(QStringLiteral("There is no window %1 (the low half of Hyprland's address)").arg(window));
    }

    quint32 activeWindow() override
    {
        const QJsonObject active = ask("j/activewindow").object();
        if (active.isEmpty() || !active.contains(QStringLiteral("address")))
            throw Failure(QStringLiteral("No window has the focus"));
        return quint32(address(active));
    }

    // Its list of clients says nothing of how they are stacked.
    std::vector<QRect> windowsTopFirst(bool) override { return {}; }

private:
    static quint64 address(const QJsonObject &client)
    {
        return client.value(QStringLiteral("address")).toString().toULongLong(nullptr, 16);
    }

    static QRect rectOf(const QJsonObject &client)
    {
        const QJsonArray at = client.value(QStringLiteral("at")).toArray();
        const QJsonArray size = client.value(QStringLiteral("size")).toArray();
        return QRect(at.at(0).toInt(), at.at(1).toInt(), size.at(0).toInt(), size.at(1).toInt());
    }

    QJsonDocument ask(const char *request)
    {
        const int fd = connectTo(m_socket);
        if (fd < 0)
            throw Failure(QStringLiteral("Hyprland's socket %1 cannot be reached").arg(m_socket));
        std::optional<QByteArray> answer;
        if (writeAll(fd, request, qsizetype(std::strlen(request))))
            answer = readFrom(fd, -1);
        ::close(fd);
        if (!answer)
            throw Failure(QStringLiteral("Hyprland did not answer over its socket"));
        return QJsonDocument::fromJson(*answer);
    }

    QString m_socket;
};

} // namespace

std::vector<QRect> swayViewsTopFirst(const QJsonObject &tree, bool withFrame)
{
    std::vector<QJsonObject> workspaces;
    workspacesUnder(tree, workspaces);
    std::vector<QJsonObject> floating, tiled;
    for (const QJsonObject &workspace : workspaces) {
        const QJsonArray floats = workspace.value(QStringLiteral("floating_nodes")).toArray();
        // The last floating container of the list is drawn last, on top.
        for (qsizetype i = floats.size() - 1; i >= 0; --i)
            viewsUnder(floats.at(i).toObject(), floating);
        for (const QJsonValue &child : workspace.value(QStringLiteral("nodes")).toArray())
            viewsUnder(child.toObject(), tiled);
    }
    std::vector<QRect> windows;
    const auto add = [&windows, withFrame](const std::vector<QJsonObject> &views, bool wantFullscreen) {
        for (const QJsonObject &view : views) {
            // Hidden: on a workspace not shown, or a tab behind another.
            if (!view.value(QStringLiteral("visible")).toBool())
                continue;
            if ((view.value(QStringLiteral("fullscreen_mode")).toInt() != 0) == wantFullscreen)
                windows.push_back(swayViewRect(view, withFrame));
        }
    };
    add(floating, true);
    add(tiled, true);
    add(floating, false);
    add(tiled, false);
    return windows;
}

std::unique_ptr<CompositorWindows> compositorWindows(const QProcessEnvironment &environment)
{
    const QString sway = environment.value(QStringLiteral("SWAYSOCK"));
    if (!sway.isEmpty())
        return std::make_unique<SwayWindows>(sway);
    const QString hyprland = environment.value(QStringLiteral("HYPRLAND_INSTANCE_SIGNATURE"));
    if (!hyprland.isEmpty()) {
        // Newer versions keep the socket in the runtime folder, older ones under /tmp.
        const QString runtime = environment.value(QStringLiteral("XDG_RUNTIME_DIR"));
        QString socket = runtime + QStringLiteral("/hypr/") + hyprland + QStringLiteral("/.socket.sock");
        if (runtime.isEmpty() || !QFile::exists(socket))
            socket = QStringLiteral("/tmp/hypr/") + hyprland + QStringLiteral("/.socket.sock");
        return std::make_unique<HyprlandWindows>(socket);
    }
    return nullptr;
}
