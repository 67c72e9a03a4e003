// The texts of NBUnitService.

#include <nbexport/foundation/text/Utf8.h>
#include <nbexport/foundation/units/NBUnitService.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace Varnholt::Stratavox {
namespace {

constexpr int kDefaultDecimals = 2;
constexpr int kMostDecimals = 15;
// The finest fraction is 1/256 inch, as 1 << 8 is 256.
constexpr int kMostHalvings = 8;
constexpr double kInchesPerFoot = 12.0;

/// The inches of a length in whole steps. Rounding comes first, so that 11.999" carries into the feet.
struct Inches
{
    double steps;
    double stepsPerInch;
    int decimals;
    bool fractional;
};

// The sign is dropped here and put back by `signOf`. In fractional mode the precision counts
// halvings: 3 gives 8 steps per inch, so 2.375 inches become 19 steps. In decimal mode 2 gives 100
// steps per inch.
Inches roundedInches(double metres, int precision, bool fractional)
{
    const int decimals = NBUnitService::getDecimals(precision);
    const double stepsPerInch = fractional ? 1 << std::min(decimals, kMostHalvings) : std::pow(10.0, decimals);
    const double inches = std::abs(metres) * NBUnitService::getUnitScale(NBUnitType::Inches);
    return {std::round(inches * stepsPerInch), stepsPerInch, decimals, fractional};
}

std::string textOf(const Inches& inches)
{
    const double value = inches.steps / inches.stepsPerInch;
    // Infinity and NaN must not reach the integer casts below, where converting them is undefined.
    if (!inches.fractional || !std::isfinite(value))
        return fmt::format("{:.{}f}\"", value, inches.decimals);

    // The remainder stays below 256 and fits an int. For 19 steps of 8 it is 3, which gives 2
    // 3/8"; 20 steps leave 4/8, reduced to 2 1/2".
    const auto numerator = static_cast<int>(std::fmod(inches.steps, inches.stepsPerInch));
    if (numerator == 0)
        return fmt::format("{:.0f}\"", value);
    const auto denominator = static_cast<int>(inches.stepsPerInch);
    const int common = std::gcd(numerator, denominator);
    // Below one inch the whole part is left out: 3/8" and not 0 3/8".
    const std::string whole = value < 1 ? "" : fmt::format("{:.0f} ", std::floor(value));
    return fmt::format("{}{}/{}\"", whole, numerator / common, denominator / common);
}

// A negative length that rounds to zero steps gets no minus sign.
const char* signOf(double metres, const Inches& inches)
{
    return metres < 0 && inches.steps > 0 ? "-" : "";
}

std::wstring withSymbol(double value, int precision, const std::wstring& symbol)
{
    return utf8ToWide(fmt::format("{:.{}f} ", value, NBUnitService::getDecimals(precision))) + symbol;
}

} // namespace

std::wstring NBUnitService::getUnitDescription()
{
    switch (getUnitType()) {
    case NBUnitType::Feet:
    case NBUnitType::FeetAndFractionalInches:
    case NBUnitType::FeetAndDecimalInches:
        return L"ft";
    case NBUnitType::SurveyFeet:
        return L"US ft";
    case NBUnitType::Inches:
    case NBUnitType::FractionalInches:
    case NBUnitType::DecimalInches:
        return L"in";
    case NBUnitType::Millimetres:
        return L"mm";
    default:
        return L"m";
    }
}

// A negative precision asks for the default of 2 decimals; 20 is cut to 15.
int NBUnitService::getDecimals(int precision)
{
    return precision < 0 ? kDefaultDecimals : std::min(precision, kMostDecimals);
}

// Expects `length` in the current unit, not in metres. Only the metric units adapt: 0.25 m reads
// as 250.00 mm and 2500 m as 2.50 km with two decimals. Zero has no magnitude to choose by and
// keeps the current unit.
std::wstring NBUnitService::getAdaptedDisplayStringWithUnit(double length, int precision)
{
    const NBUnitType type = getUnitType();
    const bool metric = type == NBUnitType::Metres || type == NBUnitType::Millimetres;
    if (!metric || !getUnitAdapted() || length == 0)
        return withSymbol(length, precision, getUnitDescription());

    constexpr double kThousand = 1000.0;
    // The scale is units per metre, so dividing leads back to metres.
    const double metres = length / getUnitScale(type);
    if (std::abs(metres) < 1)
        return withSymbol(metres * kThousand, precision, L"mm");
    if (std::abs(metres) >= kThousand)
        return withSymbol(metres / kThousand, precision, L"km");
    return withSymbol(metres, precision, L"m");
}

std::wstring NBUnitService::getDisplayStringInFeetAndInch(double metres, int precision, bool fractional)
{
    const Inches total = roundedInches(metres, precision, fractional);
    const double stepsPerFoot = kInchesPerFoot * total.stepsPerInch;
    Inches rest = total;
    // Splitting the rounded steps keeps the inches below 12. With two decimals, 11.999" is 1200
    // steps, exactly one foot, and reads 1' 0.00".
    rest.steps = std::fmod(total.steps, stepsPerFoot);
    // Taking the remainder off first leaves whole feet, so the formatting cannot round them up.
    const double feet = (total.steps - rest.steps) / stepsPerFoot;
    // The sign comes from the total, since the rest of exactly minus one foot is zero.
    return utf8ToWide(fmt::format("{}{:.0f}' {}", signOf(metres, total), feet, textOf(rest)));
}

std::wstring NBUnitService::getDisplayStringInFractionalInch(double metres, int precision, bool fractional)
{
    const Inches inches = roundedInches(metres, precision, fractional);
    return utf8ToWide(signOf(metres, inches) + textOf(inches));
}

} // namespace Varnholt::Stratavox
