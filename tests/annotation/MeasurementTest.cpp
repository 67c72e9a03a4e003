/*
 * Draws measurements into a renderer that records its shapes, and compares texts, lines and boxes
 * with pixels worked out by hand. The steps of a test share the fixture's engine, camera and
 * distance: span() places the distance, draw() renders into an emptied record and hit() asks what
 * lies under a pixel. A hit depends on the last drawing, so a test draws before it expects one.
 * The cases cover snapping, the limits of the view, missing endpoints, degenerate shapes, angles,
 * notes and panoramas.
 */
#include <support/RecordingRenderer.h>
#include <support/UnitScope.h>
#include <support/Vectors.h>

#include <nbexport/annotation/drawing/DistanceDrawing.h>
#include <nbexport/annotation/drawing/TextBoxes.h>
#include <nbexport/annotation/measurements/AdvancedMeasurement.h>
#include <nbexport/annotation/measurements/AngleMeasurement.h>
#include <nbexport/annotation/measurements/Labels.h>
#include <nbexport/annotation/measurements/SinglePointMeasurement.h>
#include <nbexport/annotation/measurements/alDistanceMeasurement.h>
#include <nbexport/annotation/measurements/alSinglePick.h>
#include <nbexport/engine/scene/alLimitBox.h>
#include <nbexport/projectfile/elements/MarkupElements.h>

#include <gmock/gmock.h>

#include <numbers>

namespace Varnholt::Stratavox::Project {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using Testing::IsNear;
using Kind = Testing::RecordingRenderer::Kind;

std::shared_ptr<Annotation::NBEndpoint> point(const NBVector3d& position)
{
    return std::make_shared<Annotation::NBCoordinateEndpoint>(position);
}

/// Looks straight down on the origin, which is at pixel (500, 500); a metre is 100 pixels.
class MeasurementTest : public testing::Test
{
protected:
    MeasurementTest()
    {
        camera.setCameraSize(1000, 1002);
        camera.setOrtho(true);
        camera.lookAt({0, 0, 10}, {}, {0, 1, 0});
        // At 10 m from the camera, half the view's height is 10 * 0.501 = 5.01 m, so 1002 pixels
        // cover 10.02 m. Sideways the view ends 5 m from the origin, which the tests use to put
        // things out of view.
        camera.setCameraFieldOfView(2 * std::atan(0.501) * 180 / std::numbers::pi);
        engine.setHardwareRenderer(&renderer);
    }

    // Places the distance anew. Without a frame argument an earlier snap frame is dropped. The
    // frame is set before updateResolverRenderer(), which chooses the drawing from the snap
    // settings, so a test sets snapMode and snapAxis before it calls this.
    void span(const NBVector3d& from, const NBVector3d& to, std::unique_ptr<SnapFrame> frame = nullptr)
    {
        distance.firstEndpoint = point(from);
        distance.secondEndpoint = point(to);
        distance.snapFrame = std::move(frame);
        distance.updateResolverRenderer();
        distance.resolveEndpoints();
    }

    // Empties the record first, so that the shapes and texts checked afterwards belong to this
    // drawing alone. Returns what render() returns, which is false for a measurement out of view.
    bool draw(alMeasurement& measurement, int hover = 0)
    {
        renderer.clear();
        measurement.updateBoundingBox();
        return measurement.render(camera, &renderer, hover);
    }

    /// The hovered index after a hit; nothing after a miss.
    std::optional<int> hit(alMeasurement& measurement, float x, float y)
    {
        return measurement.hitTest(x, y, &camera) ? std::optional(measurement.getHoveredIndex()) : std::nullopt;
    }

    static constexpr int kNoPart = alMeasurement::kNoPart;
    Testing::UnitScope unit;
    Testing::RecordingRenderer renderer;
    NBEngineState engine;
    // Refers into the engine, as the distance below does, so both must stay declared after it.
    alKovaCamera& camera = dynamic_cast<alKovaCamera&>(*engine.getActiveCamera());
    alDistanceMeasurement distance{&engine};
};

TEST_F(MeasurementTest, BoxesAndArrowheadsHaveTheirPlaces)
{
    const ScreenPass pass(renderer);
    // The label stands centred on its point and ends there: five characters take 40 pixels and 12
    // pixels of padding on each side make 64, which gives 168 to 232 around 200.
    EXPECT_EQ(drawValueLabel(renderer, {200, 100}, L"12345", false, {}), NBBox2D({168, 74}, {232, 100}));
    EXPECT_EQ(drawTextBox(renderer, {10, 50}, L"a\nbcd", {}, {}), NBBox2D({10, 36}, {58, 76}));
    EXPECT_EQ(drawTitle(renderer, {10, 50}, L"a\nbcd", {}, {}), NBBox2D({10, 50}, {86, 110}));
    std::vector<NBVector2f> positions;
    for (const auto& text : renderer.shapes(Kind::Text))
        positions.push_back(text.points[0]);
    EXPECT_EQ(positions, (std::vector<NBVector2f>{{180, 94}, {22, 56}, {22, 70}, {50, 72}, {50, 102}}));
    const NBBox2D view({0, 0}, {100, 100});
    // Unbounded, the box would reach from (90, -14) to (138, 26). It is shifted 38 pixels left and
    // 14 down into the view and keeps its size of 48 by 40.
    EXPECT_EQ(drawTextBox(renderer, {90, 0}, L"a\nbcd", {}, {}, view), NBBox2D({52, 0}, {100, 40}));

    renderer.clear();
    renderer.hasTextures = false;
    DistanceRenderStyle style;
    style.arrowAtEnd = style.showIcon = true;
    style.showValue = false;
    // One unit is one pixel here, so the arrowheads can be read off directly: the tip lies on the
    // endpoint, the base 15 pixels further in and 5 to each side.
    const auto flat = [](const NBVector3d& p) { return NBVector2f(NBVector2d(p.x, p.y)); };
    const AnnotationBoxes boxes = drawDistanceAnnotation({engine, renderer}, {{}, {100, 0, 0}}, 100, flat, style);
    EXPECT_EQ(renderer.shapes(Kind::Polygon).at(0).points, (std::vector<NBVector2f>{{0, 0}, {15, 5}, {15, -5}}));
    EXPECT_EQ(renderer.shapes(Kind::Polygon).at(1).points, (std::vector<NBVector2f>{{100, 0}, {85, -5}, {85, 5}}));
    EXPECT_THAT(renderer.texts(), ElementsAre(L" - m"));
    // The icon keeps its place of 26 by 26 pixels at the left end of the label even though the
    // renderer has no textures.
    EXPECT_EQ(boxes.icon, NBBox2D({-6, -26}, {20, 0}));
    EXPECT_EQ(boxes.label, NBBox2D({-6, -26}, {78, 0}));
}

TEST_F(MeasurementTest, ADistanceIsInViewWhileItsLineCrossesTheScreen)
{
    // In order: one end in view; both ends outside but the line crossing the view; a line passing
    // the corner, about 14 m from the centre; a line wholly to the right; and a line that starts
    // in view but ends at a height of 11 m, behind the camera at 10 m.
    const struct
    {
        NBVector3d from;
        NBVector3d to;
        bool inView;
    } cases[] = {
        {{0, 0, 0}, {20, 0, 0}, true},   {{-20, 0, 0}, {20, 1, 0}, true}, {{-20, 0, 0}, {0, 20, 0}, false},
        {{20, 0, 0}, {20, 0, 1}, false}, {{0, 0, 0}, {1, 0, 11}, false},
    };
    for (const auto& c : cases) {
        span(c.from, c.to);
        EXPECT_EQ(draw(distance), c.inView) << c.from << c.to;
        EXPECT_EQ(renderer.texts().size(), c.inView ? 1U : 0U);
    }

    // The limit box hides a distance as the edge of the screen does not: with its end at 3 m it is
    // gone, although its start is still in the box and the line is on the screen.
    engine.getActiveLimitBox()->setBox(NBOrientedBoundingBox(NBBox({}, 4)));
    span({}, {1, 0, 0});
    EXPECT_TRUE(draw(distance));
    span({}, {3, 0, 0});
    EXPECT_FALSE(draw(distance));
}

TEST_F(MeasurementTest, ASnappedDistanceIsHitAtItsEndsItsLabelAndBothLines)
{
    // The ends are at pixels (500, 500) and (700, 200). Snapped to Y, the dimension line runs up x
    // = 500 and the leg along y = 200, with the label halfway up the dimension line.
    distance.snapAxis = SnapAxis::Y;
    span({}, {2, 3, 0}, std::make_unique<SnapFrameGlobal>(&engine));
    EXPECT_EQ(hit(distance, 500, 500), std::nullopt) << "not drawn yet";
    ASSERT_TRUE(draw(distance));

    EXPECT_EQ(hit(distance, 509, 491), 0);
    EXPECT_EQ(hit(distance, 700, 200), 1);
    NBVector3d hovered;
    EXPECT_TRUE(distance.getHoveredPoint(hovered));
    EXPECT_EQ(hovered, NBVector3d(2, 3, 0));
    // Needs the hit on end 1 before it, since a hit on the label reports the index that was
    // hovered last.
    EXPECT_EQ(hit(distance, 530, 340), 1) << "the label leaves the hovered part alone";
    EXPECT_EQ(hit(distance, 509, 450), kNoPart);
    EXPECT_EQ(hit(distance, 600, 209), kNoPart);
    // This point is 15 pixels below the leg: too far for the measurement's own test, but found
    // with the tolerance of 20 passed to the resolver renderer below. The hit at y = 209 was 9
    // pixels away.
    EXPECT_EQ(hit(distance, 600, 215), std::nullopt);
    EXPECT_TRUE(distance.getResolverRenderer().hitTest(distance, {600, 215}, camera, 20));
    // Set by hand to show that a miss clears the hovered state, and with it the hovered point.
    distance.setHovered(true);
    EXPECT_EQ(hit(distance, 600, 350), std::nullopt) << "the straight line is not drawn";
    EXPECT_FALSE(distance.isHovered());
    EXPECT_FALSE(distance.getHoveredPoint(hovered));
    distance.setVisible(false);
    EXPECT_EQ(hit(distance, 500, 500), std::nullopt);
}

TEST_F(MeasurementTest, ASnappedDistanceShowsItsAxisWhileItIsPointedAt)
{
    // The last text of each case is the measured value, written even without hovering; the first
    // is that of the leg. From the origin to (2, 3, 0), the Y axis measures 3 m, while the plane
    // across Y measures 2 m, so the two texts change places.
    const struct
    {
        bool fixed;
        SnapMode mode;
        std::wstring icon;
        NBVector4f color;
        std::vector<std::wstring> texts;
    } cases[] = {
        {false,
         SnapMode::Axis,
         L"HoveredDistanceMeasurementOrthoY",
         annotationColor(ColorRole::YAxis),
         {L"2.00 m", L"3.00 m"}},
        {false,
         SnapMode::Plane,
         L"HoveredDistanceMeasurement",
         annotationColor(ColorRole::Line),
         {L"3.00 m", L"2.00 m"}},
        {true,
         SnapMode::Axis,
         L"HoveredDistanceMeasurementOrthoSurface",
         annotationColor(ColorRole::FixedFrame),
         {L"2.00 m", L"3.00 m"}},
    };
    distance.snapAxis = SnapAxis::Y;
    distance.setHighlighted(true);
    for (const auto& c : cases) {
        distance.snapMode = c.mode;
        // The frames are temporaries; the distance gets a clone of its own.
        span({}, {2, 3, 0}, c.fixed ? SnapFrameFixed({}).clone() : SnapFrameGlobal(&engine).clone());
        draw(distance);
        EXPECT_THAT(renderer.texts(), ElementsAre(c.texts.back()));

        draw(distance, 1);
        EXPECT_EQ(renderer.texts(), c.texts);
        EXPECT_THAT(renderer.texts(Kind::Icon), ElementsAre(c.icon));
        const auto lines = renderer.shapes(Kind::Line);
        ASSERT_EQ(lines.size(), 5U) << "the dashed leg, the dimension line and three axes";
        EXPECT_EQ(lines[0].stroke.pattern, 0xF0F0);
        EXPECT_EQ(lines[1].stroke.color, c.color);
        // The axes start at the first endpoint and are 75 pixels long. Y points up, so its pixel
        // row falls from 500 to 425.
        EXPECT_TRUE(lines[2].points[1].equals({575, 500}, 0.1F));
        EXPECT_TRUE(lines[3].points[1].equals({500, 425}, 0.1F));
    }
}

TEST_F(MeasurementTest, UnknownSnapSettingsKeepTheRendererAlsoWhenItsFrameIsGone)
{
    // Measured along the default axis, Z, which gives 4 of (2, 3, 4).
    span({}, {2, 3, 4}, std::make_unique<SnapFrameFixed>(NBRotationMatrix()));
    for (const auto& [mode, axis] : {std::pair(SnapMode{5}, SnapAxis::X), std::pair(SnapMode::Axis, SnapAxis{3})}) {
        // Destroys the frame that was set when the current resolver renderer was made. The update
        // below finds no renderer for the unknown setting, so the old one has to go on drawing
        // without that frame.
        distance.snapFrame = std::make_unique<SnapFrameGlobal>(&engine);
        distance.snapMode = mode;
        distance.snapAxis = axis;
        distance.updateResolverRenderer();
        EXPECT_TRUE(draw(distance, 1));
        EXPECT_EQ(distance.getMeasuredLength(), 4);
    }
}

TEST_F(MeasurementTest, MovingASnappedDistanceKeepsItsLength)
{
    span({}, {2, 3, 4}, std::make_unique<SnapFrameGlobal>(&engine));
    distance.transformBy(NBTransform::fromTranslation({10, 0, 0}));
    distance.updateBoundingBox();
    EXPECT_EQ(distance.getMeasuredLength(), 4);
    // The middle between the moved ends (10, 0, 0) and (12, 3, 4), not a point on the snapped
    // dimension line.
    EXPECT_THAT(distance.getPosition(), IsNear({11, 1.5, 2}));
}

TEST_F(MeasurementTest, WithoutAnEndpointNothingHappens)
{
    SinglePointMeasurement single(&engine);
    single.endpoint = point({});
    span({}, {1, 0, 0});
    // Both are drawn and hit first, so that boxes and hovered parts from before are there to be
    // wrongly reused once the endpoints are gone.
    ASSERT_TRUE(draw(single) && draw(distance));
    ASSERT_EQ(hit(single, 500, 500), 0);
    ASSERT_EQ(hit(distance, 600, 500), 1);
    single.endpoint.reset();
    distance.secondEndpoint.reset();

    CnbpMeasurements saved;
    for (alMeasurement* measurement : std::initializer_list<alMeasurement*>{&single, &distance}) {
        NBVector3d hovered;
        EXPECT_FALSE(measurement->getHoveredPoint(hovered));
        EXPECT_EQ(hit(*measurement, 500, 500), std::nullopt);
        measurement->transformBy(NBTransform::fromTranslation({1, 1, 1}));
        // Saving a clone checks that copying copes with the missing endpoint too.
        measurement->clone()->onSave(&saved);
        EXPECT_TRUE(measurement->getPosition().isFinite());
        EXPECT_FALSE(draw(*measurement));
        EXPECT_FALSE(measurement->isDrawn());
    }
    EXPECT_EQ(saved.getAlDistanceCount() + saved.getSinglePointMeasurementCount(), 0);
    // The distance still has its first endpoint, but the move above must not shift half a
    // measurement.
    EXPECT_EQ(distance.firstEndpoint->getPosition(), NBVector3d());
}

// The renderer itself fails the test for a position that is not finite.
TEST_F(MeasurementTest, DegenerateShapesDrawNoNaN)
{
    // The flag is set through the base class and must be seen by the distance itself.
    static_cast<NBSelectableItem&>(distance).setSelected(true);
    ASSERT_TRUE(distance.isSelected());
    span({1, 1, 1}, {1, 1, 1});
    EXPECT_TRUE(draw(distance));
    EXPECT_THAT(renderer.texts(), ElementsAre(L"0.00 m"));
    // All three axes of this frame are zero vectors, so it gives no direction to measure along.
    span({1, 1, 1}, {1, 1, 1}, std::make_unique<SnapFrameFixed>(NBRotationMatrix({}, {}, {})));
    EXPECT_TRUE(draw(distance));

    const auto fromTheSide = [](const NBVector3d& p) { return NBVector2f(NBVector2d(p.x, p.z) * 100); };
    // The length passed is the largest double below 2 while the height is 2, so their ratio is
    // just above 1, outside the domain of the arc sine. The angle must still read 90 degrees. The
    // record is not emptied before this, hence Contains.
    drawDistanceAnnotation({engine, renderer}, {{}, {0, 0, 2}}, std::nextafter(2.0, 0.0), fromTheSide, {});
    EXPECT_THAT(renderer.texts(), Contains(L"90.00\u00B0"));

    AngleMeasurement angle(&engine);
    AdvancedMeasurement advanced(&engine);
    // The other picks stay at the origin, so one leg of the angle has no length; the advanced
    // measurement has all its picks in one point.
    angle.pick1 = {1, 0, 0};
    advanced.showStyle = 1;
    for (alMeasurement* measurement : std::initializer_list<alMeasurement*>{&angle, &advanced}) {
        EXPECT_TRUE(draw(*measurement));
        EXPECT_THAT(renderer.texts(), ElementsAre(L"0.00\u00B0"));
    }
}

TEST_F(MeasurementTest, AnAngleDrawsItsArcInsideTheCornerAndIsHitOnItsLegs)
{
    AngleMeasurement angle(&engine);
    angle.pick1 = {4, 0, 0};
    angle.pick3 = {0, 2, 0};
    for (const int indexOfTop : {2, 0}) {
        ASSERT_TRUE(draw(angle));
        // The third line, after the two legs. Point 50 of 101 is the arc's middle at 45 degrees:
        // 100 * 0.7071 = 70.71 pixels right of and above the corner. The radius of 100 is half the
        // shorter leg.
        const std::vector<NBVector2f> arc = renderer.shapes(Kind::Line).at(2).points;
        ASSERT_EQ(arc.size(), 101U);
        EXPECT_TRUE(arc[50].equals({570.71F, 429.29F}, 0.01F));
        EXPECT_EQ(hit(angle, 500, 300), indexOfTop);
        EXPECT_EQ(hit(angle, 800, 509), kNoPart);
        // The middle of the straight line between the outer picks, which is not drawn.
        EXPECT_EQ(hit(angle, 700, 400), std::nullopt);
        // With the picks exchanged, the same pixel must give the other index. The second exchange
        // restores the first order.
        std::swap(angle.pick1, angle.pick3);
    }
    angle.pick1 = {6, 0, 0};
    EXPECT_FALSE(draw(angle)) << "all three picks must be in view";
}

TEST_F(MeasurementTest, TheFirstShowStyleOnlyWritesTheTitle)
{
    AdvancedMeasurement advanced(&engine);
    // 1.2345 m is 48.60 inches and 1234.5 mm, written as 1234; for feet the title stays empty.
    advanced.pick2 = {1.2345, 0, 0};
    for (const auto& [type, title] : {std::pair(NBUnitType::Metres, L"1.23"), std::pair(NBUnitType::Inches, L"48.60"),
                                      std::pair(NBUnitType::Millimetres, L"1234"), std::pair(NBUnitType::Feet, L"")}) {
        NBUnitService::setUnitType(type);
        EXPECT_TRUE(draw(advanced));
        EXPECT_EQ(advanced.getInfo().title, title);
        // Rendering succeeds for its title alone, but the measurement does not count as drawn.
        EXPECT_FALSE(advanced.isDrawn());
        EXPECT_THAT(renderer.shapes(Kind::Line), IsEmpty());
    }
}

TEST_F(MeasurementTest, ANoteIsHitAtItsAnchorAndAPickOnlyInItsBox)
{
    NBNote note(&engine);
    alSinglePick pick(&engine);
    note.getInfo().title = pick.getInfo().title = L"Valve";
    note.setHighlighted(true);
    ASSERT_TRUE(draw(note) && draw(pick));

    EXPECT_EQ(note.getLabelBox(), NBBox2D({497, 449}, {589, 475}));
    EXPECT_TRUE(note.hitTestScreenBox(500, 460));
    // Both points lie within the label box, yet this test accepts only the one near its left end.
    EXPECT_FALSE(note.hitTestScreenBox(550, 460));
    EXPECT_EQ(hit(note, 495, 505), 0);
    EXPECT_EQ(hit(note, 480, 505), std::nullopt);
    EXPECT_EQ(pick.getLabelBox(), NBBox2D({525, 470}, {617, 500}));
    // The pick's anchor is no target, unlike that of the note; its box is, without naming a part.
    EXPECT_EQ(hit(pick, 500, 500), std::nullopt);
    EXPECT_EQ(hit(pick, 530, 480), kNoPart);

    note.transformBy(NBTransform::fromTranslation({6, 0, 0}));
    EXPECT_FALSE(draw(note));
    EXPECT_EQ(hit(note, 550, 460), std::nullopt) << "its box is a stale one";
}

TEST_F(MeasurementTest, WhatAHostOverridesIsWhatIsDrawnAndSaved)
{
    // Keeps its info outside the base class. Code that read the base's own data instead of calling
    // getInfo() and isHighlighted() would draw no title and the plain icon, and save another id.
    struct HostNote : NBNote
    {
        using NBNote::NBNote;
        Annotation::AnnotationInfo& getInfo() override { return shared; }
        const Annotation::AnnotationInfo& getInfo() const override { return shared; }
        bool isHighlighted() const override { return true; }

        Annotation::AnnotationInfo shared;
    } note(&engine);
    note.shared.title = L"Valve";

    ASSERT_TRUE(draw(note));
    EXPECT_THAT(renderer.texts(), ElementsAre(L"Valve"));
    EXPECT_THAT(renderer.texts(Kind::Icon), ElementsAre(L"HoveredNote"));
    CnbpMeasurements saved;
    note.onSave(&saved);
    EXPECT_EQ(saved.getAlNoteAt(0)->getGUID()->getValue(), NBUUID::CreateLegacyWString(note.shared.id));
}

TEST_F(MeasurementTest, APanoramaProjectsDirections)
{
    camera.setOrtho(false);
    camera.lookAt({}, {1, 0, 0}, {0, 0, 1});
    distance.sphericalProjection = [](const NBVector3d& p) {
        // The panorama stands at x = 50, far from the camera at the origin, and only the direction
        // from there counts.
        return SphericalDirection{std::atan2(p.y, p.x - 50), std::atan2(p.z, std::hypot(p.x - 50, p.y))};
    };
    span({54, 0, 0}, {54, 1, 0.4});
    ASSERT_TRUE(draw(distance));
    // Seen from the panorama the end is at (4, 1, 0.4). With a focal length of 501 / 0.501 = 1000
    // pixels, that is 250 pixels left of the centre and 100 above it.
    EXPECT_TRUE(renderer.shapes(Kind::Line).at(0).points[1].equals({250, 400}, 0.01F));
    EXPECT_EQ(hit(distance, 250, 400), 1);
    // The second end is now at x = -1 from the panorama, behind the view.
    span({54, 0, 0}, {49, 1, 0});
    EXPECT_FALSE(draw(distance));

    NBNote note(&engine);
    note.setPosition({54, 1, 0.4});
    EXPECT_FALSE(note.hitTestLabel(250, 400, &camera));
    note.sphericalProjection = distance.sphericalProjection;
    ASSERT_TRUE(draw(note));
    EXPECT_EQ(hit(note, 250, 400), 0);
    EXPECT_EQ(hit(note, 481, 493), std::nullopt);
    // The global test ignores the projection and looks from the camera itself: 1000 / 54 is about
    // 19 pixels left of the centre and 400 / 54 about 7 above it.
    EXPECT_TRUE(note.hitTestLabelGlobal(481, 493, &camera));
    note.setPosition({54, 2.02, 0});
    EXPECT_EQ(hit(note, 0, 500), std::nullopt) << "the anchor is five pixels left of the view";
}

} // namespace

} // namespace Varnholt::Stratavox::Project
