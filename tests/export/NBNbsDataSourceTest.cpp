/*
 * Checks a data source that is built from the path of a scan or project file and loads it on
 * construction, so that metadata and load code can be asked for before it is opened. One helper
 * drains the source through the general interface, and the tests compare the points or their
 * number with what was written.
 */
#include <nbexport/export/NBNbsDataSource.h>

#include <support/TempFolder.h>
#include <support/TestProject.h>
#include <support/TestScan.h>

#include <gmock/gmock.h>

namespace Varnholt::Stratavox::Export {
namespace {

using namespace Testing;

// Expects `open` to succeed even if the load failed; such a source simply has no points to give.
std::vector<TestPoint> pointsOf(INBUserDataSource& source)
{
    std::vector<TestPoint> points;
    EXPECT_TRUE(source.open());
    while (source.advancePoint()) {
        TestPoint& point = points.emplace_back();
        source.getPosition(point.position);
        source.getColor(point.color);
        source.getIntensity(point.intensity);
        source.getNormal(point.normal);
        source.getSegmentId(point.segmentId);
        source.getClassification(point.classification);
        source.getTimestamp(point.timestamp);
    }
    return points;
}

TEST(NBNbsDataSource, ServesAScanInItsOwnFrameOrPlacedByItsPose)
{
    const TempFolder folder;
    TestScanOptions options{.timestamps = true};
    // Without a rotation the expected placing is a plain sum: a stored (1, 1, 1) has to be served
    // as (1001, 2001, 31) when geo-global.
    options.pose.translation = {1000, 2000, 30};
    writeScan(folder / L"a.nbs", gridPoints(2, 2, 2), options);
    // The expected points are read back from the file, so any change that writing makes to their
    // order or values is in them already. The source must then serve them in stored order.
    const std::vector<TestPoint> stored = readScan(folder / L"a.nbs");

    for (const bool geoGlobal : {false, true}) {
        NBNbsDataSource source(folder / L"a.nbs", geoGlobal);
        EXPECT_TRUE(source.getMetaData().has(NBScanMetaData::Attribute::Timestamps));
        const std::vector<TestPoint> served = pointsOf(source);
        ASSERT_EQ(served.size(), stored.size());
        for (std::size_t index = 0; index < served.size(); ++index) {
            const TestPoint& point = served[index];
            const TestPoint& expected = stored[index];
            EXPECT_EQ(point.position, expected.position + (geoGlobal ? options.pose.translation : NBVector3d()));
            EXPECT_TRUE(point.color == expected.color && point.normal == expected.normal &&
                        point.timestamp == expected.timestamp);
        }
    }
}

TEST(NBNbsDataSource, TellsHowTheLoadWentAndServesWhatDidLoad)
{
    const TempFolder folder;
    writeScan(folder / L"a.nbs", gridPoints(3, 1, 1));
    // The content is a good scan, so the ending in capitals alone is what gets this file refused.
    Filesystem::copyFile(folder / L"a.nbs", folder / L"upper.NBS");
    folder.write(L"bad.nbs", "not a scan");
    const std::string scan = scanXml("a", folder / L"a.nbs");
    writeProject(folder / L"whole.nbp", "<Nodes>" + scan + "</Nodes>");
    // The second scan does not exist. The load reports that, but the three points of the first
    // must still be served.
    writeProject(folder / L"part.nbp", "<Nodes>" + scan + scanXml("b", folder / L"gone.nbs") + "</Nodes>");

    // Only the first entry spells out `std::tuple`; the others take their type from it.
    for (const auto& [name, code, count] : {std::tuple{L"a.nbs", NBCode::Success, 3U},
                                            {L"whole.nbp", NBCode::Success, 3U},
                                            {L"part.nbp", NBCode::FileNotFound, 3U},
                                            {L"gone.nbs", NBCode::FileNotFound, 0U},
                                            {L"bad.nbs", NBCode::InvalidScanFile, 0U},
                                            {L"upper.NBS", NBCode::WrongFileType, 0U}}) {
        NBNbsDataSource source(folder / name, true);
        EXPECT_EQ(source.getLoadCode(), code) << name;
        EXPECT_EQ(pointsOf(source).size(), count) << name;
    }
}

TEST(NBNbsDataSource, AScanThatVanishesAfterLoadingEndsWithAFailedStatus)
{
    const TempFolder folder;
    writeScan(folder / L"a.nbs", gridPoints(3, 1, 1));
    NBNbsDataSource source(folder / L"a.nbs", true);
    // The source has read enough on construction to open without the file, so the loss shows up
    // when the first point is asked for.
    Filesystem::remove(folder / L"a.nbs");

    EXPECT_THAT(pointsOf(source), testing::IsEmpty());
    EXPECT_EQ(source.getStatus(), INBUserDataSource::Status::Failed);
}

} // namespace
} // namespace Varnholt::Stratavox::Export
