/*
 * Tests how saved 3D and 2.5D views are loaded, moved with the project's coordinate frame, copied
 * and written again. The fixture writes XML sections to a new project file, opens it into one
 * project and looks at that project's ViewStateManager. Views are held in the project's frame but
 * saved in the file's frame, which the round trip checks by comparing the saved text. The
 * manager's own rules for order, lookup, insertion and deletion are tested without a file.
 */
#include <nbexport/project/views/ViewState25D.h>
#include <nbexport/project/views/ViewState3D.h>
#include <nbexport/projectfile/elements/RootElements.h>
#include <nbexport/projectfile/xml/Utf8XmlWriter.h>
#include <support/LogCapture.h>
#include <support/SegmentXml.h>
#include <support/TempFolder.h>
#include <support/TestProject.h>
#include <support/Vectors.h>

#include <gmock/gmock.h>

namespace Varnholt::Stratavox::Testing {
namespace {

using namespace Project;
using testing::ElementsAre;
using testing::HasSubstr;

std::string clipsOf(const std::string& clipNodes)
{
    return "<ClippingBoundaries><OperationFlag Value='2'/><AllSpatialFilters>" + clipNodes +
           "</AllSpatialFilters></ClippingBoundaries>";
}

// One view of each kind, with values that loading or saving must change into a regular form: a
// direction of length 2, a parallel mode of 7, a field of view with a tiny excess, and GUIDs with
// and without braces in either case.
std::string bothViews()
{
    return R"(<ViewStates>
      <ViewState ID="V1" Title="Fa&#231;ade" ColorMode="1" FOV="0.8" PointSize="2" ParallelMode="7" LightingSides="3"
                 ShadingMode="4" EdgeLightingMode="5">
        <Camera><Eye X="1" Y="2" Z="3"/><Center X="4" Y="5" Z="6"/><Up Y="1"/></Camera>
        <LimitBox><Vertex x="7" y="8" z="9"/></LimitBox>
        <Regions><Status ID="L1" Visible="1"/></Regions>
        <DefaultRegionStatus><Status ID="L0" Visible="0"/></DefaultRegionStatus>
        <ScanLocations><Status ID="S" Visible="1"/></ScanLocations>
        <HiddenClassifications><intValue v="2"/><intValue v="9"/></HiddenClassifications>
        <VisibleAnnotations><GUID Value="aaaaaaaa-0000-0000-0000-000000000001"/></VisibleAnnotations>
        <BackgroundColor><SimpleGradient><ColorRGBA r="0.5" a="1"/><ColorRGBA g="0.25" b="1"/></SimpleGradient>
        </BackgroundColor>)" +
           clipsOf(SegmentXml::clip(true, {SegmentXml::plane({0, 0, 1, -2}, 0.5)})) + R"(
      </ViewState></ViewStates>
      <ViewStates25D>
        <ViewState25D ID="V2" ScanID="bbbbbbbb-0000-0000-0000-000000000002" DirectionX="2" DirectionY="0"
                      FOV="60.0000001" ColorMode="3">
          <VisibleAnnotations><GUID Value="{CCCCCCCC-0000-0000-0000-000000000003}"/></VisibleAnnotations>
        </ViewState25D></ViewStates25D>)";
}

/// The two sections as a host would save them.
std::string saved(const ViewStateManager& views)
{
    CnbpViewStates views3D;
    // The list names the region ids to be written under DefaultRegionStatus. A view holds these
    // and the other regions in a single list, so saving needs it to tell them apart.
    views.onSave3D(&views3D, {L"L0"});
    CnbpViewStates25D views25D;
    views.onSave25D(&views25D);
    // Drops the first line of the written document, so that both sections can be placed inside
    // another project file.
    const auto section = [](const std::string& xml) { return xml.substr(xml.find('\n')); };
    return section(toXml(views3D)) + section(toXml(views25D));
}

template <typename View>
std::unique_ptr<ViewState> viewCalled(const std::wstring& id, const std::wstring& title = {})
{
    auto view = std::make_unique<View>();
    view->id = id;
    view->title = title;
    return view;
}

class ViewStates : public testing::Test
{
protected:
    // Each call writes a file of its own but opens it into the same project, so a test can check
    // that a second load replaces the views of the first.
    NBCode open(const std::string& sections)
    {
        const std::wstring name = std::to_wstring(++m_fileCount) + L".nbp";
        return openProject(project, writeProject(m_folder / name, "<Nodes/>" + sections));
    }
    // These two rely on the order that bothViews gives, the 3D view first. The cast throws if the
    // view is of another kind.
    ViewState3D& view3D() { return dynamic_cast<ViewState3D&>(*views.getViewState(0)); }
    ViewState25D& view25D() { return dynamic_cast<ViewState25D&>(*views.getViewState(1)); }

    NBProjectData project;
    // Refers into project, which must therefore be declared first.
    ViewStateManager& views = project.getViewStateManager();

private:
    TempFolder m_folder;
    int m_fileCount = 0;
};

TEST_F(ViewStates, SurviveLoadTransformSaveAndLoad)
{
    ASSERT_EQ(open(bothViews()), NBCode::Success);
    const std::string untouched = saved(views);
    project.setGeoReference({500000, 5400000, 100});
    // The origin is subtracted first, then comes the rotation and the shift of 10. The eye (1, 2,
    // 3) becomes (-499999, -5399998, -97); the new x is -y + 10 = 5400008 and the new y is the old
    // x, -499999.
    project.setToGlobalFromWorld({{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {10, 0, 0}});
    EXPECT_THAT(view3D().eye, IsNear({5400008, -499999, -97}));
    // Up is a direction, so it is rotated but neither the origin nor the shift applies to it.
    EXPECT_THAT(view3D().up, IsNear({-1, 0, 0}));
    EXPECT_THAT(view3D().limitBoxVertices, ElementsAre(IsNear({5400002, -499993, -91})));

    // The text is produced while the views are still moved, and before the project is opened
    // again. The new file has no georeference, so the old coordinates return only if saving undid
    // the move.
    ASSERT_EQ(open(saved(views)), NBCode::Success);

    EXPECT_EQ(saved(views), untouched);
    ASSERT_EQ(views.getSize(), 2U);
    const ViewState3D& view = view3D();
    EXPECT_EQ(view.title, L"Fa\u00E7ade");
    EXPECT_THAT((std::array{view.eye, view.center, view.up}),
                ElementsAre(IsNear({1, 2, 3}), IsNear({4, 5, 6}), IsNear({0, 1, 0})));
    EXPECT_THAT(
        (std::array{view.colorMode, view.pointSize, view.lightingSides, view.shadingMode, view.edgeLightingMode}),
        ElementsAre(1, 2, 3, 4, 5));
    EXPECT_EQ(view.fieldOfView, 0.8);
    EXPECT_TRUE(view.parallelMode);
    // Both region lists of the file arrive in one list, the default region first.
    EXPECT_THAT(view.regionStatus, ElementsAre(VisibilityStatus{L"L0", false}, VisibilityStatus{L"L1", true}));
    EXPECT_THAT(view.scanLocations, ElementsAre(VisibilityStatus{L"S", true}));
    EXPECT_THAT(view.hiddenClassifications, ElementsAre(2, 9));
    EXPECT_EQ(view.backgroundColors, (ViewportColor{{NBVector4f(0.5, 0, 0, 1), NBVector4f(0, 0.25, 1, 0)}}));
    EXPECT_THAT(view25D().direction, IsNear({1, 0, 0}));
    // Looks at the text of the first save. GUIDs come out in capitals and braces in the 3D view's
    // annotations and in the scan id, but in small letters without braces in the 2.5D view's
    // annotations.
    EXPECT_THAT(untouched, testing::AllOf(HasSubstr("<DefaultRegionStatus>"), HasSubstr("<PlaneInfo distance=\"0.5\""),
                                          HasSubstr("<OperationFlag Value=\"2\""), HasSubstr("\"{AAAAAAAA-"),
                                          HasSubstr("ScanID=\"{BBBBBBBB-"), HasSubstr("\"cccccccc-"),
                                          HasSubstr("FOV=\"60\" ColorMode=\"3\"")));
}

TEST_F(ViewStates, FollowTheFrameOfTheFileAndClonesGoTheirOwnWay)
{
    ASSERT_EQ(open(bothViews() + "<GeoReference><Origin X='100'/></GeoReference>"), NBCode::Success);
    // The origin of the file is applied during the load: 1 - 100 = -99.
    EXPECT_THAT(view3D().eye, IsNear({-99, 2, 3}));

    views.addViewState(view3D().clone());
    // The original and its clone share the id V1. The first match is deleted, which is the
    // original, and the clone remains.
    views.deleteViewState(L"V1");
    views.transformBy(NBTransform::fromTranslation({0, 5, 0}));

    const auto& clone = dynamic_cast<ViewState3D&>(*views.getViewState(L"V1"));
    // The transform replaces the one before it and starts from the file's coordinates: (1, 2, 3)
    // becomes (1, 7, 3), without the earlier -100.
    EXPECT_THAT(clone.eye, IsNear({1, 7, 3}));
    // The clone still has its clip after the original is gone.
    EXPECT_THAT(saved(views), HasSubstr("<PlaneInfo"));
}

TEST_F(ViewStates, MissingChildrenLeaveDefaults)
{
    ASSERT_EQ(open(R"(<TarvixCamera/><TarvixHomeCamera/>
                      <ActiveViewport><alArcBallCamera><FieldOfView Value="30"/></alArcBallCamera></ActiveViewport>
                      <ViewStates><ViewState/>
                        <ViewState><Camera/><DefaultRegionStatus/><ClippingBoundaries/></ViewState></ViewStates>)"),
              NBCode::Success);

    EXPECT_EQ(views.getSize(), 2U);
    EXPECT_EQ(view3D().backgroundColors, ViewportColor::getDefaultLegacy());
    // The viewport camera gives 30 degrees, and 2 * 30 = 60 degrees is 1.0471975512 in radians. A
    // view without a field of view of its own takes this value.
    EXPECT_NEAR(view3D().fieldOfView, 1.0471975512, 1e-9) << "twice the viewport camera's half angle";
}

// The first view is valid, but the broken clip in the second fails the load, and neither view is
// kept.
TEST_F(ViewStates, AClipThatCannotBeEvaluatedFailsTheLoad)
{
    const LogCapture log;
    const std::string clip = SegmentXml::clip(true, {"<PlaneSelection/>"});

    EXPECT_EQ(open("<ViewStates><ViewState/><ViewState>" + clipsOf(clip) + "</ViewState></ViewStates>"),
              NBCode::Failure);
    EXPECT_EQ(views.getSize(), 0U);
    EXPECT_TRUE(log.contains("saved view"));
}

TEST(ViewStateManager, KeepsTheOrderAndFindsByIdTitleAndPosition)
{
    ViewStateManager views;
    views.addViewState(viewCalled<ViewState3D>(L"B", L"S\u00FCd"));
    views.insertViewState(0, viewCalled<ViewState25D>(L"A"));
    // An index equal to the size is allowed and appends. The order is now A, B, A, with an id that
    // occurs twice.
    views.insertViewState(2, viewCalled<ViewState3D>(L"A", L"last"));
    // The size is 3, so -1 and 4 are just outside the allowed range on either side.
    for (const int index : {-1, 4}) {
        std::unique_ptr<ViewState> refused = viewCalled<ViewState3D>(L"X");
        const ViewState* address = refused.get();
        views.insertViewState(index, std::move(refused));
        EXPECT_EQ(refused.get(), address); // NOLINT(bugprone-use-after-move): a refused view stays with the caller.
        // For a view it does not hold, the manager gives its size as the index.
        EXPECT_EQ(views.getViewStateIndex(address), 3U);
    }

    EXPECT_EQ(views.getViewStateIndex(views.getViewState(L"A")), 0U);
    // The narrow overload takes UTF-8 and finds B by its title. The literal is split because the d
    // would otherwise be read as part of the hex escape.
    EXPECT_EQ(views.getViewStateIndex(views.getViewState("S\xC3\xBC"
                                                         "d")),
              1U);
    // The wide overload looks at ids, so the title "last" finds nothing.
    EXPECT_EQ(views.getViewState(L"last"), nullptr);
    EXPECT_EQ(views.getViewState(3), nullptr);

    views.getViewState(L"B")->saveFlag = false;
    // Deletes the first A alone; the one titled "last" stays. An unknown id is ignored.
    views.deleteViewState(L"A");
    views.deleteViewState(L"unknown");
    EXPECT_EQ(views.getSize(), 2U);
    // B still counts as a view but is not written, because its saveFlag is off. The deleted A was
    // the sole 2.5D view, and its section is still written, empty.
    EXPECT_THAT(saved(views), testing::AllOf(HasSubstr("Title=\"last\""), Not(HasSubstr("ID=\"B\"")),
                                             HasSubstr("<ViewStates25D/>"), Not(HasSubstr("ClippingBoundaries"))));
}

} // namespace
} // namespace Varnholt::Stratavox::Testing
