/*
 * Builds the cross-section through the first pick, at right angles to the edge that two surfaces
 * share, and finds their corner in it.
 */
#include <nbexport/annotation/endpoints/AdvancedMeasurementResolver.h>

#include <nbexport/foundation/geometry/Math.h>
#include <nbexport/foundation/geometry/NBPlane.h>
#include <nbexport/foundation/geometry/VectorMath.h>

namespace Varnholt::Stratavox::Project {

AdvancedResolution AdvancedMeasurementResolver::resolve(const AdvancedPick& first, const AdvancedPick& second) const
{
    const NBVector3d midpoint = (first.position + second.position) * 0.5;
    // Checked first, because the cross product of nearly parallel normals is too short to give the
    // edge a reliable direction.
    if (Math::areParallel(first.normal, second.normal, std::sin(Math::toRadians(1.0))))
        return {first.position, second.position, midpoint};

    const NBPlane crossSection(first.normal.cross(second.normal), first.position);
    const NBPlane secondSurface(second.normal, second.position);
    // At right angles to both the first normal and the edge, so it runs within the first surface
    // and the cross-section. With picks (0,0,0) and (2,3,1) and normals (0,0,1) and (-1,0,0) it is
    // +X, the corner is (2,0,0) and the second point becomes (2,0,1).
    const NBVector3d towardsCorner = first.normal.cross(crossSection.getNormal());
    return {first.position, crossSection.projectionInPlane(second.position),
            secondSurface.intersect(first.position, towardsCorner).value_or(midpoint)};
}

} // namespace Varnholt::Stratavox::Project
