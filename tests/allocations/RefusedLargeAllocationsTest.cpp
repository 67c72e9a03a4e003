// Refusing every request above a size, as when the address space is nearly used up, fails the call without blaming
// its file and leaves nothing for the next one.

#include <nbexport/project/NBProjectIO.h>
#include <nbexport/projectfile/elements/CnbpDocument.h>
#include <nbexport/projectfile/xml/CxmlParser.h>

#include <support/LogCapture.h>
#include <support/ProjectXml.h>
#include <support/RefusedAllocations.h>
#include <support/TempFolder.h>
#include <support/TemporaryFolderIn.h>
#include <support/TestProject.h>

#include <gmock/gmock.h>

namespace Varnholt::Stratavox::Testing {
namespace {

/// The library's record of names outgrows this long before any block of the tree does.
constexpr std::size_t kLargeRequest = 256U << 10U;

TEST(RefusedLargeAllocations, InTheXmlLibraryAreTheStandardAllocationFailure)
{
    const TempFolder folder;
    const std::wstring path = folder.write(L"a.xml", manyNamedElementsXml(100'000));
    CxmlParser parser;
    CxmlDocument document{L""};
    {
        const RefusedAllocations refused(kLargeRequest);
        EXPECT_THROW(parser.parse(path, &document), std::bad_alloc);
        EXPECT_GT(refused.count(), 0U);
    }
    // Nothing of the failure stays behind for the next parse.
    CxmlDocument again{L""};
    EXPECT_TRUE(parser.parse(path, &again));
    EXPECT_EQ(again.getRoot()->childCount(), 100);
}

TEST(RefusedLargeAllocations, InTheParserFailTheOpenLeavingNothingAndBringInNoBackup)
{
    const TempFolder folder;
    const std::wstring project = folder / L"Site.nbp";
    writeZip(project, {{"a.xml", manyNamedElementsXml(100'000)}});
    writeZip(folder / L"Site Support/Site.nbp.bk3", {{"a.xml", "<Varnholt Version=\"old\"/>"}});
    const std::string before = readFile(project);
    const auto entries = folder.entries();
    const TempFolder temporary;
    const LogCapture log;
    {
        const TemporaryFolderIn redirected(temporary.path());
        const RefusedAllocations refused(kLargeRequest);
        EXPECT_NE(Project::NBProjectIO(project).open(), NBCode::Success);
        EXPECT_GT(refused.count(), 0U);
    }
    EXPECT_TRUE(log.contains(project + L": there is not enough memory to read it")) << log.text();
    EXPECT_THAT(temporary.entries(), testing::IsEmpty());
    EXPECT_EQ(readFile(project), before);
    EXPECT_EQ(folder.entries(), entries);
    // The same file opens once there is memory again.
    Project::NBProjectIO again(project);
    EXPECT_EQ(again.open(), NBCode::Success);
}

} // namespace
} // namespace Varnholt::Stratavox::Testing
