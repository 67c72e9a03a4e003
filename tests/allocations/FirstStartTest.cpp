// What the library starts once for the process, the XML library and the worker pool, is started again by the next call
// when a start fails for want of memory: each request of a first call is refused in turn, each in a process of its own,
// of `operator new` and of the C library's allocator.

#include <nbexport/foundation/files/NBUniqueNamer.h>
#include <nbexport/foundation/threads/WorkerPool.h>
#include <nbexport/projectfile/xml/CxmlParser.h>

#include "RefusedCAllocation.h"

#include <support/RefusedAllocations.h>
#include <support/TempFolder.h>

#include <gmock/gmock.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <functional>

namespace Varnholt::Stratavox::Testing {
namespace {

/// How a process that made a first call with one request refused, and then the same call again, ended.
enum Ending : int
{
    SucceededAgain = 0,
    RanOutAgain = 1,
    NothingRefused = 2
};

/// Long enough for any call here; a start that hangs is killed by the alarm and seen as a failure.
constexpr unsigned kSecondsForACall = 20;

/// Runs `call` with each request of a first call refused in turn, in a process of its own, and then again. Returns the
/// number of processes in which the second call also ran out of memory. `call` throws `std::bad_alloc` or answers
/// whether it succeeded. Such a process ends at once, so it runs `cleanUp` first. `Refusal` refuses a request of
/// `operator new` (`RefusedAllocation`) or of the C library's allocator (`RefusedCAllocation`).
template <class Refusal = RefusedAllocation>
int sweepFirstCalls(
    const std::function<bool()>& call, const std::function<void()>& cleanUp = [] {})
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    int ranOutAgain = 0;
    bool refusedOne = true;
    for (std::size_t refused = 1; refusedOne; ++refused) {
        const auto ended = [&](int status) {
            refusedOne = WIFEXITED(status) && WEXITSTATUS(status) != NothingRefused;
            ranOutAgain += WIFEXITED(status) && WEXITSTATUS(status) == RanOutAgain ? 1 : 0;
            return WIFEXITED(status) && WEXITSTATUS(status) <= NothingRefused;
        };
        EXPECT_EXIT(
            {
                alarm(kSecondsForACall);
                bool hasRefused = false;
                {
                    const Refusal refusal(refused);
                    try {
                        call();
                    } catch (const std::bad_alloc&) {
                        // One of the ways that a call may end.
                    }
                    hasRefused = refusal.hasRefused();
                }
                int ending = RanOutAgain;
                try {
                    ending = !hasRefused ? NothingRefused : call() ? SucceededAgain : EXIT_FAILURE;
                } catch (const std::bad_alloc&) {
                    // As `ending` says.
                }
                cleanUp();
                std::_Exit(ending);
            },
            ended, "")
            << "request " << refused;
        if (testing::Test::HasFailure())
            break;
    }
    return ranOutAgain;
}

/// A parse of a small file, the first of the process.
class FirstParse
{
public:
    FirstParse() : m_path(m_folder.write(L"a.xml", "<a b='c'><d/></a>")) {}

    bool operator()() const
    {
        CxmlParser parser;
        CxmlDocument document{L""};
        return parser.parse(m_path, &document) && document.getRoot()->childCount() == 1;
    }
    void cleanUp() const { Filesystem::removeAll(m_folder.path()); }

private:
    TempFolder m_folder;
    std::wstring m_path;
};

TEST(FirstStart, OfTheXmlLibraryIsTriedAgainAfterItRanOutOfMemory)
{
    const FirstParse parse;
    // The first parse starts the XML library, so each request of that start is refused too: none may leave it
    // half-started for the next parse.
    EXPECT_EQ(sweepFirstCalls([&] { return parse(); }, [&] { parse.cleanUp(); }), 0);
}

TEST(FirstStart, OfTheXmlLibraryIsTriedAgainAfterTheCLibraryRanOutOfMemory)
{
    if (!RefusedCAllocation::isAvailable())
        GTEST_SKIP() << "a sanitizer brings an allocator of its own";
    const FirstParse parse;
    // The XML library starts its transcoders, which take their memory from the C library.
    EXPECT_EQ(sweepFirstCalls<RefusedCAllocation>([&] { return parse(); }, [&] { parse.cleanUp(); }), 0);
}

TEST(FirstStart, OfTheNamerOfFilesMakesNoLocaleThatCouldFail)
{
    if (!RefusedCAllocation::isAvailable())
        GTEST_SKIP() << "a sanitizer brings an allocator of its own";
    // The standard library does not check every allocation of a locale that it makes by name.
    EXPECT_EQ(sweepFirstCalls<RefusedCAllocation>([] {
                  NBUniqueNamer namer;
                  return namer.add(L"T\u00FCr") == L"T\u00FCr" && namer.add(L"T\u00DCR") == L"T\u00DCR (1)";
              }),
              0);
}

TEST(FirstStart, OfTheWorkerPoolNeverWedgesIt)
{
    sweepFirstCalls([] {
        std::atomic<int> sides{0};
        WorkerPool::shared().forkJoin([&] { ++sides; }, [&] { ++sides; });
        return sides == 2;
    });
}

} // namespace
} // namespace Varnholt::Stratavox::Testing
