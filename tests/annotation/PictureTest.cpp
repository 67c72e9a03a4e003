/*
 * Builds a project file with the sample's annotations, opens it and renders its measurements over
 * a view of the hall. Each test draws once, unselected or selected, and then checks the recorded
 * texts and icons. The annotations thus pass through writing and reading before they are drawn.
 * The same recording can be saved as an SVG picture, and only then is the hall itself painted
 * behind them.
 */
#include <sample/Annotations.h>
#include <sample/Hall.h>
#include <support/RecordingRenderer.h>
#include <support/TempFolder.h>
#include <support/TestProject.h>
#include <support/UnitScope.h>

#include <nbexport/annotation/measurements/alDistanceMeasurement.h>
#include <nbexport/engine/assembly/ProjectAssembly.h>
#include <nbexport/project/NBProjectData.h>
#include <nbexport/projectfile/elements/ElementValues.h>
#include <nbexport/projectfile/elements/RootElements.h>

#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

namespace Varnholt::Stratavox::Project {
namespace {

using testing::IsSupersetOf;
using testing::UnorderedElementsAre;

constexpr int kWidth = 1000;
constexpr int kHeight = 560;
// In the hall's own coordinates, without kHallOrigin, for both the camera and the rays cast into
// the hall.
constexpr NBVector3d kEye{11.5, 7.2, 3.6};

/// Draws the annotations of the sample's project over its hall. With NBEXPORT_PICTURES set to a folder, the pictures
/// are written there.
class PictureTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The geo reference gets the hall's origin because the annotations are stored with that
        // origin added, while the camera works in hall coordinates.
        CnbpVarnholt root;
        root.addVoxelTreeNodes();
        setVector(root.addGeoReference()->addOrigin(), Sample::kHallOrigin);
        root.addAutoUnitAdapt()->setValue(0);
        Sample::addAnnotations(*root.addMeasurements());
        ASSERT_TRUE(Import::writeProjectArchive(root, folder / L"site.nbp"));
        ASSERT_EQ(Testing::openProject(project, folder / L"site.nbp"), NBCode::Success);

        camera.setCameraSize(kWidth, kHeight);
        camera.setCameraFieldOfView(56);
        camera.lookAt(kEye, {30, 9, 1.2}, {0, 0, 1});
        project.setHardwareRenderer(&renderer);
        project.getLineDrawers().setAntiAliasing(true);
    }

    /// One dot for each few pixels, in the dimmed colour of what the camera sees there.
    void drawHall()
    {
        constexpr int kPitch = 6;
        constexpr int kShades = 16;
        // The transpose of a rotation is its inverse, so this turns directions of the camera into
        // directions of the hall.
        const NBRotationMatrix toHall = camera.getCameraTransform().getRotation().getTransposed();
        // The projection's vertical scale is 1 / tan(28 degrees), about 1.88, for the field of
        // view of 56; times half the height of 560 this gives about 527 pixels.
        const double focalLength = camera.getProjectionMatrix().getRow(1).y * kHeight / 2;
        std::map<std::array<int, 3>, std::vector<NBVector3f>> dots;
        for (int y = kPitch / 2; y < kHeight; y += kPitch) {
            for (int x = kPitch / 2; x < kWidth; x += kPitch) {
                // The camera looks along its negative z axis, and pixel rows grow downwards while
                // y grows upwards. The first pixel, (3, 3), gives about (-497, 277, -527).
                const NBVector3d ray = toHall * NBVector3d(x - kWidth / 2.0, kHeight / 2.0 - y, -focalLength);
                const auto color = Sample::castRay(kEye, ray.normalized()).color;
                // Dots of similar colour are gathered so that each shade takes one call. A
                // component of 200 falls into shade 200 / 16 = 12 and is drawn as 12 / 16 = 0.75.
                dots[{color.x / kShades, color.y / kShades, color.z / kShades}].emplace_back(x, y, 0);
            }
        }
        const ScreenPass pass(renderer);
        for (const auto& [shade, points] : dots) {
            const NBVector3f color = NBVector3f(shade[0], shade[1], shade[2]) / kShades;
            // Dots of 5 pixels at a pitch of 6 leave a gap of one pixel between them.
            renderer.drawPointList(points, {color.x, color.y, color.z, 0.6F}, kPitch - 1);
        }
    }

    // Does not empty the renderer, so a second call in one test would add to the first one's
    // texts. The hall goes first to lie behind the annotations, and every measurement has to be in
    // view.
    void draw(const char* name, bool selected)
    {
        const char* pictures = std::getenv("NBEXPORT_PICTURES");
        if (pictures != nullptr)
            drawHall();
        for (const auto& measurement : project.getMeasurements()) {
            measurement->setSelected(selected);
            EXPECT_TRUE(measurement->render(camera, &renderer, 0));
        }
        // The folder has to exist already, as a file stream creates none.
        if (pictures != nullptr)
            std::ofstream(std::filesystem::path(pictures) / name) << renderer.toSvg(kWidth, kHeight);
    }

    Testing::UnitScope unit;
    Testing::TempFolder folder;
    Testing::RecordingRenderer renderer;
    NBProjectData project;
    // Refers into the project and must stay declared after it.
    alKovaCamera& camera = dynamic_cast<alKovaCamera&>(*project.getActiveCamera());
};

TEST_F(PictureTest, TheSampleShowsEveryKind)
{
    draw("measurements.svg", false);
    EXPECT_THAT(renderer.texts(), UnorderedElementsAre(L"73.00\u00B0", L"Tank", L"Inspect in May", L"7.40 m", L"2.60 m",
                                                       L"\u00D8 0.60 m", L"Gate", L"90.00\u00B0"));
    EXPECT_EQ(project.getMarkups().size(), 1U);
    EXPECT_EQ(project.getAttachedProjects().size(), 1U);
}

TEST_F(PictureTest, SelectedMeasurementsShowTheirIconsAndDetails)
{
    auto diagonal = std::make_unique<alDistanceMeasurement>(&project);
    // The ends differ by (4, 4, 2), so the length is the root of 36, the 6.00 m expected below,
    // with 4.00 m along X and 2.00 m along Z as details.
    diagonal->firstEndpoint =
        std::make_shared<Annotation::NBCoordinateEndpoint>(Sample::kHallOrigin + NBVector3d(17.6, 3.2, 0));
    diagonal->secondEndpoint =
        std::make_shared<Annotation::NBCoordinateEndpoint>(Sample::kHallOrigin + NBVector3d(21.6, 7.2, 2));
    project.addNode(std::move(diagonal));

    draw("measurements-selected.svg", true);
    EXPECT_THAT(renderer.texts(Testing::RecordingRenderer::Kind::Icon),
                UnorderedElementsAre(L"PointAngleMeasurement", L"Note", L"DistanceMeasurement",
                                     L"DistanceMeasurementOrthoZ", L"DistanceMeasurement", L"FaceAngleMeasurement",
                                     L"DistanceMeasurement"));
    // A superset is enough here, since selected measurements write further details beside these.
    EXPECT_THAT(renderer.texts(), IsSupersetOf({L"6.00 m", L"1.75 m", L"X:   4.00 m", L"Z:   2.00 m"}));
}

} // namespace

} // namespace Varnholt::Stratavox::Project
