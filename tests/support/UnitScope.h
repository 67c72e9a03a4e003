/*
 * Sets unit type, precision and adaptation together and resets them at the end of a scope.
 */
#pragma once

#include <nbexport/foundation/units/NBUnitService.h>

namespace Varnholt::Stratavox::Testing {

/// Sets the process-wide unit, and puts back the defaults when it ends.
class UnitScope
{
public:
    explicit UnitScope(NBUnitType type = NBUnitType::Metres, int precision = NBUnitService::kNoPrecision,
                       bool adapted = false)
    {
        set(type, precision, adapted);
    }
    // Restores fixed defaults, not the former values, so an inner scope's end also resets the unit
    // for an outer one.
    ~UnitScope() { set(NBUnitType::Metres, NBUnitService::kNoPrecision, false); }
    // A copy would reset the unit when it ended, while the first was still alive.
    UnitScope(const UnitScope&) = delete;
    UnitScope& operator=(const UnitScope&) = delete;

private:
    static void set(NBUnitType type, int precision, bool adapted)
    {
        NBUnitService::setUnitType(type);
        NBUnitService::setUnitPrecision(precision);
        NBUnitService::setUnitAdapted(adapted);
    }
};

} // namespace Varnholt::Stratavox::Testing
