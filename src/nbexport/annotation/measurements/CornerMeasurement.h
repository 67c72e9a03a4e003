#pragma once

#include <nbexport/annotation/measurements/alMeasurement.h>

#include <array>

namespace Varnholt::Stratavox::Project {

/// What both kinds of angle share. They know no spherical projection, and are hit through the project's active camera.
class CornerMeasurement : public alMeasurement
{
public:
    Annotation::AnnotationType getType() const override { return Annotation::AnnotationType::Angle; }
    /// In radians, from 0 to pi.
    double getAngle() const { return m_angle; }
    std::wstring getValueText() const override;

    bool isInView(const alCamera& camera) const override;
    bool hitTest(float x, float y, const alCamera* camera) override;

protected:
    /// The end of one leg, the vertex and the end of the other, in project coordinates.
    using Corner = std::array<NBVector3d, 3>;

    CornerMeasurement(const NBEngineState* engineState, const std::wstring& name, const std::wstring& className);

    virtual Corner getCorner() const = 0;
    /// Sets the angle.
    void measure(const Corner& corner);
    void copyFrom(const CornerMeasurement& other);

private:
    double m_angle = 0.0;
};

} // namespace Varnholt::Stratavox::Project
