#pragma once

#include <nbexport/annotation/endpoints/AdvancedMeasurementResolver.h>
#include <nbexport/annotation/measurements/CornerMeasurement.h>

namespace Varnholt::Stratavox::Project {

struct AdvancedRecord;

/// The angle between two picked surfaces, and the distance between the picks.
class AdvancedMeasurement : public CornerMeasurement
{
public:
    /// The show style in which `render` draws nothing, and replaces the title by the distance instead.
    static constexpr std::int32_t kDistanceInTitle = 0;

    explicit AdvancedMeasurement(const NBEngineState* engineState)
        : CornerMeasurement(engineState, L"Advanced", L"AdvancedMeasurement")
    {}

    void load(const AdvancedRecord& record);
    void onSave(CnbpMeasurements* measurements) const override;
    std::unique_ptr<alMeasurement> clone() const override;

    /// In project coordinates.
    const AdvancedResolution& getResolution() const { return m_resolution; }
    /// In metres, straight from pick to pick.
    double getPickDistance() const { return m_pickDistance; }
    /// The corner.
    NBVector3d getPosition() const override { return m_resolution.cornerPoint; }
    /// Also scales the normals to unit length.
    void updateBoundingBox() override;

    /// It is the project's active camera that decides whether the measurement is in view.
    bool render(const alCamera& camera, alHardwareRenderer* renderer, int hover) override;

    NBVector3d pick1;
    NBVector3d pick2;
    NBVector3d normal1; ///< Of the surface at `pick1`.
    NBVector3d normal2;
    std::int32_t showStyle = kDistanceInTitle;

private:
    AnnotationBoxes draw(const Canvas& canvas, const alCamera& camera, bool hover) override;
    std::vector<NBVector3d> getHandles() const override { return {pick1, pick2}; }
    Corner getCorner() const override;
    const alCamera& getDecidingCamera(const alCamera& camera) const override;
    std::wstring getDistanceText() const;

    AdvancedResolution m_resolution;
    double m_pickDistance = 0.0;
};

} // namespace Varnholt::Stratavox::Project
