// Jobs of the host that share an output folder, as a user's processes would: one killed in the midst of its work, and
// two running at once after it.

#include <support/Shell.h>
#include <support/TempFolder.h>

#include <nbexport/foundation/files/Filesystem.h>
#include <nbexport/foundation/text/Utf8.h>

#include <gmock/gmock.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <future>
#include <thread>

namespace Varnholt::Stratavox {
namespace {

using namespace Testing;

/// Large enough that a job runs for a while after its folders are made.
constexpr const char* kSamplePoints = "300000";

bool holdsAFolderOfAJob(const std::wstring& temp)
{
    for (const std::wstring& entry : Filesystem::listOrEmpty(temp)) {
        if (Filesystem::filename(entry).starts_with(L"unifier-"))
            return true;
    }
    return false;
}

/// Starts the host's export of `project` to `output`, and kills it as soon as its folder in `temp` is there.
void killOnceItWorksIn(const std::wstring& temp, std::string project, std::string output)
{
    std::string host = NBEXPORT_HOST;
    std::string command = "export";
    std::array<char*, 5> argv{host.data(), command.data(), project.data(), output.data(), nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, host.c_str(), nullptr, nullptr, argv.data(), environ), 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!holdsAFolderOfAJob(temp) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the job ended before it could be killed";
}

TEST(TwoJobs, WhatAKilledJobLeftIsSweptAndTwoJobsAtOnceLeaveOnlyTheirScans)
{
    const TempFolder folder;
    const std::string project = wideToUtf8(folder / L"in/site.nbp");
    ASSERT_EQ(runProgram({NBEXPORT_HOST, "sample", wideToUtf8(folder / L"in"), "--points", kSamplePoints}).exitCode, 0);
    const std::wstring out = folder / L"out";
    Filesystem::createDirectory(out);

    killOnceItWorksIn(out + L"/temp", project, wideToUtf8(out + L"/killed.nbs"));
    ASSERT_TRUE(holdsAFolderOfAJob(out + L"/temp"));
    // What the killed job had begun of its scan is beside it, under a name of its own, and stays.
    const std::vector<std::wstring> unfinished = Filesystem::listOrEmpty(out);

    auto first = std::async(std::launch::async, [&] {
        return runProgram({NBEXPORT_HOST, "export", project, wideToUtf8(out + L"/a.nbs")});
    });
    const ProgramResult second = runProgram({NBEXPORT_HOST, "regions", project, wideToUtf8(out), "--format", "nbs"});
    const ProgramResult firstResult = first.get();
    EXPECT_EQ(firstResult.exitCode, 0) << firstResult.output;
    EXPECT_EQ(second.exitCode, 0) << second.output;

    std::vector<std::wstring> left;
    for (const std::wstring& entry : Filesystem::listOrEmpty(out, true)) {
        const bool killedJobsScan =
            entry.ends_with(L".part") && std::ranges::find(unfinished, entry) != unfinished.end();
        if (!killedJobsScan)
            left.push_back(Filesystem::filename(entry));
    }
    EXPECT_THAT(left, testing::ElementsAre(L"Crates.nbs", L"Gallery.nbs", L"Tank.nbs", L"a.nbs"));
}

} // namespace
} // namespace Varnholt::Stratavox
