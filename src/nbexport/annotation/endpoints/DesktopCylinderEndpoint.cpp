/*
 * Stores the quality of a fit in a cylinder endpoint and gathers primitive ids from a mixed list
 * of endpoints.
 */
#include <nbexport/annotation/endpoints/DesktopCylinderEndpoint.h>

namespace Varnholt::Stratavox::Annotation {

void DesktopCylinderEndpoint::setQualityMetric(const DataFit::NBInlinerQualityMetric& metric)
{
    const auto* ofCylinder = dynamic_cast<const DataFit::NBCylinderQualityMetric*>(&metric);
    // The cast selects the base class's assignment, which copies the deviations, covariance and
    // inliers but not the coverage.
    static_cast<DataFit::NBInlinerQualityMetric&>(m_qualityMetric) = metric;
    m_qualityMetric.coverage = ofCylinder != nullptr ? ofCylinder->coverage : 0.0;
}

std::vector<NBUUID> primitiveIdsOf(std::initializer_list<const NBEndpoint*> endpoints)
{
    std::vector<NBUUID> ids;
    for (const NBEndpoint* endpoint : endpoints) {
        // A null endpoint fails this cast as well, so it is skipped like one of another kind.
        if (const auto* fitted = dynamic_cast<const DesktopCylinderEndpoint*>(endpoint))
            ids.push_back(fitted->getPrimitiveId());
    }
    return ids;
}

} // namespace Varnholt::Stratavox::Annotation
