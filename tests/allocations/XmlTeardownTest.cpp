// Xerces allocates while it takes its objects apart, where a failure would end the process: a parser that read a
// document type with content models, and Xerces itself when the process ends. Each request there is refused in turn.

#include <nbexport/projectfile/xml/CxmlParser.h>

#include <support/RefusedAllocations.h>
#include <support/TempFolder.h>

#include <gmock/gmock.h>

#include <sys/wait.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <optional>

namespace Varnholt::Stratavox::Testing {
namespace {

/// Element declarations whose content models are trees, each of them taken apart with a stack of its own.
constexpr const char* kDocumentWithContentModels = "<!DOCTYPE a [<!ELEMENT a (b|c)*><!ELEMENT b EMPTY>"
                                                   "<!ELEMENT c (#PCDATA|b)*><!ELEMENT d (a,(b|c)+,a?)>"
                                                   "<!ENTITY e 'y'>]><a><b/><c>&e;<b/></c></a>";

/// Whether the document parses as written: its root with its two children.
bool parses(const std::wstring& path)
{
    CxmlParser parser;
    CxmlDocument document{L""};
    return parser.parse(path, &document) && document.getRoot()->childCount() == 2;
}

TEST(XmlTeardown, OfAParserThatReadContentModelsEndsOnlyItsParse)
{
    const TempFolder folder;
    const std::wstring path = folder.write(L"a.xml", kDocumentWithContentModels);
    ASSERT_TRUE(parses(path)) << "without a refusal";
    for (std::size_t refused = 1;; ++refused) {
        SCOPED_TRACE("request " + std::to_string(refused));
        bool hasRefused = false;
        {
            const RefusedAllocation refusal(refused);
            try {
                parses(path);
            } catch (const std::bad_alloc&) {
                // One of the ways that the parse may end.
            }
            hasRefused = refusal.hasRefused();
        }
        EXPECT_TRUE(parses(path)) << "the next parse fails";
        if (!hasRefused || testing::Test::HasFailure())
            break;
    }
}

/// Runs out of memory for good at the document's second element, as a large document may while its tree is built.
class ParserThatRunsOut final : public CxmlParser
{
public:
    CxmlElement* createElement(std::unique_ptr<CxmlElement>& element, CxmlElement* parent) override
    {
        if (parent == nullptr)
            return CxmlParser::createElement(element, parent);
        m_refused.emplace(0);
        throw std::bad_alloc();
    }
    /// Memory is back.
    void giveMemoryBack() { m_refused.reset(); }

private:
    std::optional<RefusedAllocations> m_refused;
};

TEST(XmlTeardown, OfAParserThatReadContentModelsNeedsNoMemoryWhileItsParseFails)
{
    const TempFolder folder;
    const std::wstring path = folder.write(L"a.xml", kDocumentWithContentModels);
    ParserThatRunsOut parser;
    CxmlDocument document{L""};
    // The parser is taken apart while the exception leaves Xerces, and every request is refused.
    EXPECT_THROW(parser.parse(path, &document), std::bad_alloc);
    parser.giveMemoryBack();
    EXPECT_TRUE(parses(path));
}

/// How a process that stopped Xerces on its way out with one request refused ended; a crash is a signal.
enum Ending : int
{
    Refused = 3,
    NothingRefused = 4
};

/// The refusal of the process below, alive until its very end.
RefusedAllocation* exitRefusal = nullptr;

TEST(XmlTeardown, AtTheEndOfTheProcessNeverEndsItOtherwise)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const TempFolder folder;
    const std::wstring path = folder.write(L"a.xml", kDocumentWithContentModels);
    bool refusedOne = true;
    for (std::size_t refused = 1; refusedOne; ++refused) {
        const auto ended = [&](int status) {
            refusedOne = WIFEXITED(status) && WEXITSTATUS(status) == Refused;
            return refusedOne || (WIFEXITED(status) && WEXITSTATUS(status) == NothingRefused);
        };
        EXPECT_EXIT(
            {
                // Registered before the first parse starts Xerces, so it runs after Xerces has stopped.
                std::atexit([] { std::_Exit(exitRefusal->hasRefused() ? Refused : NothingRefused); });
                const bool parsed = parses(path);
                Filesystem::removeAll(folder.path());
                if (!parsed)
                    std::_Exit(EXIT_FAILURE);
                exitRefusal = new RefusedAllocation(refused);
                std::exit(EXIT_SUCCESS);
            },
            ended, "")
            << "request " << refused;
        if (testing::Test::HasFailure())
            break;
    }
}

} // namespace
} // namespace Varnholt::Stratavox::Testing
