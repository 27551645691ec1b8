// Whole-or-nothing file writing: what a failed write leaves behind, on real file systems
// that are full, read-only or missing.
#include "core/FileName.h"
#include "output/BitmapWriter.h"
#include "output/FileWriter.h"
#include "output/TestPictures.h"
#include "support/CaseName.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <sched.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QStringList entries(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

void PrintTo(const QString &text, std::ostream *os) { *os << text.toStdString(); }

TEST(AtomicFile, DescriptorThatStoresNothingIsAShortWrite)
{
    const int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const QByteArray bytes(1000, 'x');
    EXPECT_FALSE(writeAll(fd, bytes.constData(), bytes.size()));
    ::close(fd);
}

TEST(AtomicFile, ReplacesTheOldFileOnlyWhenComplete)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.bmp"));
    ASSERT_TRUE(writeAllTo(path, "old"));
    ::chmod(QFile::encodeName(path).constData(), 0640);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 4321, 4321), 0);
    }
    AtomicFile file(path);
    ASSERT_EQ(file.open(), std::nullopt);
    ASSERT_TRUE(file.write("new ", 4));
    ASSERT_TRUE(file.write("contents", 8));
    EXPECT_EQ(readAll(path), QByteArray("old")); // still the old file while writing
    EXPECT_EQ(entries(dir.path()).size(), 2);
    ASSERT_EQ(file.commit(), std::nullopt);
    EXPECT_EQ(readAll(path), QByteArray("new contents"));
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("a.bmp")});
    EXPECT_EQ(QFileInfo(path).permissions() & 0x7777, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser
                                                          | QFile::WriteUser | QFile::ReadGroup);
    if (root) {
        EXPECT_EQ(QFileInfo(path).ownerId(), 4321u);
    }
}

TEST(AtomicFile, AbandonedWriteLeavesNothingBehind)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.jpg"));
    ASSERT_TRUE(writeAllTo(path, "old"));
    {
        AtomicFile file(path);
        ASSERT_EQ(file.open(), std::nullopt);
        ASSERT_TRUE(file.write("partial", 7));
    }
    EXPECT_EQ(readAll(path), QByteArray("old"));
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("a.jpg")});
}

TEST(AtomicFile, LinkAtTheNameIsReplacedNotFollowed)
{
    QTemporaryDir dir;
    const QString victim = dir.filePath(QStringLiteral("victim"));
    const QString link = dir.filePath(QStringLiteral("tempbitm.bmp"));
    ASSERT_TRUE(writeAllTo(victim, "precious"));
    ASSERT_TRUE(QFile::link(victim, link));
    ASSERT_EQ(writeWholeFile(link, "picture"), std::nullopt);
    EXPECT_EQ(readAll(victim), QByteArray("precious"));
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readAll(link), QByteArray("picture"));
}

TEST(AtomicFile, KeepingATakenNameLeavesTheFileThereAndSaysSo)
{
    QTemporaryDir dir;
    const QString taken = dir.filePath(QStringLiteral("taken.png"));
    ASSERT_TRUE(writeAllTo(taken, "earlier"));
    {
        AtomicFile file(taken);
        ASSERT_EQ(file.open(), std::nullopt);
        ASSERT_TRUE(file.write("new", 3));
        EXPECT_EQ(file.commit(AtomicFile::IfTaken::Keep),
                  std::optional<QString>(QStringLiteral("Cannot create file ") + taken));
        EXPECT_TRUE(file.nameTaken());
    }
    EXPECT_EQ(readAll(taken), QByteArray("earlier"));
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("taken.png")});

    // A name that is taken only after the file was opened is not replaced either.
    const QString late = dir.filePath(QStringLiteral("late.png"));
    AtomicFile file(late);
    ASSERT_EQ(file.open(), std::nullopt);
    ASSERT_TRUE(file.write("new", 3));
    ASSERT_TRUE(writeAllTo(late, "someone else's"));
    EXPECT_NE(file.commit(AtomicFile::IfTaken::Keep), std::nullopt);
    EXPECT_TRUE(file.nameTaken());
    EXPECT_EQ(readAll(late), QByteArray("someone else's"));

    const QString free = dir.filePath(QStringLiteral("free.png"));
    AtomicFile fresh(free);
    ASSERT_EQ(fresh.open(), std::nullopt);
    ASSERT_TRUE(fresh.write("new", 3));
    EXPECT_EQ(fresh.commit(AtomicFile::IfTaken::Keep), std::nullopt);
    EXPECT_FALSE(fresh.nameTaken());
    EXPECT_EQ(readAll(free), QByteArray("new"));
    EXPECT_EQ(entries(dir.path()).size(), 3);
}

// Every name the file system takes can be saved, up to its 255-byte limit, in one or
// in several bytes a character; a file of that name is replaced whole.
class LongNames : public testing::TestWithParam<QString> {};

TEST_P(LongNames, AreSavedAndReplaced)
{
    QTemporaryDir dir;
    const QString name = GetParam();
    ASSERT_LE(QFile::encodeName(name).size(), 255);
    const QString path = dir.filePath(name);
    ASSERT_EQ(writeWholeFile(path, "first"), std::nullopt);
    EXPECT_EQ(readAll(path), QByteArray("first"));
    ASSERT_EQ(writeBitmapFile(randomBitmap(5, 3, 24, 1), path), std::nullopt);
    EXPECT_EQ(readAll(path), encodeBitmapFile(randomBitmap(5, 3, 24, 1)));
    EXPECT_EQ(entries(dir.path()), QStringList{name});
}

INSTANTIATE_TEST_SUITE_P(Table, LongNames, testing::Values(
    QString(232, QLatin1Char('a')), QString(233, QLatin1Char('b')) + QStringLiteral(".bmp"),
    QString(251, QLatin1Char('c')) + QStringLiteral(".bmp"),
    QString(127, QChar(0xE9)) + QLatin1Char('d'), QString(255, QLatin1Char('.')).replace(0, 1, QLatin1Char('e'))),
    [](const testing::TestParamInfo<QString> &test) {
        return "bytes_" + std::to_string(QFile::encodeName(test.param).size()) + "_" + std::to_string(test.index);
    });

// After the new file has taken the name, the folder itself is synced, so that the new
// name survives a power cut. Watched with strace on a run of this test program.
TEST(AtomicFile, SyncsTheFolderAfterTheRename)
{
    if (qEnvironmentVariableIsSet("GLIMMORA_TRACED"))
        GTEST_SKIP() << "already the traced run";
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("trace"));
    const QString target = dir.filePath(QStringLiteral("saved.bmp"));
    const QByteArray command = "GLIMMORA_TRACED=1 GLIMMORA_TRACE_TARGET='" + QFile::encodeName(target)
                               + "' strace -f -qq -e trace=openat,rename,renameat,renameat2,fsync,fdatasync,close -o '"
                               + QFile::encodeName(log) + "' /proc/" + QByteArray::number(::getpid())
                               + "/exe --gtest_filter=AtomicFile.WritesTheTracedTarget >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.constData()), 0);
    ASSERT_EQ(readAll(target), QByteArray("traced"));
    // Lines as strace writes them: pid, then the call.
    const QStringList lines = QString::fromUtf8(readAll(log)).split(QLatin1Char('\n'));
    const QString folder = QStringLiteral("\"%1\"").arg(dir.path());
    int renamedAt = -1;
    QString folderFd;
    bool synced = false;
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines[i];
        if (line.contains(QLatin1String("rename")) && line.contains(QStringLiteral("\"%1\"").arg(target)))
            renamedAt = i;
        if (renamedAt < 0)
            continue;
        if (line.contains(QLatin1String("openat(")) && line.contains(folder + QLatin1Char(','))
            && line.contains(QLatin1String("O_DIRECTORY")))
            folderFd = line.section(QLatin1String(" = "), -1).trimmed();
        if (!folderFd.isEmpty() && (line.contains(QStringLiteral("fsync(%1)").arg(folderFd))
                                    || line.contains(QStringLiteral("fdatasync(%1)").arg(folderFd))))
            synced = true;
    }
    EXPECT_GE(renamedAt, 0) << readAll(log).constData();
    EXPECT_TRUE(synced) << readAll(log).constData();
}

// The write the test above watches.
TEST(AtomicFile, WritesTheTracedTarget)
{
    const QString target = qEnvironmentVariable("GLIMMORA_TRACE_TARGET");
    if (target.isEmpty())
        GTEST_SKIP() << "run by SyncsTheFolderAfterTheRename";
    EXPECT_EQ(writeWholeFile(target, "traced"), std::nullopt);
}

struct RefusalCase {
    const char *name;
    std::function<QString(const QString &dir)> target; // makes the situation, returns the path
};

void PrintTo(const RefusalCase &c, std::ostream *os) { *os << c.name; }

class AtomicFileRefuses : public testing::TestWithParam<RefusalCase> {};

TEST_P(AtomicFileRefuses, WithCannotCreateAndNothingWritten)
{
    QTemporaryDir dir;
    const QString path = GetParam().target(dir.path());
    const QStringList before = entries(dir.path());
    EXPECT_EQ(writeWholeFile(path, "data"), std::optional<QString>(QStringLiteral("Cannot create file ") + path));
    EXPECT_EQ(entries(dir.path()), before);
}

INSTANTIATE_TEST_SUITE_P(Table, AtomicFileRefuses, testing::Values(
    RefusalCase{"missingFolder", [](const QString &dir) { return dir + QStringLiteral("/no/such/a.bmp"); }},
    RefusalCase{"folderAtTheName", [](const QString &dir) {
        QDir(dir).mkdir(QStringLiteral("a.bmp"));
        return dir + QStringLiteral("/a.bmp");
    }},
    RefusalCase{"deviceAtTheName", [](const QString &) { return QStringLiteral("/dev/null"); }},
    RefusalCase{"emptyName", [](const QString &) { return QString(); }}),
    CaseName());

// A file its owner made read-only is refused as rewriting it in place would be, although
// its folder would let it be replaced. Root may write it, so the writer runs as nobody.
TEST(AtomicFile, ReadOnlyFileOfSomeoneElseIsNotReplaced)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    ASSERT_EQ(::chmod(folder.constData(), 0777), 0);
    const QString path = dir.filePath(QStringLiteral("locked.bmp"));
    ASSERT_TRUE(writeAllTo(path, "keep"));
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        ::_exit(writeWholeFile(path, "new") == std::optional<QString>(QStringLiteral("Cannot create file ") + path) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(readAll(path), QByteArray("keep"));
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("locked.bmp")});
}

// Real file systems that refuse: a small tmpfs that fills up, and one mounted read-only.
// Mounting needs root; the mounts live in a mount namespace of this process alone.
class FileSystems : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_ready = ::geteuid() == 0 && ::unshare(CLONE_NEWNS) == 0
                  && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    }
    void SetUp() override
    {
        if (!s_ready)
            GTEST_SKIP() << "needs root to mount file systems";
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override
    {
        if (mounted)
            ::umount2(QFile::encodeName(dir.path()).constData(), MNT_DETACH);
    }
    bool mountTmpfs(const char *options, unsigned long flags = 0)
    {
        mounted = ::mount("tmpfs", QFile::encodeName(dir.path()).constData(), "tmpfs", flags, options) == 0;
        return mounted;
    }
    bool remountReadOnly()
    {
        return ::mount(nullptr, QFile::encodeName(dir.path()).constData(), nullptr,
                       MS_REMOUNT | MS_RDONLY, "size=256k") == 0;
    }

    QTemporaryDir dir;
    bool mounted = false;
    static bool s_ready;
};

bool FileSystems::s_ready = false;

TEST_F(FileSystems, FullDiskKeepsTheOldFileAndReportsStreamWriteError)
{
    ASSERT_TRUE(mountTmpfs("size=256k"));
    const QString path = dir.filePath(QStringLiteral("shot.bmp"));
    ASSERT_TRUE(writeAllTo(path, "the earlier picture"));
    // About 1.2 MB of pixels: far more than the disk holds.
    const Bitmap big = randomBitmap(640, 480, 32, 1);
    EXPECT_EQ(writeBitmapFile(big, path), std::optional<QString>(QStringLiteral("Stream write error")));
    EXPECT_EQ(readAll(path), QByteArray("the earlier picture"));
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("shot.bmp")});

    EXPECT_EQ(writeWholeFile(path, QByteArray(400 * 1024, 'j')),
              std::optional<QString>(QStringLiteral("Stream write error")));
    EXPECT_EQ(readAll(path), QByteArray("the earlier picture"));
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("shot.bmp")});
}

TEST_F(FileSystems, ReadOnlyFolderKeepsTheOldFileAndReportsCannotCreate)
{
    ASSERT_TRUE(mountTmpfs("size=256k"));
    const QString path = dir.filePath(QStringLiteral("shot.bmp"));
    ASSERT_TRUE(writeAllTo(path, "the earlier picture"));
    ASSERT_TRUE(remountReadOnly());
    // Root may write anywhere else, so only the mount itself refuses.
    EXPECT_EQ(writeBitmapFile(randomBitmap(8, 8, 24, 2), path),
              std::optional<QString>(QStringLiteral("Cannot create file ") + path));
    EXPECT_EQ(readAll(path), QByteArray("the earlier picture"));
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("shot.bmp")});
}

// Two users in a folder anyone may write to, with the sticky bit (as /tmp): the file
// writer never shows one user's picture to the other, and root never hands its picture
// to the owner of the file it replaces. Acting as other users needs root.
class SharedFolder : public testing::Test {
protected:
    static constexpr uid_t kOther = 65534; // the user who watches
    static constexpr uid_t kWriter = 4321; // the user who captures

    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root to act as two other users";
        ASSERT_TRUE(dir.isValid());
        ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 01777), 0);
    }

    // Runs work as user in a child process; true when it returned true.
    static bool runAs(uid_t user, const std::function<bool()> &work)
    {
        const pid_t child = ::fork();
        if (child < 0)
            return false;
        if (child == 0) {
            ::umask(022);
            if (::setgroups(0, nullptr) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0)
                ::_exit(2);
            ::_exit(work() ? 0 : 1);
        }
        int status = 0;
        return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    static struct stat statOf(const QString &path)
    {
        struct stat st {};
        ::lstat(QFile::encodeName(path).constData(), &st);
        return st;
    }

    // The other user's file, readable and writable by anyone.
    QString othersFile()
    {
        const QString path = dir.filePath(QStringLiteral("shot.png"));
        EXPECT_TRUE(runAs(kOther, [&] {
            return writeAllTo(path, "the other's file") && ::chmod(QFile::encodeName(path).constData(), 0666) == 0;
        }));
        return path;
    }

    QTemporaryDir dir;
};

TEST_F(SharedFolder, AnotherUsersFileIsRefusedBeforeAnythingIsWritten)
{
    const QString path = othersFile();
    // Whatever appears in the folder, the other user would see it appear.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, QFile::encodeName(dir.path()).constData(), IN_CREATE | IN_MOVED_TO), 0);
    EXPECT_TRUE(runAs(kWriter, [&] {
        return writeWholeFile(path, "the writer's screen") == std::optional<QString>(cannotCreateText(path));
    }));
    char events[4096];
    EXPECT_LE(::read(watch, events, sizeof events), 0) << "something was made in the folder";
    ::close(watch);
    EXPECT_EQ(readAll(path), QByteArray("the other's file"));
    EXPECT_EQ(statOf(path).st_uid, kOther);
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("shot.png")});
}

TEST_F(SharedFolder, TheNewFileIsPrivateUntilItTakesItsName)
{
    const QString path = dir.filePath(QStringLiteral("new.png"));
    EXPECT_TRUE(runAs(kWriter, [&] {
        AtomicFile file(path);
        if (file.open() || !file.write("the writer's screen", 19))
            return false;
        // The one other entry is the file being written: only its owner may open it.
        const QStringList names = entries(dir.path());
        if (names.size() != 1 || (statOf(dir.filePath(names[0])).st_mode & 07777) != 0600)
            return false;
        return !file.commit() && (statOf(path).st_mode & 07777) == 0644;
    }));
    EXPECT_EQ(readAll(path), QByteArray("the writer's screen"));
    EXPECT_EQ(statOf(path).st_uid, kWriter);
}

TEST_F(SharedFolder, RootKeepsTheFileItWritesOverAnotherUsersOne)
{
    const QString path = othersFile();
    ::mode_t saved = ::umask(022);
    EXPECT_EQ(writeWholeFile(path, "root's screen"), std::nullopt);
    ::umask(saved);
    EXPECT_EQ(readAll(path), QByteArray("root's screen"));
    const struct stat st = statOf(path);
    EXPECT_EQ(st.st_uid, 0u) << "handed to the owner of the file it replaced";
    EXPECT_EQ(st.st_mode & 07777, 0644u);
}

// A new file written over an earlier one, in a child process that the signal of the
// parameter ends while it writes.
class SignalledWrite : public testing::TestWithParam<int> {
protected:
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("shot.png"));

    void SetUp() override { ASSERT_TRUE(writeAllTo(path, "the earlier file")); }

    // In the child: a part of the new file written, then the signal.
    [[noreturn]] void writeUntilTheSignal() const
    {
        AtomicFile file(path);
        if (file.open() || !file.write("part of a picture", 17))
            ::_exit(2);
        ::kill(::getpid(), GetParam());
        ::_exit(3); // not reached when the signal ends the program
    }

    // The earlier file as it was, alone in its folder.
    void expectTheEarlierFileAlone() const
    {
        EXPECT_EQ(readAll(path), QByteArray("the earlier file"));
        EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("shot.png")});
    }
};

// Ended by a signal while a file is being written, the program removes the new file and
// exits with 128 + the signal's number; the earlier file stays as it was.
class EndedBySignal : public SignalledWrite {};

TEST_P(EndedBySignal, RemovesTheNewFile)
{
    const int signal = GetParam();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        writeUntilTheSignal();
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
    expectTheEarlierFileAlone();
}

INSTANTIATE_TEST_SUITE_P(Table, EndedBySignal,
                         testing::Values(SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, SIGXCPU,
                                         SIGRTMIN + 3),
                         [](const testing::TestParamInfo<int> &param) {
                             return std::string(sigabbrev_np(param.param) ? sigabbrev_np(param.param) : "RT");
                         });

// A fault of the program's own (an abort, a bad address) removes the new file too, and
// then takes its default course: the program is seen to have been ended by it.
class EndedByFault : public SignalledWrite {};

TEST_P(EndedByFault, RemovesTheNewFileAndEndsByTheSignal)
{
    const int signal = GetParam();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        writeUntilTheSignal();
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exited with " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    EXPECT_EQ(WTERMSIG(status), signal);
    expectTheEarlierFileAlone();
}

INSTANTIATE_TEST_SUITE_P(Table, EndedByFault, testing::Values(SIGABRT, SIGSEGV, SIGBUS),
                         [](const testing::TestParamInfo<int> &param) { return std::string(sigabbrev_np(param.param)); });

// Past a file size limit the write fails, saying why, instead of SIGXFSZ ending the
// program; the new file goes.
TEST(FileSizeLimit, MakesTheWriteFailWithItsReason)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("shot.png"));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit small{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &small);
        const QByteArray picture(64 * 1024, 'x');
        int outcome = 2;
        {
            AtomicFile file(path);
            if (!file.open())
                outcome = file.write(picture.constData(), picture.size()) && !file.commit() ? 3
                          : file.reason() == QLatin1String("File too large")               ? 0
                                                                                            : 4;
        }
        ::_exit(outcome);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(entries(dir.path()), QStringList());
}

// File names are bytes: one that is not UTF-8 comes back byte for byte from its text,
// and the file written is the one named.
class ByteNames : public testing::TestWithParam<QByteArray> {};

TEST_P(ByteNames, AreWrittenUnderThoseBytes)
{
    const QByteArray name = GetParam();
    const QString text = decodeFileName(name);
    EXPECT_EQ(encodeFileName(text), name);
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    EXPECT_EQ(writeWholeFile(decodeFileName(folder + '/' + name), "picture"), std::nullopt);
    struct stat st {};
    EXPECT_EQ(::lstat((folder + '/' + name).constData(), &st), 0) << "not under its own bytes";
    // Counted by the file system's own listing: Qt's would not tell such names apart.
    int count = 0;
    if (DIR *d = ::opendir(folder.constData())) {
        while (const dirent *entry = ::readdir(d))
            count += entry->d_name[0] != '.';
        ::closedir(d);
    }
    EXPECT_EQ(count, 1);
}

INSTANTIATE_TEST_SUITE_P(Table, ByteNames, testing::Values(
    QByteArray("shot.png"), QByteArray("caf\xc3\xa9.png"), QByteArray("shot-\xe9.png"), QByteArray("\xff\xfe.bmp"),
    QByteArray("half-\xc3.png"), QByteArray("\xed\xb3\xa9-encoded-surrogate.png"), QByteArray("\xf0\x9f\x93\xb7.jpg")),
    [](const testing::TestParamInfo<QByteArray> &param) { return "name_" + std::to_string(param.index); });
