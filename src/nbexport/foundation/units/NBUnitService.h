#pragma once

#include <cstdint>
#include <string>

namespace Varnholt::Stratavox {

/// A unit of length. The values are stored in project files.
enum class NBUnitType : std::int32_t
{
    Current = 0, ///< Whichever unit the service is set to.
    Metres = 1,
    Feet = 2,
    Inches = 3,
    SurveyFeet = 4, ///< 1200/3937 of a metre.
    Millimetres = 19,
    FeetAndFractionalInches = 101,
    FeetAndDecimalInches = 102,
    FractionalInches = 103,
    DecimalInches = 104,
};

/// The process-wide unit in which lengths are shown and exported; inside the library they are always metres.
/// Any thread may use it.
class NBUnitService
{
public:
    /// What `getUnitPrecision` answers until a precision is set.
    static constexpr int kNoPrecision = -1;

    NBUnitService() = delete;

    /// `Current` changes nothing; a type that is not known selects metres.
    static void setUnitType(NBUnitType type);
    /// Metres until set; never `Current`.
    static NBUnitType getUnitType();

    /// The number of decimals that lengths are shown with.
    static void setUnitPrecision(int precision);
    static int getUnitPrecision();

    /// Whether a shown length may move to a smaller or larger unit that suits its size.
    static void setUnitAdapted(bool adapted);
    static bool getUnitAdapted();

    /// How many of the unit make one metre; 1 for a type that is not known.
    static double getUnitScale(NBUnitType type = NBUnitType::Current);

    /// The international counterpart of a survey unit; any other type is its own counterpart.
    static NBUnitType getInternationalUnitType(NBUnitType type);

    /// The symbol of the current unit, such as "m" or "ft".
    static std::wstring getUnitDescription();
    /// The number of decimals that a precision stands for: 2 for `kNoPrecision`, and never more than 15.
    static int getDecimals(int precision);

    /// A length that is given in the current unit, with the unit's symbol: "2.50 m". While adapting is on, metric
    /// lengths are shown in millimetres below a metre and in kilometres from 1000 m.
    static std::wstring getAdaptedDisplayStringWithUnit(double length, int precision);
    /// 8' 2 1/4" with `fractional`, else 8' 2.25". Fractions are halved `precision` times, down to 1/256.
    static std::wstring getDisplayStringInFeetAndInch(double metres, int precision, bool fractional);
    /// 98 1/4" with `fractional`, else 98.25".
    static std::wstring getDisplayStringInFractionalInch(double metres, int precision, bool fractional);
};

} // namespace Varnholt::Stratavox
