/*
 * Keeps three public picks beside a private centroid derived from them. Writing a pick updates
 * neither the centroid nor the inherited angle, so updateBoundingBox has to follow.
 */
#pragma once

#include <nbexport/annotation/measurements/CornerMeasurement.h>

namespace Varnholt::Stratavox::Project {

struct AngleRecord;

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

    // The picks are in stored coordinates, and getCorner converts them. Their order matters: pick2
    // is the vertex, and the other two end the legs.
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
