// A host that uses Xerces itself keeps it as it started it. Xerces is started once for the process, so each test runs
// in a process of its own, in which the library is loaded and nothing has been parsed yet.

#include <nbexport/projectfile/xml/CxmlParser.h>

#include <support/TempFolder.h>

#include <gmock/gmock.h>

#include <xercesc/framework/MemoryManager.hpp>
#include <xercesc/util/PanicHandler.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace Varnholt::Stratavox::Testing {
namespace {

using xercesc::XMLPlatformUtils;

/// The host's own memory manager, which counts what Xerces asks of it.
class CountingMemory final : public xercesc::MemoryManager
{
public:
    int allocations() const { return m_allocations; }

    xercesc::MemoryManager* getExceptionMemoryManager() override { return this; }
    void* allocate(const XMLSize_t size) override
    {
        ++m_allocations;
        return ::operator new(size);
    }
    void deallocate(void* const memory) override { ::operator delete(memory); }

private:
    std::atomic<int> m_allocations{0};
};

struct HostPanic
{
    xercesc::PanicHandler::PanicReasons reason;
};

/// The host's own panic handler, which a host may not want to end in `std::bad_alloc`.
class HostPanicHandler final : public xercesc::PanicHandler
{
public:
    void panic(const PanicReasons reason) override { throw HostPanic{reason}; }
};

/// Like a host's, these live until the process ends.
CountingMemory& hostMemory()
{
    static CountingMemory memory;
    return memory;
}

HostPanicHandler& hostPanicHandler()
{
    static HostPanicHandler handler;
    return handler;
}

void startAsTheHost()
{
    XMLPlatformUtils::Initialize(xercesc::XMLUni::fgXercescDefaultLocale, nullptr, &hostPanicHandler(), &hostMemory());
}

/// Whether the library parses a small document, as a load does.
bool libraryParses()
{
    const TempFolder folder;
    CxmlParser parser;
    CxmlDocument document{L""};
    return parser.parse(folder.write(L"a.xml", "<a b='c'><d/></a>"), &document) &&
           document.getRoot()->childCount() == 1;
}

bool panicReachesTheHost()
{
    try {
        XMLPlatformUtils::panic(xercesc::PanicHandler::Panic_MutexErr);
    } catch (const HostPanic& panic) {
        return panic.reason == xercesc::PanicHandler::Panic_MutexErr;
    } catch (const std::bad_alloc&) {
        // The library's handler, not the host's.
    }
    return false;
}

/// Counts the checks that fail, each with a line on standard error, for the exit code of the test's process.
class Checks
{
public:
    void operator()(const bool holds, const char* what)
    {
        if (!holds) {
            std::fprintf(stderr, "fails: %s\n", what);
            ++m_failures;
        }
    }
    int failures() const { return m_failures; }

private:
    int m_failures = 0;
};

/// Runs `test` in a process of its own, started afresh, which must end with no check failed.
template <class Test>
void inAFreshProcess(const Test& test)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Checks checks;
            test(checks);
            // Ends as a host does, with the library's use of Xerces given back on the way out.
            std::exit(checks.failures());
        },
        testing::ExitedWithCode(0), "");
}

TEST(XercesOfTheHost, IsNotStartedByLoadingTheLibrary)
{
    inAFreshProcess([](Checks& check) {
        check(XMLPlatformUtils::fgMemoryManager == nullptr, "Xerces is started before any parse");
        startAsTheHost();
        check(XMLPlatformUtils::fgMemoryManager == &hostMemory(), "Xerces does not take the host's memory manager");
        XMLPlatformUtils::Terminate();
        check(XMLPlatformUtils::fgMemoryManager == nullptr, "Xerces outlives the host's Terminate with nothing parsed");
    });
}

TEST(XercesOfTheHost, CarriesTheLibrarysParsesThroughItsMemoryManagerAndPanicHandler)
{
    inAFreshProcess([](Checks& check) {
        startAsTheHost();
        const int before = hostMemory().allocations();
        check(libraryParses(), "the library's parse fails");
        check(hostMemory().allocations() > before, "the parse does not go through the host's memory manager");
        check(panicReachesTheHost(), "a panic does not reach the host's handler");
        XMLPlatformUtils::Terminate();
    });
}

TEST(XercesOfTheHost, StaysStartedForTheLibraryAfterTheHostsTerminate)
{
    inAFreshProcess([](Checks& check) {
        startAsTheHost();
        check(libraryParses(), "the first parse fails");
        XMLPlatformUtils::Terminate();
        check(XMLPlatformUtils::fgMemoryManager == &hostMemory(),
              "Xerces no longer runs on the host's memory manager after its Terminate");
        const int before = hostMemory().allocations();
        check(libraryParses(), "a parse after the host's Terminate fails");
        check(hostMemory().allocations() > before, "that parse does not go through the host's memory manager");
    });
}

} // namespace
} // namespace Varnholt::Stratavox::Testing
