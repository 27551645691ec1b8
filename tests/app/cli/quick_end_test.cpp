// The end of a finished run without the program's own teardown: the status it is given,
// the C library's streams written out, nothing of the exit's own work (the handlers
// registered with atexit, the static objects' destructors) run, and a large run's memory
// given back by a holder that ends after the run.
#include "app/cli/QuickEnd.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void sayTheExitRan()
{
    std::fputs(" and the exit's handlers ran", stdout);
}

struct Outcome {
    std::string output;
    int status = -1;
};

// What a child that ends through endWithoutTeardown(status) writes to standard output,
// through a buffered stream, and how it ends; first it fills heldBytes of memory of its
// own.
Outcome endInAChild(int status, size_t heldBytes = 0)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return {};
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        std::setvbuf(stdout, nullptr, _IOFBF, 4096);
        std::atexit(sayTheExitRan);
        if (heldBytes) {
            auto *held = static_cast<char *>(std::malloc(heldBytes));
            if (!held)
                std::_Exit(98);
            std::memset(held, 1, heldBytes);
            // Kept, as a run keeps its picture: the compiler may not drop the filling.
            asm volatile("" : : "r"(held) : "memory");
        }
        std::fputs("the file is written", stdout);
        endWithoutTeardown(status);
        std::fputs(" and the run went on", stdout);
        std::exit(99);
    }
    ::close(pipeEnds[1]);
    Outcome outcome;
    char buffer[256];
    ssize_t got = 0;
    while ((got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0)
        outcome.output.append(buffer, size_t(got));
    ::close(pipeEnds[0]);
    int wstatus = 0;
    if (::waitpid(child, &wstatus, 0) == child && WIFEXITED(wstatus))
        outcome.status = WEXITSTATUS(wstatus);
    return outcome;
}

} // namespace

TEST(QuickEnd, EndsWithTheStatusGivenAndTheStreamsWrittenOut)
{
    if (!endsWithoutTeardown())
        GTEST_SKIP() << "under a sanitizer the run ends as it always does";
    for (const int status : {0, 1, 7}) {
        const Outcome outcome = endInAChild(status);
        EXPECT_EQ(outcome.status, status);
        EXPECT_EQ(outcome.output, "the file is written");
    }
}

TEST(QuickEnd, UnderASanitizerTheRunGoesOnToItsOwnEnd)
{
    if (endsWithoutTeardown())
        GTEST_SKIP() << "not under a sanitizer";
    const Outcome outcome = endInAChild(0);
    EXPECT_EQ(outcome.status, 99);
    EXPECT_EQ(outcome.output, "the file is written and the run went on and the exit's handlers ran");
}

// Where the run held much, a process sharing its memory ends after it: the last to hold
// the memory, it gives it back. This process takes in the orphans of its children, so
// that it sees the holder end, after the run, with status 0. Where the run held little,
// no process outlives it.
TEST(QuickEnd, ALargeRunsMemoryIsGivenBackByAHolderThatEndsAfterIt)
{
    if (!endsWithoutTeardown())
        GTEST_SKIP() << "under a sanitizer the run ends as it always does";
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    const size_t large = size_t(kBackgroundReturnKiB) * 1024 + (16 << 20);
    for (const size_t held : {size_t(0), large}) {
        const Outcome outcome = endInAChild(3, held);
        EXPECT_EQ(outcome.status, 3);
        EXPECT_EQ(outcome.output, "the file is written");
        int wstatus = 0;
        const pid_t other = ::waitpid(-1, &wstatus, held ? 0 : WNOHANG);
        if (held == 0) {
            EXPECT_EQ(other, -1) << "a process outlived a run that held little";
            EXPECT_EQ(errno, ECHILD);
        } else {
            ASSERT_GT(other, 0) << "no holder outlived the run: " << std::strerror(errno);
            EXPECT_TRUE(WIFEXITED(wstatus));
            EXPECT_EQ(WEXITSTATUS(wstatus), 0);
        }
    }
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
}
