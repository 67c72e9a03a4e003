#pragma once

#include <nbexport/foundation/geometry/NBCovariance3D.h>
#include <nbexport/foundation/geometry/NBVector.h>

#include <vector>

namespace Varnholt::Stratavox::DataFit {

/// How well a shape fits the points it was fitted to.
struct NBQualityMetric
{
    virtual ~NBQualityMetric() = default;

    double meanDistanceDeviation = 0.0;
    double standardDistanceDeviation = 0.0;
    double meanAngleDeviation = 0.0;
    double standardAngleDeviation = 0.0;
    NBCovariance3D covariance;
};

/// Adds the points that counted as lying on the shape.
struct NBInlinerQualityMetric : NBQualityMetric
{
    std::vector<NBVector3d> inliers; ///< The host's; not stored in project files.
};

/// The fit of a cylinder, as a project file holds it for an endpoint.
struct NBCylinderQualityMetric : NBInlinerQualityMetric
{
    double coverage = 0.0;
};

} // namespace Varnholt::Stratavox::DataFit
