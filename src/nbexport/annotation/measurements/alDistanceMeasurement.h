#pragma once

#include <nbexport/annotation/measurements/ResolverRenderers.h>
#include <nbexport/annotation/measurements/alMeasurement.h>

namespace Varnholt::Stratavox::Project {

struct DistanceRecord;

/// The length between two endpoints: straight, or snapped to an axis or a plane of a frame.
///
/// After changing the frame or the snap settings call `updateResolverRenderer`; after that, or after changing an
/// endpoint, `resolveEndpoints` and `updateBoundingBox`. While an endpoint is missing, nothing is measured, drawn,
/// hit, moved or saved.
class alDistanceMeasurement : public alMeasurement
{
public:
    explicit alDistanceMeasurement(const NBEngineState* engineState);

    void load(const DistanceRecord& record);
    void onSave(CnbpMeasurements* measurements) const override;
    std::unique_ptr<alMeasurement> clone() const override;

    /// Makes the frame and the snap settings take effect. Settings that do not exist change nothing.
    void updateResolverRenderer();
    /// Valid until the next `updateResolverRenderer`.
    MeasurementResolverRenderer& getResolverRenderer() const { return *m_resolverRenderer; }
    /// Moves cylinder endpoints to where the distance is taken, and sets the reference point of a snapped one.
    void resolveEndpoints();
    /// Null unless a frame is in effect.
    EndpointSnapResolver* getSnapResolver() const;
    /// In metres, as the endpoints stand now.
    double measuredDistance() const;
    /// In project coordinates. Needs both endpoints.
    NBLineSegment3d getEnds() const;

    Annotation::AnnotationType getType() const override { return Annotation::AnnotationType::Distance; }
    /// In metres, as of the last `updateBoundingBox`.
    double getMeasuredLength() const { return m_measuredLength; }
    std::wstring getValueText() const override;
    std::vector<NBUUID> getFittedPrimitiveIds() const override;
    /// Midway between the ends.
    NBVector3d getPosition() const override { return m_midpoint; }
    void updateBoundingBox() override;
    /// Fitted cylinders and the frame stay where they are.
    void transformBy(const NBTransform& transform) override;

    bool isInView(const alCamera& camera) const override;
    bool render(const alCamera& camera, alHardwareRenderer* renderer, int hover) override;
    bool hitTest(float x, float y, const alCamera* camera) override;

    std::shared_ptr<Annotation::NBEndpoint> firstEndpoint;
    std::shared_ptr<Annotation::NBEndpoint> secondEndpoint;
    std::unique_ptr<SnapFrame> snapFrame;
    SnapMode snapMode = SnapMode::Automatic;
    SnapAxis snapAxis = SnapAxis::Z;

private:
    AnnotationBoxes draw(const Canvas& canvas, const alCamera& camera, bool hover) override;
    std::vector<NBVector3d> getHandles() const override;
    bool hasEndpoints() const { return firstEndpoint && secondEndpoint; }
    bool canEndBeSeen(const alCamera& camera, const NBVector3d& end) const;
    template <typename Source>
    void cloneEndsAndFrame(const Source& source);

    NBVector3d m_midpoint;
    double m_measuredLength = 0.0;
    std::unique_ptr<MeasurementResolverRenderer> m_resolverRenderer;
};

} // namespace Varnholt::Stratavox::Project
