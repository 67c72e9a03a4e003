#pragma once

#include <nbexport/annotation/measurements/AnchoredMeasurement.h>

namespace Varnholt::Stratavox::Project {

struct PickRecord;

/// A picked coordinate with its title. The title is drawn through the engine state's renderer, and only it can be hit.
class alSinglePick : public AnchoredMeasurement
{
public:
    explicit alSinglePick(const NBEngineState* engineState) : AnchoredMeasurement(engineState, L"Single Pick") {}

    void load(const PickRecord& record);
    void onSave(CnbpMeasurements* measurements) const override;
    std::unique_ptr<alMeasurement> clone() const override;
    bool isInView(const alCamera& camera) const override { return isInScene(camera, getAnchor()); }

private:
    AnnotationBoxes draw(const Canvas& canvas, const alCamera& camera, bool hover) override;
};

} // namespace Varnholt::Stratavox::Project
