#pragma once

#include <cstdint>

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
};

} // namespace Varnholt::Stratavox
