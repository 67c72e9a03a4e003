#include <nbexport/engine/scene/alLimitBox.h>

#include <nbexport/engine/scan/PointCloudProject.h>
#include <nbexport/engine/scan/VoxelContainer.h>
#include <nbexport/engine/selection/SelectionShapes.h>

#include <algorithm>

namespace Varnholt::Stratavox {
namespace {

/// In metres, far below what a scan resolves: rounding must not push a point on a face out of the box.
constexpr double kFaceTolerance = 1e-7;

using Faces = std::array<FaceNode, LimitBoxNode::kFaceCount>;

/// From the middle of the box to the middle of each face: its half axes, each in both directions.
std::vector<NBVector3d> spokesOf(const Faces& faces, const NBVector3d& origin)
{
    std::vector<NBVector3d> spokes;
    NBVector3d sum;
    for (const FaceNode& face : faces) {
        NBVector3d& spoke = spokes.emplace_back();
        for (const NBVector3d& point : face.points)
            spoke += (point - origin) / FaceNode::kPointCount;
        sum += spoke;
    }
    for (NBVector3d& spoke : spokes)
        spoke -= sum / LimitBoxNode::kFaceCount;
    return spokes;
}

/// The direction in which the spokes reach farthest at right angles to `taken`, a unit vector or zero.
NBVector3d longestAcross(std::vector<NBVector3d> spokes, const NBVector3d& taken)
{
    // A box that has shrunk to a line or a point still needs axes.
    spokes.insert(spokes.end(), {{kFaceTolerance, 0, 0}, {0, kFaceTolerance, 0}});
    for (NBVector3d& spoke : spokes)
        spoke -= taken * taken.dot(spoke);
    const auto isShorter = [](const NBVector3d& a, const NBVector3d& b) { return a.length() < b.length(); };
    return std::max_element(spokes.begin(), spokes.end(), isShorter)->normalized();
}

NBOrientedBoundingBox boxOf(const Faces& faces)
{
    const NBVector3d origin = faces.front().points.front();
    const std::vector<NBVector3d> spokes = spokesOf(faces, origin);
    const NBVector3d first = longestAcross(spokes, {});
    const NBVector3d second = longestAcross(spokes, first);
    const NBRotationMatrix toBox(first, second, first.cross(second));

    NBBox box;
    for (const FaceNode& face : faces) {
        for (const NBVector3d& point : face.points)
            box.updateBounds(toBox * (point - origin));
    }
    return NBOrientedBoundingBox(box, {toBox.getTransposed(), origin});
}

SelectionVolume volumeOf(const NBOrientedBoundingBox& box)
{
    if (box.isEmpty())
        return SelectionVolume::nothing();
    const NBBox local = box.getLocalBox().getExpanded(kFaceTolerance);
    std::vector<NBPlane> planes;
    for (const NBVector3d& axis : {NBVector3d(1, 0, 0), NBVector3d(0, 1, 0), NBVector3d(0, 0, 1)}) {
        planes.push_back(NBPlane(axis, local.getMin()).getTransformed(box.getPlacement()));
        planes.push_back(NBPlane(-axis, local.getMax()).getTransformed(box.getPlacement()));
    }
    return SelectionShapes::insidePlanes(std::move(planes));
}

} // namespace

alLimitBox::alLimitBox() : alLimitBox(NBBox({-5, -5, 0}, {5, 5, 5})) {}

alLimitBox::alLimitBox(const NBBox& initialBox) : m_initialBox(initialBox)
{
    setNodeClassName(L"alLimitBox");
    reset();
}

void alLimitBox::reset()
{
    m_box = NBOrientedBoundingBox(m_initialBox);
    m_firstTime = true;
    updateBoundingBox();
}

void alLimitBox::onLoad(const LimitBoxNode& node)
{
    setNodeName(node.name);
    setVisible(node.visible);
    m_box = boxOf(node.faces);
    m_firstTime = node.firstTime;
    updateBoundingBox();
}

void alLimitBox::setBox(const NBOrientedBoundingBox& box)
{
    m_box = box;
    m_firstTime = false;
    updateBoundingBox();
}

NBOrientedBoundingBox alLimitBox::getOrientedBounds() const
{
    if (m_firstTime && m_project != nullptr) {
        if (const NBBox bounds = m_project->getFullBoundingBox(); !bounds.isEmpty())
            return NBOrientedBoundingBox(bounds);
    }
    return m_box.getTransformed(getTransform());
}

bool alLimitBox::pointInBox(const NBVector3d& point, bool isWorldPosition) const
{
    return m_volume.contains(isWorldPosition ? getTransform() * point : point, {});
}

bool alLimitBox::mayOverlap(const VoxelContainer& container) const
{
    // At a corner of a turned box, the tolerances of three faces add up to less than two.
    return m_firstTime || container.getGlobalBounds().intersect(getBoundingBox().getExpanded(2 * kFaceTolerance));
}

void alLimitBox::updateBoundingBox()
{
    const NBOrientedBoundingBox bounds = getOrientedBounds();
    setBoundingBox(bounds.getBounds());
    m_volume = m_firstTime ? SelectionVolume::everything() : volumeOf(bounds);
}

void alLimitBox::follow(const PointCloudProject& project)
{
    m_project = &project;
    updateBoundingBox();
}

} // namespace Varnholt::Stratavox
