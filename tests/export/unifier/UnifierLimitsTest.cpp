#include "ListSource.h"

#include <nbexport/export/unifier/UnifierTask.h>

#include <support/LogCapture.h>
#include <support/TempFolder.h>

#include <gmock/gmock.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

namespace Varnholt::Stratavox::Export {
namespace {

using namespace Testing;
using testing::AnyOf;
using testing::ElementsAre;

constexpr std::uint64_t kMebibyte = 1U << 20U;

enum ChildExit
{
    kSucceeded = 0,
    kFailedWithALogLine = 1,
    kEndedOtherwise = 2,
};

std::uint64_t addressSpaceInUse()
{
    std::uint64_t pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    return pages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}

/// Runs the job in a child process that may take only `headroom` bytes of address space beyond what it holds, so that
/// threads, their stacks and buffers are refused wherever they come. Answers how the job ended, or what ended the
/// child.
std::string runWithHeadroom(UnifierTask& task, std::uint64_t headroom)
{
    const pid_t child = fork();
    if (child == 0) {
        const LogCapture log;
        const rlimit limit{addressSpaceInUse() + headroom, RLIM_INFINITY};
        setrlimit(RLIMIT_AS, &limit);
        task.start();
        const NBCode code = task.getReturnCode();
        if (code == NBCode::Success)
            _exit(kSucceeded);
        _exit(code == NBCode::Failure && !log.complaints().empty() ? kFailedWithALogLine : kEndedOtherwise);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFSIGNALED(status))
        return "signal " + std::to_string(WTERMSIG(status));
    switch (WEXITSTATUS(status)) {
    case kSucceeded:
        return "success";
    case kFailedWithALogLine:
        return "failure";
    default:
        return "exit " + std::to_string(WEXITSTATUS(status));
    }
}

TEST(UnifierLimits, AJobThatCannotStartAThreadFailsCleanly)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers' own address space does not bear a limit";
#endif
    // Enough points for every stage to use the worker pool.
    ListSource source(randomPoints(200'000, NBBox({0, 0, 0}, {40, 40, 4})));
    for (const std::uint64_t headroom : {0, 16, 32, 64, 128, 192, 256, 384}) {
        for (const wchar_t* name : {L"out.nbs", L"site.nbp"}) {
            SCOPED_TRACE(std::to_string(headroom) + " MiB for " + wideToUtf8(name));
            const TempFolder folder;
            folder.write(name, "earlier");
            UnifierTask task(source, folder / name);
            const std::string outcome = runWithHeadroom(task, headroom * kMebibyte);
            EXPECT_THAT(outcome, AnyOf("success", "failure"));
            if (outcome != "success") {
                EXPECT_THAT(folder.entries(), ElementsAre(name));
                EXPECT_TRUE(folder.read(name) == "earlier");
            }
        }
    }
}

} // namespace
} // namespace Varnholt::Stratavox::Export
