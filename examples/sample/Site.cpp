/*
 * Builds the sample's project file as a tree of elements under one root and writes it as an
 * archive. `writeProject` first has the existing scans described, then adds the geo reference, the
 * regions, a view and the annotations. Regions and view are laid out in the hall's coordinates and
 * moved by `kHallOrigin` into survey coordinates as they are stored.
 */
#include <sample/Site.h>

#include <sample/Annotations.h>
#include <sample/Hall.h>
#include <sample/Survey.h>

#include <nbexport/engine/assembly/ProjectAssembly.h>
#include <nbexport/foundation/NBUUID.h>
#include <nbexport/foundation/files/Filesystem.h>
#include <nbexport/foundation/geometry/Math.h>
#include <nbexport/projectfile/elements/ElementValues.h>
#include <nbexport/projectfile/elements/RootElements.h>

namespace Varnholt::Stratavox::Sample {
namespace {

/// A box in the hall's coordinates. It starts a little above the floor, to leave that out.
struct Region
{
    const wchar_t* name;
    NBVector3d min;
    NBVector3d max;
    NBVector3d color;
};

// Each minimum must stay below its maximum on all three axes; otherwise the two planes of that
// axis leave no space between them.
constexpr std::array<Region, 3> kRegions{{
    {L"Tank", {24.5, 12.5, 0.05}, {28.5, 16.5, 3.8}, {0.8, 0.2, 0.2}},
    {L"Gallery", {0.05, 12.9, 0.05}, {7.3, 17.95, 2.6}, {0.3, 0.5, 0.4}},
    {L"Crates", {23.9, 0.9, 0.05}, {28.7, 4.6, 2.7}, {0.7, 0.5, 0.3}},
}};

// A default-constructed `NBUUID` is a new identifier, not the nil one, so the identifiers differ
// each time a project is written.
std::wstring newId()
{
    return NBUUID::CreateLegacyWString(NBUUID());
}

// For a normal n and a point p on the plane, d is -n.p, so n.x + d is zero on the plane and
// positive on the inner side. With the hall's origin left out, a minimum of 24.5 along x gives d =
// -24.5, and a maximum of 28.5 with normal -x gives d = 28.5.
void addPlane(CnbpPlaneList& planes, const NBVector3d& inwards, const NBVector3d& hallPoint)
{
    CnbpPlane* plane = planes.addPlane();
    // The plane is already in the list, so the count less one is its index from zero.
    plane->setIndex(static_cast<int>(planes.getPlaneCount()) - 1);
    setVector(plane, inwards);
    plane->setD(-inwards.dot(kHallOrigin + hallPoint));
}

void addRegion(CnbpRegionArray& layers, const Region& region)
{
    CnbpLayer* layer = layers.addLayer();
    layer->setId(newId());
    layer->setName(region.name);
    layer->setIndex(static_cast<int>(layers.getLayerCount()) - 1);
    layer->setVisible(1);
    CnbpColor* color = layer->addColor();
    color->setR(region.color.x);
    color->setG(region.color.y);
    color->setB(region.color.z);

    // The region's operation tree is a single node, a leaf that carries the planes itself.
    CnbpRootNode* leaf = layer->addOperationTree()->addRootNode();
    leaf->setLeafNode(1);
    CnbpPlaneList& planes = *leaf->addImpFilter()->addMultiPlaneSelection()->addPlaneList();
    // Each axis adds two planes that face each other, six in all, and the box is the space on the
    // inner side of every one.
    for (const NBVector3d& axis : {NBVector3d(1, 0, 0), NBVector3d(0, 1, 0), NBVector3d(0, 0, 1)}) {
        addPlane(planes, axis, region.min);
        addPlane(planes, -axis, region.max);
    }
}

void addView(CnbpViewStates& views)
{
    CnbpViewState* view = views.addViewState();
    view->setID(newId());
    view->setTitle(L"From the gallery");
    view->setFOV(Math::toRadians(60));
    CnbpCamera* camera = view->addCamera();
    setVector(camera->addEye(), kHallOrigin + NBVector3d(2, 15.5, 4.2));
    setVector(camera->addCenter(), kHallOrigin + kHallSize / 2);
    setVector(camera->addUp(), {0, 0, 1});
}

} // namespace

std::wstring projectPath(const std::wstring& folder)
{
    return Filesystem::combine(folder, L"site.nbp");
}

bool writeProject(const std::wstring& folder)
{
    CnbpVarnholt root;
    // The scan files must exist by now. On failure nothing has been written to the project's path
    // by the steps below.
    if (Import::describeScans(root, scanPaths(folder), projectPath(folder)) != NBCode::Success)
        return false;

    setVector(root.addGeoReference()->addOrigin(), kHallOrigin);
    CnbpRegionArray& layers = *root.addPointCloudSegmentList()->addRegionManager()->addRegionArray();
    for (const Region& region : kRegions)
        addRegion(layers, region);
    addView(*root.addViewStates());
    addAnnotations(*root.addMeasurements());
    return Import::writeProjectArchive(root, projectPath(folder));
}

} // namespace Varnholt::Stratavox::Sample
