// The end of a finished run without the program's own teardown: the status it is given,
// the C library's streams written out, and nothing of the exit's own work (the handlers
// registered with atexit, the static objects' destructors) run.
#include "app/cli/QuickEnd.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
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
// through a buffered stream, and how it ends.
Outcome endInAChild(int status)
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
