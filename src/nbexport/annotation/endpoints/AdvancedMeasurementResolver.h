#pragma once

#include <nbexport/foundation/geometry/NBVector.h>

namespace Varnholt::Stratavox::Project {

/// A point picked on a flat surface, with the surface's unit normal.
struct AdvancedPick
{
    NBVector3d position;
    NBVector3d normal;
};

/// Two surfaces in the cross-section through the first pick.
struct AdvancedResolution
{
    NBVector3d firstPoint;  ///< The first pick.
    NBVector3d secondPoint; ///< The second pick, moved along the surfaces' common edge into the cross-section.
    NBVector3d cornerPoint; ///< Where the surfaces meet.

    NBVector3d firstLeg() const { return firstPoint - cornerPoint; }
    NBVector3d secondLeg() const { return secondPoint - cornerPoint; }
};

/// Finds the corner between two picked surfaces.
class AdvancedMeasurementResolver
{
public:
    virtual ~AdvancedMeasurementResolver() = default;

    /// Surfaces within a degree of parallel have no corner: the picks stay, and their midpoint stands in for it.
    virtual AdvancedResolution resolve(const AdvancedPick& first, const AdvancedPick& second) const;
};

} // namespace Varnholt::Stratavox::Project
