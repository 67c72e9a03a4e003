#pragma once

#include <nbexport/annotation/measurements/alMeasurement.h>

namespace Varnholt::Stratavox::Project {

/// A measurement that stands at its node's position and has no value.
class AnchoredMeasurement : public alMeasurement
{
public:
    Annotation::AnnotationType getType() const override { return Annotation::AnnotationType::Label; }
    void updateBoundingBox() override;

protected:
    using alMeasurement::alMeasurement;

    /// In project coordinates.
    NBVector3d getAnchor() const { return toProjectCoordinates(getTranslation()); }
};

} // namespace Varnholt::Stratavox::Project
