#pragma once

#include <nbexport/foundation/NBUUID.h>
#include <nbexport/foundation/geometry/NBTransform.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Varnholt::Stratavox {
class CnbpAnnotationInfo;
} // namespace Varnholt::Stratavox

namespace Varnholt::Stratavox::Annotation {

/// What describes any annotation, whatever its kind. A new record has a new identifier.
struct AnnotationInfo
{
    NBUUID id;
    std::wstring title;
    std::wstring description;
    std::wstring auxiliaryText; ///< The host's; not stored in project files.
    /// The point the annotation was made from.
    double sourceX = 0.0;
    double sourceY = 0.0;
    double sourceZ = 0.0;
    std::vector<NBUUID> attachments;
    std::vector<NBUUID> tags;
    std::int32_t auxiliaryValue = 1;       ///< The host's; not stored in project files.
    NBUUID localScanId = NBUUID::nil_uuid; ///< The scan the annotation belongs to, if any.
    NBTransform localScanTransform;

    /// The element's attachments and tags are appended to those here. Null changes nothing.
    void load(const CnbpAnnotationInfo* element);
    /// Fills a fresh element, unless it is null.
    void save(CnbpAnnotationInfo* element) const;
};

} // namespace Varnholt::Stratavox::Annotation
