// An X server that takes the connection and never answers: the program run from its
// command line and the window alike give up after a few seconds with one line and
// status 1. The server is a listening socket of the test's own that reads nothing.
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Listens on 127.0.0.1 at the port of X display 6000 + n, for a free n; never accepts.
class SilentServer {
public:
    SilentServer()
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
    }
    ~SilentServer()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    QString display() const { return QStringLiteral("127.0.0.1:%1").arg(m_display); }
    bool listening() const { return m_fd >= 0; }

private:
    int m_fd = -1;
    int m_display = -1;
};

struct SilentCase {
    const char *name;
    QStringList args; // empty: the window
};

void PrintTo(const SilentCase &c, std::ostream *os) { *os << c.name; }

class SilentDisplay : public testing::TestWithParam<SilentCase> {};

TEST_P(SilentDisplay, IsGivenUpOnWithOneLine)
{
    SilentServer server;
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
    EXPECT_LT(timer.elapsed(), 15000);
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 1);
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    EXPECT_EQ(err, QStringLiteral("glimmora: cannot open display %1: no answer within 5 seconds\n").arg(server.display()));
    EXPECT_EQ(process.readAllStandardOutput(), QByteArray());
}

INSTANTIATE_TEST_SUITE_P(Table, SilentDisplay, testing::Values(
    SilentCase{"commandLine", {QStringLiteral("-o"), QStringLiteral("shot.png")}},
    SilentCase{"window", {}}),
    [](const testing::TestParamInfo<SilentCase> &param) { return std::string(param.param.name); });

} // namespace
