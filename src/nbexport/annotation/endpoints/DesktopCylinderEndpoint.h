#pragma once

#include <nbexport/annotation/endpoints/NBEndpoint.h>
#include <nbexport/annotation/endpoints/NBQualityMetric.h>
#include <nbexport/foundation/NBUUID.h>

#include <initializer_list>
#include <vector>

namespace Varnholt::Stratavox::Annotation {

/// Something that came from a fitted primitive and knows how good the fit was.
class InlinerQualityProvider
{
public:
    virtual ~InlinerQualityProvider() = default;

    virtual const DataFit::NBInlinerQualityMetric& getQualityMetric() const = 0;
    virtual void setQualityMetric(const DataFit::NBInlinerQualityMetric& metric) = 0;
    virtual const NBUUID& getPrimitiveId() const = 0;
    virtual void setPrimitiveId(const NBUUID& id) = 0;
    virtual void clearInliers() = 0;
};

/// A cylinder endpoint as project files hold it: with the quality of the fit and the identity of the primitive.
class DesktopCylinderEndpoint : public NBCylinderEndpoint, public InlinerQualityProvider
{
public:
    using NBCylinderEndpoint::NBCylinderEndpoint;

    std::unique_ptr<NBEndpoint> clone() const override { return std::make_unique<DesktopCylinderEndpoint>(*this); }

    const DataFit::NBCylinderQualityMetric& getQualityMetric() const override { return m_qualityMetric; }
    /// The coverage becomes 0 unless `metric` is a cylinder's.
    void setQualityMetric(const DataFit::NBInlinerQualityMetric& metric) override;
    const NBUUID& getPrimitiveId() const override { return m_primitiveId; }
    void setPrimitiveId(const NBUUID& id) override { m_primitiveId = id; }
    void clearInliers() override { m_qualityMetric.inliers.clear(); }

private:
    DataFit::NBCylinderQualityMetric m_qualityMetric;
    NBUUID m_primitiveId = NBUUID::nil_uuid;
};

/// The primitives that the endpoints lie on, in their order. An endpoint may be null.
std::vector<NBUUID> primitiveIdsOf(std::initializer_list<const NBEndpoint*> endpoints);

} // namespace Varnholt::Stratavox::Annotation
