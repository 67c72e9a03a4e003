/*
 * Fills a project's measurement list with sample annotations placed in the hall. Each measurement
 * is a short-lived object that gets its picks or endpoints, is resolved where it has two
 * endpoints, and then writes itself into the list through onSave, so everything is set before that
 * call. The markup and the attached project are elements of the list and are filled in directly.
 * Positions are given in hall coordinates and moved to survey coordinates by adding kHallOrigin.
 */
#include <sample/Annotations.h>

#include <sample/Hall.h>

#include <nbexport/annotation/endpoints/DesktopCylinderEndpoint.h>
#include <nbexport/annotation/measurements/AdvancedMeasurement.h>
#include <nbexport/annotation/measurements/AngleMeasurement.h>
#include <nbexport/annotation/measurements/Labels.h>
#include <nbexport/annotation/measurements/SinglePointMeasurement.h>
#include <nbexport/annotation/measurements/alDistanceMeasurement.h>
#include <nbexport/annotation/measurements/alSinglePick.h>
#include <nbexport/projectfile/elements/ElementValues.h>
#include <nbexport/projectfile/elements/MarkupElements.h>

namespace Varnholt::Stratavox::Sample {
namespace {

using namespace Annotation;
using namespace Project;

std::unique_ptr<NBEndpoint> pointAt(const NBVector3d& hallPoint)
{
    return std::make_unique<NBCoordinateEndpoint>(kHallOrigin + hallPoint);
}

std::unique_ptr<NBEndpoint> pillarAt(const NBVector3d& hallPoint, CylinderSnapMode mode)
{
    constexpr double kRadius = 0.3;
    const NBVector3d center = kHallOrigin + hallPoint;
    // The same point lies on the cylinder's vertical axis and serves as the pick; the radius has
    // to match the pillars that the hall's rays hit.
    return std::make_unique<DesktopCylinderEndpoint>(NBCylinder({center, {0, 0, 1}}, kRadius), mode, center);
}

void addDistances(const NBEngineState& engine, CnbpMeasurements& measurements)
{
    alDistanceMeasurement gap(&engine);
    gap.getInfo().title = L"Clear width between the pillars";
    // The axes are 8 m apart and each pillar has a radius of 0.3 m, which leaves 7.4 m between the
    // surfaces.
    gap.firstEndpoint = pillarAt({22, 4, 5.6}, CylinderSnapMode::Outer);
    gap.secondEndpoint = pillarAt({22, 12, 5.6}, CylinderSnapMode::Outer);
    gap.resolveEndpoints();
    gap.onSave(&measurements);

    alDistanceMeasurement height(&engine);
    height.getInfo().title = L"Height of the crates";
    height.firstEndpoint = pointAt({24, 3, 0});
    height.secondEndpoint = pointAt({24.4, 1.3, 2.6});
    // The two corners are also 0.4 m and 1.7 m apart sideways, so the straight line between them
    // is about 3.13 m; only its vertical part is the height, 2.6 m. Frame and mode are therefore
    // set before the endpoints are resolved.
    height.snapFrame = std::make_unique<SnapFrameGlobal>(&engine);
    height.snapMode = SnapMode::Axis;
    height.updateResolverRenderer();
    height.resolveEndpoints();
    height.onSave(&measurements);
}

void addAngles(const NBEngineState& engine, CnbpMeasurements& measurements)
{
    AngleMeasurement aisle(&engine);
    // The first and third picks touch the pillars where they face each other: 12 - 0.3 = 11.7 and
    // 4 + 0.3 = 4.3.
    aisle.pick1 = kHallOrigin + NBVector3d(22, 11.7, 0);
    aisle.pick2 = kHallOrigin + NBVector3d(17, 8, 0);
    aisle.pick3 = kHallOrigin + NBVector3d(22, 4.3, 0);
    aisle.onSave(&measurements);

    AdvancedMeasurement wall(&engine);
    // One pick lies on the north wall and one on the floor, each with the normal that points into
    // the hall.
    wall.pick1 = kHallOrigin + NBVector3d(24, 18, 4.5);
    wall.normal1 = {0, -1, 0};
    wall.pick2 = kHallOrigin + NBVector3d(21.5, 13.8, 0);
    wall.normal2 = {0, 0, 1};
    wall.showStyle = 1;
    wall.onSave(&measurements);
}

void addLabels(const NBEngineState& engine, CnbpMeasurements& measurements)
{
    SinglePointMeasurement pillar(&engine);
    pillar.endpoint = pillarAt({22, 12, 0.5}, CylinderSnapMode::Center);
    pillar.onSave(&measurements);

    NBNote note(&engine);
    // The westernmost point of the tank: its centre is at x = 26.5 and its radius is 1.8.
    note.setPosition(kHallOrigin + NBVector3d(24.7, 14.5, 1.8));
    note.getInfo().title = L"Tank\nInspect in May";
    note.onSave(&measurements);

    alSinglePick pick(&engine);
    pick.setPosition(kHallOrigin + NBVector3d(30, 9, 2));
    pick.getInfo().title = L"Gate";
    pick.onSave(&measurements);
}

/// Markups and attached projects do not save themselves.
void addMarkup(CnbpNBMarkup& markup)
{
    markup.setVisible(1);
    markup.addFillColor()->setR(1);
    AnnotationInfo info;
    info.title = L"Oil stain";
    info.save(markup.addAnnotationInfo());

    CnbpVertexList* vertices = markup.addVertexList();
    CnbpNormalList* normals = markup.addNormalList();
    // Each corner adds one vertex and one normal, which keeps the two lists equally long and in
    // the same order.
    for (const NBVector3d& corner : {NBVector3d(24, 10, 0), NBVector3d(26, 10, 0), NBVector3d(25, 12, 0)}) {
        setVector(vertices->addVertex(), kHallOrigin + corner);
        setVector(normals->addNormal(), {0, 0, 1});
    }
    CnbpTriangle* triangle = markup.addTriangleMesh()->addTriangle();
    // Indices into the vertices in the order added above, which runs counter-clockwise seen from
    // above, in line with the upward normals.
    triangle->setV2(1);
    triangle->setV3(2);
}

void addAttachedProject(CnbpAttachedProject& attached)
{
    attached.setVisible(1);
    AnnotationInfo info;
    info.title = L"The hall next door";
    info.save(attached.addAnnotationInfo());
    attached.addFileReference()->setRelativePath(L"../hall-8/site.nbp");
}

} // namespace

void addAnnotations(CnbpMeasurements& measurements)
{
    // The measurements hold the address of this state, so it has to outlive the helpers' local
    // objects.
    const NBEngineState engine;
    addDistances(engine, measurements);
    addAngles(engine, measurements);
    addLabels(engine, measurements);
    addMarkup(*measurements.addNBMarkup());
    addAttachedProject(*measurements.addAttachedProject());
}

} // namespace Varnholt::Stratavox::Sample
