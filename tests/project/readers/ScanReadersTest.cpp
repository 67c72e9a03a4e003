/*
 * Tests the reading of a project's scan entries against files in a temporary folder. The fixture
 * writes small scans, wraps their entries in a project document, runs ProjectVoxelTreeNodes over
 * it and keeps copies of the resulting nodes, so a test can check the returned code together with
 * the nodes of the latest load. The cases cover the properties and their defaults, which entries
 * remain after a failure, and the order of places in which a scan file is looked for. The
 * classification list parser is tested without the fixture.
 */
#include <nbexport/foundation/files/Filesystem.h>
#include <nbexport/foundation/files/NativePath.h>
#include <nbexport/foundation/text/Utf8.h>
#include <nbexport/project/readers/ClassificationList.h>
#include <nbexport/project/readers/ProjectVoxelTreeNodes.h>
#include <nbexport/projectfile/elements/RootElements.h>

#include <support/LogCapture.h>
#include <support/ProjectXml.h>
#include <support/TempFolder.h>
#include <support/TestProject.h>
#include <support/TestScan.h>
#include <support/Vectors.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

namespace Varnholt::Stratavox::Testing {
namespace {

using testing::ElementsAre;

// A number counts when a blank directly follows it, so "2 7" gives 2 and drops the 7. The result
// is sorted and keeps duplicates, while 300 and -1 are left out without a failure. A leading blank
// ends the reading with an empty list, but a second blank between numbers, a word or a number too
// large to convert refuses the text.
TEST(ClassificationList, ReadsTheNumbersThatABlankFollows)
{
    using Classes = std::vector<std::uint16_t>;
    const std::pair<const char*, std::optional<Classes>> cases[] = {
        {"7 3 300 -1 3 ", Classes{3, 3, 7}},
        {"2 7", Classes{2}},
        {" 2 7 ", Classes{}},
        {"", Classes{}},
        {"2  7 ", std::nullopt},
        {"ground ", std::nullopt},
        {"99999999999 ", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        Classes classes;
        // The parse is the condition, so it has run before classes is copied. A refusal compares
        // as nullopt and stays distinct from an accepted empty list.
        EXPECT_EQ(Project::parseClassificationList(text, classes) ? std::optional(classes) : std::nullopt, expected)
            << text;
    }
}

class ScanReaders : public testing::Test
{
protected:
    // Reads the given entries as the whole scan section. The job folder is the first search path
    // and also the start of relative paths. The nodes are copied because the reader ends with this
    // call.
    NBCode load(const std::string& scans)
    {
        const auto document = parseProjectXml("<Varnholt><Nodes>" + scans + "</Nodes></Varnholt>");
        Project::ProjectVoxelTreeNodes reader({folder / L"job", folder / L"job/site Support"}, folder / L"job");
        const NBCode code = reader.load(document->getVarnholt()->getVoxelTreeNodes());
        // A test may load several times, and a failed load can still yield nodes, so those of the
        // load before must go first.
        nodes.clear();
        for (const Project::ProjectVoxelTree& tree : reader.getTrees())
            nodes.push_back(tree.getNode());
        return code;
    }

    /// Writes a scan and gives its id.
    std::string write(const std::wstring& name)
    {
        NBEngineState state;
        return wideToUtf8(addScan(state, folder / name, gridPoints(1, 1, 1)).getId());
    }

    TempFolder folder;
    std::vector<VoxelTreeNode> nodes;
};

TEST_F(ScanReaders, ReadEveryProperty)
{
    write(L"job/a.nbs");
    ASSERT_EQ(load(scanXml("a", folder / L"job/a.nbs", R"(
        <Translation x="1" y="2" z="3"/><Rotation x="4" y="5" z="6"/><Scale x="7" y="8" z="9"/>
        <Color R="0.25" G="0.5" B="0.75"/><Visible Value="0"/><Registered Value="2"/><Selected Value="1"/>
        <NodeName Value="Hall"/><Group Value="East"/><NumPoints Value="12345678901"/>
        <HasRGB Value="1"/><HasNormals Value="0"/><HasIntensity Value="0"/><NormalizeIntensity Value="1"/>
        <MinIntensity Value="-5"/><MaxIntensity Value="6"/><RangeImageWidth Value="40"/><RangeImageHeight Value="20"/>
        <IsLidarData Value="1"/><LidarClassification Value="6 2 "/><DeletedClassification Value="7 "/>)")),
              NBCode::Success);
    const VoxelTreeNode& node = nodes.at(0);
    EXPECT_THAT((std::array{node.translation, node.rotation, node.scale}),
                ElementsAre(IsNear({1, 2, 3}), IsNear({4, 5, 6}), IsNear({7, 8, 9})));
    // The XML gives no alpha, which then reads as 1.
    EXPECT_EQ(node.color, NBVector4f(0.25F, 0.5F, 0.75F, 1));
    EXPECT_THAT((std::array{node.id, node.nodeName, node.group}), ElementsAre(L"a", L"Hall", L"East"));
    // Registered is 2 in the XML: a flag is true for a number other than 0, not just for 1.
    EXPECT_TRUE(node.registered && node.selected && node.hasRGB && node.normalizeIntensity && node.isLidarData);
    // These three are true by default, as the next test shows, so false proves that the zeros were
    // read.
    EXPECT_FALSE(node.visible || node.hasNormals || node.hasIntensity);
    // The count is above 4294967295 and would not fit in 32 bits.
    EXPECT_EQ(node.numPoints, 12345678901U);
    EXPECT_THAT((std::array{node.minIntensity, node.maxIntensity}), ElementsAre(-5, 6));
    EXPECT_THAT((std::array{node.rangeImageWidth, node.rangeImageHeight}), ElementsAre(40, 20));
    EXPECT_THAT(node.lidarClassifications, ElementsAre(2, 6));
    EXPECT_THAT(node.deletedClassifications, ElementsAre(7));
}

// An entry without a path is reported as a missing file, yet its node is kept. The name falls back
// to the element's tag.
TEST_F(ScanReaders, AnEmptyElementIsAMissingScanWithTheDefaults)
{
    ASSERT_EQ(load("<VoxelTreeRunTime/>"), NBCode::FileNotFound);
    const VoxelTreeNode& node = nodes.at(0);
    EXPECT_TRUE(node.visible && node.hasNormals && node.hasIntensity && !node.hasRGB && !node.fileFound);
    EXPECT_THAT(node.scale, IsNear({1, 1, 1}));
    EXPECT_EQ(node.nodeName, L"VoxelTreeRunTime");
    // Without given limits the intensity range is empty, with its minimum above its maximum.
    EXPECT_GT(node.minIntensity, node.maxIntensity);
}

// A later failure replaces an earlier one, as missing then foreign gives InvalidScanFile. An older
// version is reported but does not replace a failure, so missing then older stays FileNotFound.
// Missing scans keep their nodes and foreign files do not. A malformed entry ends the reading, so
// the missing scan behind it adds no node.
TEST_F(ScanReaders, TheLastFailureIsTheSectionsCode)
{
    write(L"good");
    // The copy differs from the good scan in the single byte at kMinorVersionAt.
    folder.write(L"older", folder.read(L"good").replace(kMinorVersionAt, 1, "\1"));
    folder.write(L"foreign", "not a scan");
    const auto scan = [&](const wchar_t* name) { return scanXml("id", folder / name); };
    // The file itself is good here; the refusal comes from the word in the classification list.
    const std::string malformed = scanXml("id", folder / L"good", R"(<DeletedClassification Value="x "/>)");

    const std::tuple<std::string, NBCode, std::size_t> cases[] = {
        {"", NBCode::Success, 0},
        {scan(L"older") + scan(L"good"), NBCode::OlderScanVersion, 2},
        {scan(L"good") + scan(L"missing") + scan(L"older"), NBCode::FileNotFound, 3},
        {scan(L"missing") + scan(L"foreign") + scan(L"good"), NBCode::InvalidScanFile, 2},
        {malformed + scan(L"missing"), NBCode::Failure, 0},
    };
    for (const auto& [scans, code, kept] : cases) {
        // A new capture for each case keeps the messages of one load out of the check of the next.
        const LogCapture log;
        EXPECT_EQ(load(scans), code) << scans;
        EXPECT_EQ(nodes.size(), kept) << scans;
        EXPECT_EQ(log.contains(folder.path()), !isLoaded(code)) << scans;
    }
}

TEST_F(ScanReaders, LookInTheSearchPathsThenAtTheRelativePathThenAtThePath)
{
    const std::wstring places[] = {L"job/a.nbs", L"job/site Support/a.nbs", L"shared/a.nbs", L"old/a.nbs"};
    std::string lastId;
    for (const std::wstring& place : places)
        lastId = write(place);
    const auto loadWithId = [&](const std::string& id) {
        return load(scanXml(id, folder / places[3], R"(<RelativePath Value="..\shared\a.nbs"/>)"));
    };

    // This id belongs to the file in the last place. The three files of the same name in earlier
    // places have other ids and must be passed over.
    ASSERT_EQ(loadWithId(lastId), NBCode::Success);
    EXPECT_EQ(nodes.at(0).path, folder / places[3]) << "a namesake does not stand in for the scan itself";

    // No file has the id "a", so the first one in search order is taken. Removing it at the end of
    // each round lets the next place win, until none is left.
    for (const std::wstring& place : places) {
        ASSERT_EQ(loadWithId("a"), NBCode::Success);
        // Canonical forms are compared because a path found through the relative path may still
        // contain its ".." step.
        EXPECT_EQ(Filesystem::canonical(nodes.at(0).path), Filesystem::canonical(folder / place));
        // The node's relative path is worked out anew from where the file was found, not taken
        // over from the XML.
        EXPECT_EQ(nodes.at(0).relativePath, Filesystem::makeRelative(folder / L"job", folder / place));
        Filesystem::remove(folder / place);
    }
    EXPECT_EQ(loadWithId("a"), NBCode::FileNotFound);
}

TEST_F(ScanReaders, APlaceThatCannotBeExaminedEndsTheSearch)
{
    // Behind a place that cannot be examined may be the scan, or the file to be taken before those after it: a link to
    // itself (ELOOP) at each place in turn, with a scan at every later place.
    const std::wstring places[] = {L"job/a.nbs", L"job/site Support/a.nbs", L"shared/a.nbs", L"old/a.nbs"};
    for (std::size_t unexamined = 0; unexamined < std::size(places); ++unexamined) {
        // Earlier places are empty by now, so the search gets as far as the link, and the scans
        // behind it would be found if it went on.
        for (std::size_t i = unexamined; i < std::size(places); ++i)
            write(places[i]);
        const std::wstring loop = folder / places[unexamined];
        Filesystem::remove(loop);
        // The target is the bare file name, which resolves in the link's own folder and so leads
        // back to the link.
        std::filesystem::create_symlink(Filesystem::toNative(Filesystem::filename(loop)), Filesystem::toNative(loop));
        const LogCapture log;
        EXPECT_EQ(load(scanXml("a", folder / places[3], R"(<RelativePath Value="..\shared\a.nbs"/>)")), NBCode::Failure)
            << wideToUtf8(loop);
        // The message names the path given in the project, whichever place could not be examined.
        EXPECT_TRUE(log.contains(wideToUtf8(folder / places[3]) +
                                 ": the scan file cannot be examined: " + std::strerror(ELOOP)))
            << log.text();
        EXPECT_TRUE(nodes.empty());
        Filesystem::remove(loop);
    }
}

// A file of the same name lies in the first search path and would be taken by the usual search.
// Since the protocol claims the path, it is used as it stands.
TEST_F(ScanReaders, APathOfTheHostsProtocolIsNotSearchedFor)
{
    struct : INBFileProtocol
    {
        bool handlesPath(const wchar_t*) const override { return true; }
    } protocol;
    write(L"job/a.nbs");
    write(L"remote/a.nbs");
    Filesystem::setExternalFileProtocol(&protocol);
    EXPECT_EQ(load(scanXml("a", folder / L"remote/a.nbs")), NBCode::Success);
    // The protocol object is local, so it must be unregistered before the test ends. The check
    // above is an EXPECT, which does not return early and skip this.
    Filesystem::setExternalFileProtocol(nullptr);
    EXPECT_EQ(nodes.at(0).path, folder / L"remote/a.nbs");
}

} // namespace
} // namespace Varnholt::Stratavox::Testing
