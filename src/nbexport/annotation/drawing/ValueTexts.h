#pragma once

#include <string>

namespace Varnholt::Stratavox::Project {

/// A length in the unit and precision of `NBUnitService`.
std::wstring formatLengthText(double metres);
/// Degrees with two decimals and the degree sign; a dash in place of the number without `showValue`.
std::wstring formatAngleText(double radians, bool showValue);

} // namespace Varnholt::Stratavox::Project
