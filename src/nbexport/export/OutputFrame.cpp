/*
 * Splits a scan's placement between the points written to a file and the pose written beside them.
 * The factories choose the split, the constructor works out the matrices, and the two place
 * methods apply them to a loaded container. Containers must be loaded with what `neededPositions`
 * asks for.
 */
#include <nbexport/export/OutputFrame.h>

#include <nbexport/engine/scan/NBSpatialReference.h>
#include <nbexport/engine/scan/VoxelTreeRawPointConverter.h>
#include <nbexport/foundation/geometry/NormalUtils.h>

namespace Varnholt::Stratavox::Export {
namespace {

/// A matrix this close to a rotation is one, blurred by rounding: a point 100 km away moves by 0.1 micrometres.
constexpr double kRoundingNoise = 1e-12;

} // namespace

OutputFrame OutputFrame::forPts(const VoxelTreeRunTime& scan)
{
    return {scan, Kind::GeoGlobal, scan.getTransform()};
}

OutputFrame OutputFrame::forE57(const VoxelTreeRunTime& scan, bool merged)
{
    OutputFrame frame(scan, merged || scan.getGeoTransformation() ? Kind::Global : Kind::Scan, scan.getTransform());
    // Positions in this frame leave out the geo reference, so the pose has to carry it, for both
    // kinds.
    frame.m_pose.translate(scan.getGeoReference());
    return frame;
}

OutputFrame OutputFrame::forGrid(const VoxelTreeRunTime& scan, const NBTransform& registration)
{
    return {scan, Kind::Scan, registration};
}

OutputFrame::OutputFrame(const VoxelTreeRunTime& scan, Kind kind, const NBTransform& placement)
    : m_scan(&scan), m_kind(kind)
{
    if (kind == Kind::Scan) {
        const NBRotationMatrix rotation = placement.getRotation().orthonormalized();
        m_pose = {rotation, placement.getTranslation()};
        // What the pure rotation leaves over, such as a scale, goes to the points: a placement of
        // twice a rotation R gives the transpose of R times 2R, which doubles them, while the pose
        // only turns.
        if (!rotation.equals(placement.getRotation(), kRoundingNoise))
            m_fromScan = rotation.getTransposed() * placement.getRotation();
    } else {
        // Used for normals only, since positions of these kinds are loaded in global coordinates.
        // The pose keeps its default.
        m_fromScan = placement.getRotation();
    }
}

void OutputFrame::placePositions(const VoxelContainer& container, VisibleContainer& loaded) const
{
    std::vector<NBVector3d>& positions = loaded.visible.positions;
    positions.resize(loaded.size());
    if (m_kind == Kind::Scan) {
        for (std::size_t i = 0; i < positions.size(); ++i)
            positions[i] = m_fromScan * VoxelTreeRawPointConverter::rawPointToScanCoord(container, loaded.record(i));
    } else if (m_kind == Kind::GeoGlobal) {
        const NBVector3d geoReference = m_scan->getGeoReference();
        for (NBVector3d& position : positions)
            position += geoReference;
    }
}

void OutputFrame::placeNormals(const VisibleContainer& loaded, std::vector<NBVector3d>& normals) const
{
    normals.resize(loaded.size());
    for (std::size_t i = 0; i < normals.size(); ++i)
        normals[i] = NBVector3d(NormalUtils::normalForIndex(loaded.record(i).getNormal()));
    // An identity would change nothing here. The other kinds go on even with one, because a
    // reprojection may follow.
    if (m_kind == Kind::Scan && m_fromScan == NBRotationMatrix())
        return;

    for (NBVector3d& normal : normals)
        normal = (m_fromScan * normal).normalized();
    if (m_kind == Kind::Global && m_scan->getGeoTransformation())
        reprojectNormals(normals);
}

/// A reprojection maps positions only, so each normal goes through it as a step away from the global origin. Where
/// the coordinate systems do not reach that origin, the normals keep their direction.
void OutputFrame::reprojectNormals(std::vector<NBVector3d>& normals) const
{
    const NBSpatialReference& reprojection = *m_scan->getGeoTransformation();
    NBVector3d origin;
    // Works on a copy, so a failed transform leaves the normals untouched. If the origin maps to
    // (100, 200, 50) and the tip of (0, 0, 1) to (100, 200, 51), the difference is (0, 0, 1)
    // again.
    std::vector<NBVector3d> tips = normals;
    if (!reprojection.transform(origin, true) || !reprojection.transform(tips, true))
        return;
    for (std::size_t i = 0; i < normals.size(); ++i)
        normals[i] = (tips[i] - origin).normalized();
}

} // namespace Varnholt::Stratavox::Export
