/*
 * Holds the process-wide unit, precision and adapting flag in three separate atomics, with no lock
 * across them, and reads scales from a constant table. Types to be set or scaled go through one
 * lookup that resolves `Current` and falls back to metres, so the stored unit is always one of the
 * table's rows.
 */
#include <nbexport/foundation/units/NBUnitService.h>

#include <algorithm>
#include <array>
#include <atomic>

namespace Varnholt::Stratavox {
namespace {

struct Unit
{
    NBUnitType type;
    double perMetre;
};

constexpr double kFeetPerMetre = 1.0 / 0.3048;
constexpr double kInchesPerMetre = 1.0 / 0.0254;

// Metres must stay the first row: `unitOf` answers that row for a type that is not listed.
constexpr std::array kUnits{
    Unit{NBUnitType::Metres, 1.0},
    Unit{NBUnitType::Feet, kFeetPerMetre},
    Unit{NBUnitType::Inches, kInchesPerMetre},
    Unit{NBUnitType::SurveyFeet, 3937.0 / 1200.0},
    Unit{NBUnitType::Millimetres, 1000.0},
    Unit{NBUnitType::FeetAndFractionalInches, kFeetPerMetre},
    Unit{NBUnitType::FeetAndDecimalInches, kFeetPerMetre},
    Unit{NBUnitType::FractionalInches, kInchesPerMetre},
    Unit{NBUnitType::DecimalInches, kInchesPerMetre},
};

std::atomic<NBUnitType> currentType{NBUnitType::Metres};
std::atomic<int> currentPrecision{NBUnitService::kNoPrecision};
std::atomic<bool> currentlyAdapted{false};

const Unit& unitOf(NBUnitType type)
{
    // The shared unit is read once, so the search compares the rows with one value even while
    // another thread sets it.
    if (type == NBUnitType::Current)
        type = currentType;
    const auto* const found =
        std::find_if(kUnits.begin(), kUnits.end(), [type](const Unit& unit) { return unit.type == type; });
    return found != kUnits.end() ? *found : kUnits.front();
}

} // namespace

void NBUnitService::setUnitType(NBUnitType type)
{
    currentType = unitOf(type).type;
}

NBUnitType NBUnitService::getUnitType()
{
    return currentType;
}

void NBUnitService::setUnitPrecision(int precision)
{
    currentPrecision = precision;
}

int NBUnitService::getUnitPrecision()
{
    return currentPrecision;
}

void NBUnitService::setUnitAdapted(bool adapted)
{
    currentlyAdapted = adapted;
}

bool NBUnitService::getUnitAdapted()
{
    return currentlyAdapted;
}

double NBUnitService::getUnitScale(NBUnitType type)
{
    return unitOf(type).perMetre;
}

NBUnitType NBUnitService::getInternationalUnitType(NBUnitType type)
{
    // `Current` comes back unresolved, even while the service is set to survey feet.
    return type == NBUnitType::SurveyFeet ? NBUnitType::Feet : type;
}

} // namespace Varnholt::Stratavox
