/*
 * Exercises process-wide services: memory figures and the thread count drawn from them, log and
 * analytics output, and unit scales and texts. Much of what they answer depends on shared state,
 * so the tests change it through objects that end with a scope, and where such an object is
 * declared decides which calls it covers.
 */
#include <nbexport/foundation/Memory.h>
#include <nbexport/foundation/MemoryTesting.h>
#include <nbexport/foundation/NBAnalytics.h>
#include <nbexport/foundation/threads/WorkerPool.h>

#include <support/AddressSpaceLimit.h>
#include <support/LogCapture.h>
#include <support/TempFolder.h>
#include <support/UnitScope.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <optional>

namespace Varnholt::Stratavox {
namespace {

using namespace Testing;

TEST(Memory, IsTheMachinesUnlessAControlGroupAllowsLess)
{
    // Kilobytes become bytes: 6 kB and 8 kB are 6144 and 8192, which stand when the limit is
    // "max". In the second case the parent's limit of 1000 counts because the own group sets none,
    // and 400 is 1000 less the usage of 900, plus the 300 of file pages. Usage above the limit
    // leaves 0, not a wrapped number.
    const struct
    {
        std::vector<std::pair<std::wstring, std::string>> files;
        NBMemoryStats expected;
    } cases[] = {
        {{{L"sys/fs/cgroup/memory.max", "max\n"}}, {6144, 8192}},
        {{{L"proc/self/cgroup", "0::/outer/own\n"},
          {L"sys/fs/cgroup/outer/own/memory.max", "max\n"},
          {L"sys/fs/cgroup/outer/memory.max", "1000\n"},
          {L"sys/fs/cgroup/outer/memory.current", "900\n"},
          {L"sys/fs/cgroup/outer/memory.stat", "anon 600\ninactive_file 200\nactive_file 100\n"}},
         {400, 1000}},
        {{{L"sys/fs/cgroup/memory/memory.limit_in_bytes", "500\n"},
          {L"sys/fs/cgroup/memory/memory.usage_in_bytes", "600\n"}},
         {0, 500}},
    };
    for (const auto& [files, expected] : cases) {
        const TempFolder root;
        root.write(L"proc/meminfo", "MemTotal:   8 kB\nMemFree:   1 kB\nMemAvailable:   6 kB\n");
        for (const auto& [name, text] : files)
            root.write(name, text);
        const NBMemoryStats stats = Memory::readSystemStats(root.path());
        EXPECT_EQ(stats.available, expected.available);
        EXPECT_EQ(stats.total, expected.total);
    }
}

TEST(Memory, SubstitutedFiguresEndWithTheirScope)
{
    NBMemoryStats stats;
    {
        const Memory::ScopedStats fixed(NBMemoryStats{1, 2});
        Memory::getMemoryStats(stats);
        EXPECT_EQ(stats.total, 2U);
    }
    Memory::getMemoryStats(stats);
    EXPECT_GT(stats.total, 1'000'000U);
}

TEST(Memory, AnAddressSpaceLimitLeavesLessAndThePoolFewerThreads)
{
    constexpr std::uint64_t kRoom = std::uint64_t{200} << 20U;
    const LogCapture log;
    NBMemoryStats stats;
    // Declared outside the block so that it is made under the limit but outlives it.
    std::optional<WorkerPool> pool;
    {
        const AddressSpaceLimit limit(kRoom);
        Memory::getMemoryStats(stats);
        // The pool keeps half the room for the work, and a thread takes 72 MiB.
        pool.emplace(8);
    }
    EXPECT_LE(stats.available, kRoom);
    EXPECT_GT(stats.available, kRoom / 2);
    // Half of at most 200 MiB is at most 100 MiB, which holds one thread of 72 MiB but not two.
    EXPECT_EQ(pool->getThreadCount(), 1U);
    EXPECT_TRUE(log.contains("the worker pool runs with 1 of 8 threads: the address space limit leaves no room"));
}

TEST(LogAndAnalytics, SayNothingWithoutASink)
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    logFileProblem(L"a", "unheard");
    NBAnalytics::getAnalyticsSingleton()->trackProjectClose();
    // Made only now, so the first message had no sink, and the text below must hold the second one
    // alone.
    const LogCapture log;
    logFileProblem(L"\u00FC", "heard");
    EXPECT_EQ(testing::internal::GetCapturedStderr() + testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(log.text(), "\xC3\xBC: heard\n");
}

TEST(Units, ScaleFromMetresWhichAlsoStandInForAnUnknownType)
{
    const std::pair<int, double> scales[] = {{0, 1},     {2, 1 / 0.3048}, {3, 1 / 0.0254}, {4, 3937.0 / 1200},
                                             {19, 1000}, {77, 1}};
    for (const auto& [type, scale] : scales) {
        const UnitScope unit(static_cast<NBUnitType>(type));
        EXPECT_DOUBLE_EQ(NBUnitService::getUnitScale(), scale) << type;
    }
}

TEST(Units, TextsCarryRoundingIntoTheLargerUnit)
{
    constexpr double kInch = 0.0254;
    // 98.25 inches are 8 feet and 2 1/4 inches. 23.999 inches are 1 foot and 11.999 inches, which
    // two decimals round to 12.00, so the feet go up to 2 and the inches back to 0.00.
    EXPECT_EQ(NBUnitService::getDisplayStringInFeetAndInch(98.25 * kInch, 4, true), L"8' 2 1/4\"");
    EXPECT_EQ(NBUnitService::getDisplayStringInFeetAndInch(23.999 * kInch, 2, false), L"2' 0.00\"");
    EXPECT_EQ(NBUnitService::getDisplayStringInFractionalInch(-98.5 * kInch, 3, true), L"-98 1/2\"");
    EXPECT_EQ(NBUnitService::getAdaptedDisplayStringWithUnit(0.25, 2), L"0.25 m");
    const UnitScope adapted(NBUnitType::Metres, 1, true);
    EXPECT_EQ(NBUnitService::getAdaptedDisplayStringWithUnit(0.25, 1), L"250.0 mm");
}

} // namespace
} // namespace Varnholt::Stratavox
