#pragma once

#include <nbexport/annotation/measurements/alMeasurement.h>

namespace Varnholt::Stratavox::Project {

struct AngleRecord;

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
    void measure(const Corner& corner);
    void copyFrom(const CornerMeasurement& other);

private:
    double m_angle = 0.0;
};

/// The angle at the second of three picked points.
class AngleMeasurement : public CornerMeasurement
{
public:
    explicit AngleMeasurement(const NBEngineState* engineState)
        : CornerMeasurement(engineState, L"Angle", L"AngleMeasurement")
    {}

    void load(const AngleRecord& record);
    void onSave(CnbpMeasurements* measurements) const override;
    std::unique_ptr<alMeasurement> clone() const override;

    /// The mean of the three picks.
    NBVector3d getPosition() const override { return m_centroid; }
    void updateBoundingBox() override;

    NBVector3d pick1;
    NBVector3d pick2;
    NBVector3d pick3;

private:
    AnnotationBoxes draw(const Canvas& canvas, const alCamera& camera, bool hover) override;
    std::vector<NBVector3d> getHandles() const override { return {pick1, pick2, pick3}; }
    Corner getCorner() const override;

    NBVector3d m_centroid;
};

} // namespace Varnholt::Stratavox::Project
