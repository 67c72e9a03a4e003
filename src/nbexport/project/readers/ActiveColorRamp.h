#pragma once

#include <nbexport/engine/scene/ColorRampNode.h>
#include <nbexport/foundation/NBCode.h>

namespace Varnholt::Stratavox {
class CnbpActiveColorRamp;
}

namespace Varnholt::Stratavox::Project {

/// Fills a fresh record. A setting that the element lacks keeps the record's value; a colour or label that it counts
/// but lacks is left out. `Failure`, with the record untouched, without an element.
NBCode readActiveColorRamp(const CnbpActiveColorRamp* element, ColorRampNode& ramp);

} // namespace Varnholt::Stratavox::Project
