/*
 * Loads project files from disk and checks the returned code together with the state left behind,
 * for whole, damaged and incomplete projects alike. The fixture writes one scan of 2 * 2 * 2
 * points, wraps XML sections into a project file beside it, and opens that file in a project which
 * lives for the whole test. Some tests drive ProjectDescription directly to see single steps of a
 * load. The order of calls matters, since opening a path that is already open changes nothing, and
 * tests that rewrite the file of an open project unload it first.
 */
#include <nbexport/project/ProjectDescription.h>

#include <support/AnalyticsCapture.h>
#include <support/LogCapture.h>
#include <support/TempFolder.h>
#include <support/TestProject.h>
#include <support/TestScan.h>
#include <support/UnitScope.h>

#include <nbexport/engine/assembly/ProjectAssembly.h>
#include <nbexport/engine/scan/PointCloudProject.h>
#include <nbexport/engine/scene/alLimitBox.h>
#include <nbexport/foundation/files/NativePath.h>
#include <nbexport/project/NBProjectIO.h>

#include <gmock/gmock.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>

namespace Varnholt::Stratavox::Project {
namespace {

using namespace Testing;
using testing::ElementsAre;

// Holds one scan, one project path and one project. Tests that need a clean project for each case
// create their own NBProjectData.
class ProjectLoadTest : public testing::Test
{
protected:
    // The members have their initial values before this body runs, so the folder and the scan's
    // path are ready to be written to.
    ProjectLoadTest() { writeScan(scan, gridPoints(2, 2, 2)); }

    std::string oneScan() const { return "<Nodes>" + scanXml("a", scan) + "</Nodes>"; }
    // Rewrites the project file but does not unload. After a successful load, call unloadProject()
    // first, or the new content is not read.
    NBCode open(const std::string& sections) { return openProject(project, writeProject(path, sections)); }

    /// A copy of the scan with one byte of its header changed.
    std::wstring patchedScan(const std::wstring& name, std::size_t offset, char value) const
    {
        std::string bytes = readFile(scan);
        // The offset has to lie inside the file, as it is not checked here.
        bytes[offset] = value;
        return folder.write(name, bytes);
    }

    UnitScope unit;
    // Must stay ahead of scan and path, which are built from it in the order of declaration.
    TempFolder folder;
    std::wstring scan = folder / L"a.nbs";
    std::wstring path = folder / L"Site.nbp";
    NBProjectData project;
};

// Opening and closing may not create, remove, rewrite or touch an entry, even with a numbered file
// waiting in the support folder, and may log nothing.
TEST_F(ProjectLoadTest, OpeningAHealthyProjectChangesNothingOnDisk)
{
    writeProject(path, oneScan());
    writeProject(folder / L"Site Support/Site.nbp.bk1", "<Nodes/>");
    // Folders are recorded as well as files, with their times and no content: a file that is
    // created and deleted again still changes the write time of its folder.
    const auto snapshot = [&] {
        std::map<std::wstring, std::pair<std::filesystem::file_time_type, std::string>> files;
        std::vector<std::wstring> entries = Filesystem::listOrEmpty(folder.path(), true);
        // The listing does not contain the folder itself, whose time would show entries that came
        // and went at the top level.
        entries.push_back(folder.path());
        for (const std::wstring& entry : entries)
            files[entry] = {last_write_time(Filesystem::toNative(entry)),
                            Filesystem::isFile(entry) ? readFile(entry) : ""};
        return files;
    };
    // Backdated, because a write within the same tick of the clock would not show.
    for (const auto& [entry, state] : snapshot())
        last_write_time(Filesystem::toNative(entry), state.first - std::chrono::hours(1));
    // Taken after the backdating, so that a later write shows as a time about an hour newer.
    const auto before = snapshot();
    const LogCapture log;

    ASSERT_EQ(openProject(project, path), NBCode::Success);
    // Unloading comes before the comparison, so closing the project is covered too.
    project.unloadProject();
    EXPECT_TRUE(snapshot() == before);
    EXPECT_EQ(log.text(), "");
}

// Each case pairs a document with its code and the number of scans that remain. A missing scan
// outranks an older one, and both still let the remaining scans in. A file that is no scan, or a
// broken setting of the project, takes the good scans with it: their count is 0.
TEST_F(ProjectLoadTest, OnlyAWholeProjectIsASuccess)
{
    const std::string good = scanXml("a", scan);
    const std::string older = scanXml("older", patchedScan(L"older.nbs", kMinorVersionAt, 1));
    const std::string missing = scanXml("missing", folder / L"missing.nbs");
    // A file cut off in the middle is treated like a missing one, not like one of the wrong kind.
    const std::string cutShort = scanXml("short", folder.write(L"short.nbs", readFile(scan).substr(0, 98'610)));
    const auto whole = [](const std::string& scans, const std::string& rest = {}) {
        return "<Varnholt><Nodes>" + scans + "</Nodes>" + rest + "</Varnholt>";
    };
    // Entries that are not given count as zero, so the second row decides whether the matrix can
    // be inverted.
    const auto matrix = [](const std::string& secondRow) {
        return "<GlobalTransformation m11='1' m33='1' " + secondRow + "/>";
    };
    // The selection has no geometry. Such a deletion cannot be carried out, and the load fails
    // even though the scan itself is good.
    const std::string incompleteDeletion = R"(<PointCloudSegmentList><DeleteRegionManager><DeleteRegion>
        <RootNode LeafNode="1"><ImpFilter><SphereSelection/></ImpFilter></RootNode>
        </DeleteRegion></DeleteRegionManager></PointCloudSegmentList>)";

    struct Case
    {
        const char* name;
        std::string document;
        NBCode code;
        std::size_t scans;
    };
    // In the overflow case m22 and m24 are finite by themselves, but y = 1 would map to 1e308 +
    // 1e308, beyond the largest double of about 1.8e308. A Scale of 1e308 counts against its own
    // scan and gives FileNotFound, while a bad matrix of the project gives Failure.
    const std::vector<Case> cases{
        {"no scans", whole(""), NBCode::Success, 0},
        {"an id twice", whole(good + good), NBCode::Success, 1},
        {"older scan", whole(good + older), NBCode::OlderScanVersion, 2},
        {"missing scan", whole(missing + good), NBCode::FileNotFound, 1},
        {"missing and older scan", whole(missing + older), NBCode::FileNotFound, 1},
        {"cut and older scan", whole(cutShort + older), NBCode::FileNotFound, 1},
        {"no scan file", whole(good + scanXml("b", patchedScan(L"b.nbs", 0, 'x'))), NBCode::InvalidScanFile, 0},
        {"no list of scans", "<Varnholt/>", NBCode::Failure, 0},
        {"another root", "<Other/>", NBCode::Failure, 0},
        {"document ends early", "<Varnholt><Nodes>" + older + "</Nodes><PointCloudSeg", NBCode::Failure, 1},
        {"class list", whole(scanXml("a", scan, R"(<DeletedClassification Value="2 x "/>)")), NBCode::Failure, 0},
        {"incomplete deletion", whole(good, incompleteDeletion), NBCode::Failure, 0},
        {"infinite matrix", whole(good, matrix("m22='inf'")), NBCode::Failure, 0},
        {"matrix that overflows", whole(good, matrix("m22='1e308' m24='1e308'")), NBCode::Failure, 0},
        {"singular matrix", whole(good, matrix("m22='0'")), NBCode::Failure, 0},
        {"geo reference", whole(good, "<GeoReference><Origin Y='nan'/></GeoReference>"), NBCode::Failure, 0},
        {"scale that overflows", whole(scanXml("a", scan, "<Scale x='1e308' y='1' z='1'/>")), NBCode::FileNotFound, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeZip(path, {{"project.xml", c.document}});
        const LogCapture log;
        // A new project for each case, as the scan counts start from zero.
        NBProjectData loaded;
        NBProjectIO container(path);
        ProjectDescription description(&loaded, path);

        EXPECT_EQ(description.load(container), c.code);
        // A second call must give the same answer and not add the scans again, which the count
        // below would show.
        EXPECT_EQ(description.load(container), c.code);
        EXPECT_EQ(container.getTempFolder(), L"");
        EXPECT_EQ(loaded.getPointCloudProject()->getScanCount(), c.scans);
        // A rejected matrix or origin must not stay behind in part, so points still map to
        // themselves.
        EXPECT_EQ(loaded.worldToGlobal({1, 2, 3}), NBVector3d(1, 2, 3));
        // The log has to name a path in this folder exactly when the code does not count as
        // loaded.
        EXPECT_EQ(log.contains(folder.path()), !isLoaded(c.code)) << log.text();
    }
    // A path where nothing exists and an existing file of another type give different codes.
    EXPECT_EQ(openProject(project, folder / L"absent.nbp"), NBCode::FileNotFound);
    EXPECT_EQ(openProject(project, scan), NBCode::WrongFileType);
}

TEST_F(ProjectLoadTest, AProjectThatCannotBeExaminedIsNoMissingOne)
{
    // A link to itself cannot be examined (ELOOP): it may hide a project, which is then not called missing.
    const std::wstring loop = folder / L"loop.nbp";
    // The target is relative and resolved from the link's own folder, so the link leads back to
    // itself.
    std::filesystem::create_symlink("loop.nbp", Filesystem::toNative(loop));
    const LogCapture log;
    EXPECT_EQ(project.loadProject(ProjectDescription(&project, loop)), NBCode::Failure);
    EXPECT_TRUE(log.contains(wideToUtf8(loop) + ": cannot be examined: " + std::strerror(ELOOP))) << log.text();
    EXPECT_EQ(project.loadProject(ProjectDescription(&project, folder / L"absent.nbp")), NBCode::FileNotFound);
}

// A failed load must not leave its path marked as open. Otherwise the second attempt would report
// Success without having read anything.
TEST_F(ProjectLoadTest, AnotherAttemptAfterAFailureSucceedsOnlyWithTheWholeProject)
{
    const std::string bytes = readFile(scan);
    writeFile(scan, bytes.substr(0, 98'610));
    ASSERT_EQ(open(oneScan()), NBCode::FileNotFound);
    EXPECT_EQ(openProject(project, path), NBCode::FileNotFound);

    writeFile(scan, bytes);
    EXPECT_EQ(openProject(project, path), NBCode::Success);
    // One scan and not more: the two failed attempts left nothing that a later load adds to.
    EXPECT_EQ(project.getPointCloudProject()->getScanCount(), 1U);
}

// readScanNodes() fills scanNodes and remembers its result, and load() then works from that list
// instead of replacing it.
TEST_F(ProjectLoadTest, ScansThatWereReadAheadAreLoadedOnceAndKeepTheirCode)
{
    const std::string scans = "<Nodes>" + scanXml("a", scan) + scanXml("b", folder / L"missing.nbs") + "</Nodes>";
    for (const bool singular : {false, true}) {
        NBProjectData loaded;
        NBProjectIO container(writeProject(path, singular ? scans + "<GlobalTransformation/>" : scans));
        ProjectDescription description(&loaded, path);
        // The code reports the missing file, yet both entries are in the list.
        EXPECT_EQ(description.readScanNodes(container), NBCode::FileNotFound);
        ASSERT_EQ(description.scanNodes.size(), 2U);
        // Takes out the entry that caused the code. load() must still return FileNotFound, now
        // from memory, as the scan that is left is fine.
        description.scanNodes.pop_back();

        // A GlobalTransformation without entries is all zeros and cannot be inverted. This
        // outranks the remembered code and also removes the scan that was read ahead.
        EXPECT_EQ(description.load(container), singular ? NBCode::Failure : NBCode::FileNotFound);
        EXPECT_EQ(loaded.getPointCloudProject()->getScanCount(), singular ? 0U : 1U);
    }
}

// Two entries with the same id are loaded once, but two empty ids do not make their scans the same
// one.
TEST_F(ProjectLoadTest, ScansWithoutAnIdAreNotTakenForOne)
{
    writeScan(folder / L"b.nbs", gridPoints(1, 1, 1));
    ASSERT_EQ(open("<Nodes>" + scanXml("", scan) + scanXml("", folder / L"b.nbs") + "</Nodes>"), NBCode::Success);
    EXPECT_EQ(project.getPointCloudProject()->getScanCount(), 2U);
}

TEST_F(ProjectLoadTest, AnUnknownTargetCoordinateSystemFailsTheLoad)
{
    writeScan(scan, gridPoints(2, 2, 2), {.lidar = true, .coordinateSystem = L"EPSG:32632"});
    EXPECT_EQ(open(oneScan() + R"(<CoordinateSystem Value="EPSG:0"/>)"), NBCode::Failure);
    // The failed load leaves no project file set, so the next open() is a real load.
    EXPECT_EQ(project.getProjectFile(), L"");
    // The name is accepted in lower case and reported in upper case.
    EXPECT_EQ(open(oneScan() + R"(<CoordinateSystem Value="epsg:32632"/>)"), NBCode::Success);
    EXPECT_EQ(project.getProjectCurrentCoordinateSystem(), L"EPSG:32632");
}

// Follows one set of frames through a load, a repeated load and an unload, after which the
// defaults must be back.
TEST_F(ProjectLoadTest, FramesPlaceScansAndCamerasUntilTheProjectIsUnloaded)
{
    const AnalyticsCapture analytics;
    ASSERT_EQ(open("<Nodes>" + scanXml("a", scan, R"(<Translation x="1002" y="2000" z="0"/>)") + R"(</Nodes>
        <GeoReference><Origin X="1000" Y="2000" Z="0"/></GeoReference>
        <GlobalTransformation m12="-1" m21="1" m33="1" m34="10" m44="1"/>
        <TarvixCamera><Eye X="1001" Y="2001" Z="1"/></TarvixCamera>
        <CoordLabel><Label X="E" Y="N" Z="H"/></CoordLabel>
        <ProjectId UUID="{00000000-0000-0000-0000-0000000000AB}"/>
        <ProjectMetaData><SaveInformation Application="First"/><SaveInformation Application="Last"/></ProjectMetaData>)"),
              NBCode::Success);
    // The translation less the origin puts the scan at (2, 0, 0), spanning x 2 to 3, y 0 to 1 and
    // z 0 to 1. The matrix then makes x from -y, y from x, and adds 10 to z: (-1, 2, 10) to (0, 3,
    // 11).
    EXPECT_EQ(project.getFullBounds(), NBBox({-1, 2, 10}, {0, 3, 11}));
    EXPECT_TRUE(project.isGeoReferenced());
    // The origin alone is taken off the eye. With the matrix applied as well it would be (-1, 1,
    // 11).
    EXPECT_EQ(project.getTarvixCamera().eye, NBVector3d(1, 1, 1));
    EXPECT_EQ(project.getTarvixCamera().up, NBVector3d());
    EXPECT_THAT(project.getAxisLabels(), ElementsAre(L" E: ", L" N: ", L" H: "));
    EXPECT_FALSE(project.getPointCloudProject()->getIsProjectDirty());
    EXPECT_EQ(project.getKeptDescription()->scanNodes.size(), 1U);

    // The project is already open at this path, so this succeeds without another load.
    ASSERT_EQ(openProject(project, path), NBCode::Success);
    ASSERT_EQ(analytics.events().size(), 2U) << "one close and one load, and nothing for loading it again";
    // A copy, because the id in it is compared again after the project has been unloaded.
    auto load = analytics.events()[1].properties;
    EXPECT_EQ(load["projectId"], "00000000-0000-0000-0000-0000000000ab");
    EXPECT_EQ(load["pointCount"], "8");
    // The first SaveInformation counts, not the latest.
    EXPECT_EQ(load["applicationName"], "First");

    project.unloadProject();
    EXPECT_EQ(project.getProjectFile(), L"");
    // Unloading gives the project a new id, so the next one does not start out with that of the
    // closed one.
    EXPECT_NE(project.getProjectId().getString(), load["projectId"]);
    EXPECT_EQ(project.worldToGlobal({1, 2, 3}), NBVector3d(1, 2, 3));
    EXPECT_EQ(project.getActiveLimitBox()->getOrientedBounds().getBounds(), NBBox({-5, -5, 0}, {5, 5, 5}));
    EXPECT_EQ(project.getAxisLabels()[0], L" x: ");
    EXPECT_TRUE(project.getFullBounds().isEmpty());
}

// UnitType 4 means survey feet with IsSurveyMode and ordinary feet without it, so reading the
// number alone would mix them up.
TEST_F(ProjectLoadTest, ASurveyUnitNeedsSurveyMode)
{
    open(R"(<Nodes/><UnitType Value="4" IsSurveyMode="1"/><UnitPrecision Value="2"/><AutoUnitAdapt Value="0"/>)");
    EXPECT_EQ(NBUnitService::getUnitType(), NBUnitType::SurveyFeet);
    EXPECT_EQ(NBUnitService::getUnitPrecision(), 2);
    EXPECT_FALSE(NBUnitService::getUnitAdapted());

    // The second document goes to the same path and would not be read while the first is still
    // open.
    project.unloadProject();
    open(R"(<Nodes/><UnitType Value="4"/>)");
    EXPECT_EQ(NBUnitService::getUnitType(), NBUnitType::Feet);
}

TEST_F(ProjectLoadTest, AProjectWrittenFromAnotherKeepsItsUnit)
{
    const std::wstring copy = folder / L"Copy.nbp";
    ASSERT_EQ(open(oneScan() + R"(<UnitType Value="4" IsSurveyMode="1"/>)"), NBCode::Success);
    ASSERT_EQ(Import::assembleProjectFileWithAssets({scan}, copy, &project), NBCode::Success);

    // The unit is shared by the whole process. Changing it here makes sure that the survey feet
    // found below were read from the copy.
    NBUnitService::setUnitType(NBUnitType::Metres);
    ASSERT_EQ(openProject(project, copy), NBCode::Success);
    EXPECT_EQ(NBUnitService::getUnitType(), NBUnitType::SurveyFeet);
}

// With TarvixHomeCamera alone neither the home camera nor the viewport's camera is taken over.
// Adding TarvixCamera brings the viewport's camera into use.
TEST_F(ProjectLoadTest, TheViewportCameraNeedsBothNavigationCameras)
{
    const std::string viewport = R"(<Nodes/><ActiveViewport><alArcBallCamera><Distance Value="7"/>
        <Orientation w="0" x="1"/><FieldOfView Value="20"/></alArcBallCamera></ActiveViewport><TarvixHomeCamera/>)";
    // Kept across both loads and the unload, so the project has to update this camera and may not
    // replace it.
    const auto& camera = dynamic_cast<const alKovaCamera&>(*project.getActiveCamera());
    open(viewport);
    EXPECT_FALSE(project.isTarvixCameraValid());
    EXPECT_EQ(project.getCameraNode(), nullptr);
    EXPECT_EQ(camera.getDistance(), 1.0);
    EXPECT_EQ(project.getTarvixHomeCamera().topFov, 0.0);

    project.unloadProject();
    open(viewport + "<TarvixCamera/>");
    EXPECT_EQ(project.getCameraNode()->fieldOfView, 20.0);
    EXPECT_EQ(camera.getDistance(), 7.0);
    EXPECT_EQ(camera.getCurrentOrientation(), (NBQuaternion{0, 1, 0, 0}));
    // The file's value is half the opening angle: 20 becomes 40, while the node above keeps 20.
    EXPECT_EQ(camera.getCameraFieldOfView(), 40.0);
    EXPECT_EQ(camera.getCameraFarPlane(), 1000.0);
}

// The ramp is used when a ColorDisplayMode is present. Of 60 announced colours the two that exist
// are taken, including one numbered with three digits, and the second label is ignored because
// NumLabels is 1.
TEST_F(ProjectLoadTest, ARampTakesTheEntriesThatAreCountedAndThere)
{
    const std::string ramp =
        R"(<Nodes/><ActiveColorRamp><Name Value="Heat"/><NumColors Value="60"/><NumLabels Value="1"/>
        <Colors><color_00 r="255" g="128" solid="1" t="0.25"/><color_049 b="9" t="1"/></Colors>
        <Labels><label_00 Value="0.1"/><label_01 Value="5"/></Labels></ActiveColorRamp>)";
    open(ramp);
    EXPECT_EQ(project.getActiveColorRamp()->getName(), L"DefaultActiveRamp");

    project.unloadProject();
    open(ramp + R"(<ColorDisplayMode Value="5"/>)");
    const ColorRampNode& active = project.getActiveColorRamp()->getSettings();
    EXPECT_EQ(active.name, L"Heat");
    EXPECT_THAT(active.colors,
                ElementsAre(ColorRampIndexNode{255, 128, 0, true, 0.25}, ColorRampIndexNode{0, 0, 9, false, 1}));
    // The label was read in single precision, so 0.1 as a double would not be equal.
    EXPECT_THAT(active.labelValues, ElementsAre(static_cast<double>(0.1F)));
    EXPECT_EQ(project.getActiveViewport()->getPointCloudDisplayType(), 5);

    NBCode code{};
    project.addScan(scan, code, true);
    // The scan's heights 0 to 1 become 2.5 to 3.5 with this shift, and the ramp's range is widened
    // to whole numbers: 2 to 4.
    project.setToGlobalFromWorld(NBTransform::fromTranslation({0, 0, 2.5}));
    EXPECT_EQ(std::pair(active.rangeMin, active.rangeMax), std::pair(2.0, 4.0));
}

// Elements without content fall back to defaults and do not fail the load. The empty AssetInfo
// still takes a place in the list, which is why Pump is at index 1.
TEST_F(ProjectLoadTest, ReadsAssetsAndBearsElementsWithoutChildren)
{
    NBProjectIO container(writeProject(path, R"(<Nodes/><CoordLabel/><GeoReference/><ActiveViewport/><BackgroundColor/>
        <ProjectMetaData/><ActiveColorRamp><NumColors Value="3"/></ActiveColorRamp><ColorDisplayMode/>
        <AssetCollection><AssetInfo/><AssetInfo AssetName="Pump">
            <AssetBoundingBox sizeY="2"><tform><T x="3"/></tform></AssetBoundingBox>
            <AssetAttachmentPoints><T z="4"/></AssetAttachmentPoints></AssetInfo></AssetCollection>
        <VoxelLayerCache><VoxelLayerCacheItem crc="4000000000"/><VoxelLayerCacheItem crc="x"/></VoxelLayerCache>)"));
    ProjectDescription description(&project, path);
    ASSERT_EQ(description.load(container), NBCode::Success);

    EXPECT_EQ(project.getApplicationName().utf8(), "UNKNOWN_APPLICATION");
    EXPECT_EQ(description.activeViewport.camera.nodeName, L"Default");
    ASSERT_EQ(project.getAssets().size(), 2U);
    const AssetRecord& pump = project.getAssets()[1];
    EXPECT_EQ(pump.boxCentre, NBVector3d(3, 0, 0));
    EXPECT_EQ(pump.boxSize, NBVector3d(0, 2, 0));
    EXPECT_EQ(pump.planeZAxis, NBVector3d(0, 0, 1));
    EXPECT_THAT(pump.attachmentPoints, ElementsAre(NBVector3d(0, 0, 4)));
    // Larger than a signed 32-bit number can hold, at most 2147483647, so it has to be read as
    // unsigned. Text that is no number gives 0.
    EXPECT_EQ(description.settings.voxelLayerCache.at(0).crc, 4'000'000'000U);
    EXPECT_EQ(description.settings.voxelLayerCache.at(1).crc, 0U);
}

// ImageSize limits how much of the picture is kept: 3 of its 5 bytes give abc, and 0 gives none. A
// negative size sets no limit.
TEST_F(ProjectLoadTest, ThePreviewIsNoLargerThanItsFile)
{
    for (const auto& [announced, expected] :
         std::map<std::string, std::string>{{"3", "abc"}, {"-1", "abcde"}, {"0", ""}}) {
        // The entries are deliberately named unlike project.xml and in mixed case, and both must
        // still be found.
        writeZip(path, {{"p.xml", "<Varnholt><Nodes/><PreviewImage ImageSize='" + announced + "'/></Varnholt>"},
                        {"preview.JPG", "abcde"}});
        NBProjectData loaded;
        ASSERT_EQ(openProject(loaded, path), NBCode::Success);
        const std::vector<char>& image = loaded.getKeptDescription()->previewImage;
        EXPECT_EQ(std::string(image.begin(), image.end()), expected);
        // The reported size is that of the bytes kept, so it is 5 and not -1 for the negative
        // entry.
        EXPECT_EQ(loaded.getPreviewImageSize(), expected.size());
    }
}

} // namespace
} // namespace Varnholt::Stratavox::Project
