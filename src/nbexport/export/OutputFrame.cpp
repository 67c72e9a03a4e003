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
    return {scan, Kind::GeoGlobal};
}

OutputFrame OutputFrame::forE57(const VoxelTreeRunTime& scan, bool merged)
{
    return {scan, merged || scan.getGeoTransformation() ? Kind::Global : Kind::Scan};
}

OutputFrame::OutputFrame(const VoxelTreeRunTime& scan, Kind kind) : m_scan(&scan), m_kind(kind)
{
    const NBTransform& toGlobal = scan.getTransform();
    if (kind == Kind::Scan) {
        const NBRotationMatrix rotation = toGlobal.getRotation().orthonormalized();
        m_pose = {rotation, toGlobal.getTranslation()};
        if (!rotation.equals(toGlobal.getRotation(), kRoundingNoise))
            m_fromScan = rotation.getTransposed() * toGlobal.getRotation();
    } else {
        m_fromScan = toGlobal.getRotation();
    }
    if (kind != Kind::GeoGlobal)
        m_pose.translate(scan.getGeoReference());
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
    std::vector<NBVector3d> tips = normals;
    if (!reprojection.transform(origin, true) || !reprojection.transform(tips, true))
        return;
    for (std::size_t i = 0; i < normals.size(); ++i)
        normals[i] = (tips[i] - origin).normalized();
}

} // namespace Varnholt::Stratavox::Export
