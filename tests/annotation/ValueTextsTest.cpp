/*
 * Pins the exact texts shown for lengths and angles and the texture names of icons. Lengths go in
 * as metres, and the unit, precision and adaptation come from a scope object set up around the
 * call.
 */
#include <support/UnitScope.h>

#include <nbexport/annotation/drawing/Icons.h>
#include <nbexport/annotation/drawing/ValueTexts.h>

#include <gtest/gtest.h>

#include <numbers>

namespace Varnholt::Stratavox::Project {
namespace {

TEST(ValueTextsTest, LengthsFollowTheUnit)
{
    constexpr double kInch = 0.0254;
    const struct
    {
        NBUnitType unit;
        // For metres, -1 falls back to two decimals and a huge value is capped at fifteen. For
        // fractional inches it is a power of two: 4 means sixteenths, so 0.19 becomes 3/16.
        int precision;
        // When set, metric lengths pick a fitting unit, so 1500 m reads as 1.5 km although
        // millimetres are chosen. Zero stays in metres, and feet stay feet.
        bool adapted;
        double metres;
        std::wstring text;
    } cases[] = {
        {NBUnitType::Metres, -1, false, 2.5, L"2.50 m"},
        {NBUnitType::Metres, 3, false, 0.0123, L"0.012 m"},
        {NBUnitType::Metres, 1, true, 0.0123, L"12.3 mm"},
        {NBUnitType::Metres, 1, true, 0, L"0.0 m"},
        {NBUnitType::Metres, 2'000'000'000, false, 1, L"1.000000000000000 m"},
        {NBUnitType::Millimetres, 0, false, 1.5, L"1500 mm"},
        {NBUnitType::Millimetres, 1, true, 1500, L"1.5 km"},
        {NBUnitType::Feet, 3, true, 304.8, L"1000.000 ft"},
        {NBUnitType::SurveyFeet, 3, false, 304.8, L"999.998 US ft"},
        {NBUnitType::Inches, 0, false, 3 * kInch, L"3 in"},
        {NBUnitType::FeetAndFractionalInches, 4, false, 98.25 * kInch, L"8' 2 1/4\""},
        {NBUnitType::FeetAndFractionalInches, 4, false, 23.99 * kInch, L"2' 0\""},
        {NBUnitType::FeetAndDecimalInches, 2, false, 98.25 * kInch, L"8' 2.25\""},
        {NBUnitType::FeetAndDecimalInches, 1, false, -11.99 * kInch, L"-1' 0.0\""},
        {NBUnitType::FractionalInches, 4, false, 0.19 * kInch, L"3/16\""},
        {NBUnitType::FractionalInches, 40, false, 98.5 * kInch, L"98 1/2\""},
        {NBUnitType::DecimalInches, 2, false, 98.25 * kInch, L"98.25\""},
    };
    for (const auto& c : cases) {
        // formatLengthText takes nothing but the length, so this object must stay alive while it
        // runs. Rounding has to carry into the feet: 23.99 inches become 24.0 and read 2' 0", not
        // 1' 12".
        const Testing::UnitScope unit(c.unit, c.precision, c.adapted);
        EXPECT_EQ(formatLengthText(c.metres), c.text);
    }
}

TEST(ValueTextsTest, AnglesAreDegreesOrADash)
{
    EXPECT_EQ(formatAngleText(std::numbers::pi / 4, true), L"45.00\u00B0");
    // With false the number is replaced by a dash, whatever the angle.
    EXPECT_EQ(formatAngleText(1, false), L" - \u00B0");
}

TEST(ValueTextsTest, UnknownIconsHaveTheEmptyName)
{
    EXPECT_EQ(iconTextureName(IconKind{9}, false), L"");
    // The prefix is put before the name even when the name is empty.
    EXPECT_EQ(iconTextureName(IconKind{-1}, true), L"Hovered");
    EXPECT_EQ(iconTextureName(IconKind::Note, true), L"HoveredNote");
}

} // namespace

} // namespace Varnholt::Stratavox::Project
