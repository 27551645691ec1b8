// An X server that takes the connection and never answers, or that answers the
// connection's set-up and then nothing more: the program run from its command line and
// the window alike give up after one wait of 5 seconds with one line and status 1. The server
// is a listening socket of the test's own.
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Listens on 127.0.0.1 at the port of X display 6000 + n, for a free n. Silent, it
// never accepts; answering the set-up, it accepts every client, tells it of a server
// with one screen, and reads nothing after that.
class SilentServer {
public:
    explicit SilentServer(bool answersSetUp)
    {
        for (int n = 100; n < 1000 && m_display < 0; ++n) {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(uint16_t(6000 + n));
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0 && ::listen(fd, 8) == 0) {
                m_fd = fd;
                m_display = n;
            } else {
                ::close(fd);
            }
        }
        if (answersSetUp && m_fd >= 0)
            m_thread = std::thread([this] { serve(); });
    }
    ~SilentServer()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        for (const int fd : m_clients)
            ::close(fd);
        if (m_fd >= 0)
            ::close(m_fd);
    }
    QString display() const { return QStringLiteral("127.0.0.1:%1").arg(m_display); }
    bool listening() const { return m_fd >= 0; }

private:
    static bool readFully(int fd, char *data, size_t size)
    {
        while (size > 0) {
            const ssize_t n = ::read(fd, data, size);
            if (n <= 0)
                return false;
            data += n;
            size -= size_t(n);
        }
        return true;
    }

    // A successful set-up reply in the client's byte order (little-endian here): no
    // vendor, no pixmap formats, one screen without depths.
    static std::vector<char> setUpReply()
    {
        std::vector<char> reply(8 + 32 + 40, 0);
        const auto put16 = [&](size_t at, uint16_t v) { std::memcpy(&reply[at], &v, 2); };
        const auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&reply[at], &v, 4); };
        reply[0] = 1;       // success
        put16(2, 11);       // protocol 11.0
        put16(6, (32 + 40) / 4);
        put32(12, 0x00200000); // resource id base
        put32(16, 0x001FFFFF); // resource id mask
        put16(26, 0xFFFF);     // maximum request length
        reply[28] = 1;         // one screen
        reply[32] = 32;        // scanline unit
        reply[33] = 32;        // scanline pad
        reply[34] = 8;         // keycodes 8 to 255
        reply[35] = char(255);
        const size_t screen = 40;
        put32(screen, 0x100);         // root
        put16(screen + 20, 640);      // width
        put16(screen + 22, 480);      // height
        put16(screen + 24, 169);
        put16(screen + 26, 127);
        put16(screen + 28, 1);
        put16(screen + 30, 1);
        reply[screen + 38] = 24;      // root depth
        return reply;
    }

    void serve()
    {
        while (!m_stop) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const int client = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            m_clients.push_back(client);
            char request[12];
            if (!readFully(client, request, sizeof request))
                continue;
            uint16_t nameLength = 0;
            uint16_t dataLength = 0;
            std::memcpy(&nameLength, request + 6, 2);
            std::memcpy(&dataLength, request + 8, 2);
            std::vector<char> authorization(size_t((nameLength + 3) / 4 * 4 + (dataLength + 3) / 4 * 4));
            if (!authorization.empty() && !readFully(client, authorization.data(), authorization.size()))
                continue;
            const std::vector<char> reply = setUpReply();
            (void)::write(client, reply.data(), reply.size());
        }
    }

    int m_fd = -1;
    int m_display = -1;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::vector<int> m_clients;
};

struct SilentCase {
    const char *name;
    bool answersSetUp;
    QStringList args; // empty: the window
};

void PrintTo(const SilentCase &c, std::ostream *os) { *os << c.name; }

class SilentDisplay : public testing::TestWithParam<SilentCase> {};

TEST_P(SilentDisplay, IsGivenUpOnWithOneLine)
{
    SilentServer server(GetParam().answersSetUp);
    ASSERT_TRUE(server.listening());
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), server.display());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("XDG_SESSION_TYPE"));
    process.setProcessEnvironment(environment);
    process.setStandardInputFile(QProcess::nullDevice());
    QTemporaryDir dir;
    process.setWorkingDirectory(dir.path());
    QElapsedTimer timer;
    timer.start();
    process.start(QStringLiteral(GLIMMORA_BINARY), GetParam().args);
    ASSERT_TRUE(process.waitForStarted());
    const bool finished = process.waitForFinished(20000);
    if (!finished) {
        process.kill();
        process.waitForFinished();
    }
    ASSERT_TRUE(finished) << "still waiting after 20 s";
    // One bounded wait of 5 s, never one per connection the program makes.
    EXPECT_LT(timer.elapsed(), 8500);
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 1);
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    EXPECT_EQ(err, QStringLiteral("glimmora: cannot open display %1: no answer within 5 seconds\n").arg(server.display()));
    EXPECT_EQ(process.readAllStandardOutput(), QByteArray());
}

INSTANTIATE_TEST_SUITE_P(Table, SilentDisplay, testing::Values(
    SilentCase{"commandLine", false, {QStringLiteral("-o"), QStringLiteral("shot.png")}},
    SilentCase{"window", false, {}},
    SilentCase{"commandLineAfterTheSetUp", true, {QStringLiteral("-o"), QStringLiteral("shot.png")}},
    SilentCase{"windowAfterTheSetUp", true, {}}),
    [](const testing::TestParamInfo<SilentCase> &param) { return std::string(param.param.name); });

} // namespace
