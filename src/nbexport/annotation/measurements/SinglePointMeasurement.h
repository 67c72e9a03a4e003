#pragma once

#include <nbexport/annotation/endpoints/NBEndpoint.h>
#include <nbexport/annotation/measurements/alMeasurement.h>

namespace Varnholt::Stratavox::Project {

struct SinglePointRecord;

/// One endpoint with a label. On a cylinder its value is the diameter; elsewhere it has none.
class SinglePointMeasurement : public alMeasurement
{
public:
    explicit SinglePointMeasurement(const NBEngineState* engineState);

    void load(const SinglePointRecord& record);
    void onSave(CnbpMeasurements* measurements) const override;
    std::unique_ptr<alMeasurement> clone() const override;

    Annotation::AnnotationType getType() const override { return Annotation::AnnotationType::SinglePoint; }
    std::wstring getValueText() const override;
    std::vector<NBUUID> getFittedPrimitiveIds() const override;
    /// The endpoint's, or the node's without one.
    NBVector3d getPosition() const override { return endpoint ? endpoint->getPosition() : getTranslation(); }
    void updateBoundingBox() override;

    bool isInView(const alCamera& camera) const override;
    bool render(const alCamera& camera, alHardwareRenderer* renderer, int hover) override;
    /// Also sets or clears the node's hovered state.
    bool hitTest(float x, float y, const alCamera* camera) override;

    std::shared_ptr<Annotation::NBEndpoint> endpoint;

private:
    AnnotationBoxes draw(const Canvas& canvas, const alCamera& camera, bool hover) override;
    std::vector<NBVector3d> getHandles() const override;
    std::optional<double> getRadius() const;
};

} // namespace Varnholt::Stratavox::Project
