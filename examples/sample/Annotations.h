#pragma once

namespace Varnholt::Stratavox {
class CnbpMeasurements;
} // namespace Varnholt::Stratavox

namespace Varnholt::Stratavox::Sample {

/// Adds annotations of every kind, as a surveyor might have left them in the east half of the hall.
void addAnnotations(CnbpMeasurements& measurements);

} // namespace Varnholt::Stratavox::Sample
