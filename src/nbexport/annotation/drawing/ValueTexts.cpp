/*
 * Turns lengths and angles into label text. Lengths follow the unit type and precision that
 * NBUnitService holds at the time of the call, so the same length can read differently after a
 * change of units. Angles ignore those settings.
 */
#include <nbexport/annotation/drawing/ValueTexts.h>

#include <nbexport/foundation/geometry/Math.h>
#include <nbexport/foundation/text/Utf8.h>
#include <nbexport/foundation/units/NBUnitService.h>

#include <fmt/format.h>

namespace Varnholt::Stratavox::Project {

std::wstring formatLengthText(double metres)
{
    const int precision = NBUnitService::getUnitPrecision();
    switch (const NBUnitType unit = NBUnitService::getUnitType()) {
    case NBUnitType::FeetAndFractionalInches:
    case NBUnitType::FeetAndDecimalInches:
        return NBUnitService::getDisplayStringInFeetAndInch(metres, precision,
                                                            unit == NBUnitType::FeetAndFractionalInches);
    case NBUnitType::FractionalInches:
    case NBUnitType::DecimalInches:
        return NBUnitService::getDisplayStringInFractionalInch(metres, precision, unit == NBUnitType::FractionalInches);
    default:
        // Here the value is scaled before the call, while the inch branches above pass plain
        // metres.
        return NBUnitService::getAdaptedDisplayStringWithUnit(metres * NBUnitService::getUnitScale(), precision);
    }
}

std::wstring formatAngleText(double radians, bool showValue)
{
    // An angle of pi / 2 gives 90.00 and the sign.
    return utf8ToWide(showValue ? fmt::format("{:.2f}", Math::toDegrees(radians)) : " - ") + L'\u00B0';
}

} // namespace Varnholt::Stratavox::Project
