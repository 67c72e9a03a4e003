/*
 * Holds the number writer to what printf prints, with trailing zeros removed, and also checks how
 * many decimals a unit gets and how the header writes its count.
 */
#include <nbexport/export/PtsText.h>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <vector>

namespace Varnholt::Stratavox::Export::PtsText {
namespace {

// The buffer is exactly as large as `numberRoom` promises, and the result of `writeNumber` bounds
// the text, so no terminating zero is needed.
std::string written(double value, int decimals)
{
    std::vector<char> room(numberRoom(decimals));
    return {room.data(), writeNumber(room.data(), value, decimals)};
}

std::string printedAndTrimmed(double value, int decimals)
{
    // Enough for the longest case: a sign, 309 digits, the point and 300 decimals.
    std::string text(1000, '\0');
    text.resize(std::snprintf(text.data(), text.size(), "%.*f", decimals, value));
    // Infinity and NaN have no point and must stay as they are. Otherwise 2.000000 first becomes
    // "2." and then loses the point too.
    if (text.find('.') != std::string::npos)
        text.erase(text.find_last_not_of('0') + 1);
    if (text.ends_with('.'))
        text.pop_back();
    return text;
}

TEST(PtsText, TrimsZerosKeepsTheSignAndRoundsTiesToEven)
{
    // 0.0078125 and 0.0234375 are exact in binary and so true ties at six decimals: the first goes
    // down to the even 2, the second up to the even 8.
    const std::pair<double, std::string> cases[] = {
        {1.5, "1.5"},
        {2.0, "2"},
        {0.1234567, "0.123457"},
        {100.0, "100"},
        {0.0, "0"},
        {-0.0000001, "-0"},
        {-0.0, "-0"},
        {0.0078125, "0.007812"},
        {0.0234375, "0.023438"},
        {99999999.9999996, "100000000"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(written(value, 6), text);
}

TEST(PtsText, AgreesWithPrintfNearTiesAndAtEveryMagnitude)
{
    using Limits = std::numeric_limits<double>;
    // A fixed seed makes a failing value come back on the next run.
    std::mt19937_64 random(1);
    for (const int decimals : {3, 4, 5, 6, 7, 8, 9, 300}) {
        std::vector<double> values{Limits::max(), Limits::denorm_min(), Limits::infinity(), Limits::quiet_NaN()};
        for (int exponent = -9; exponent < 20; ++exponent)
            values.push_back(std::pow(10.0, exponent));
        for (int i = 0; i < 1500; ++i) {
            const double whole = std::floor(std::pow(10.0, static_cast<double>(random() % 1700) / 100 - 1));
            const double unit = std::pow(10.0, std::min(decimals, 9));
            const double units = static_cast<double>(random() % static_cast<std::uint64_t>(unit));
            // Lies as close as a double can get to the middle between two neighbouring results:
            // with 3 decimals, 12 units give 0.0125.
            values.push_back((units + 0.5) / unit);
            values.push_back(whole + (units + 0.5) / unit);
            values.push_back(whole + units / unit);
            values.push_back(whole + static_cast<double>(random() % 1024) / 1024);
            values.push_back(std::bit_cast<double>(random()));
        }
        for (const double value : values) {
            // The neighbours on both sides of a near-tie must round by their exact value and not
            // as if they were the tie.
            for (const double near : {value, -value, std::nextafter(value, 0.0), std::nextafter(value, Limits::max())})
                ASSERT_EQ(written(near, decimals), printedAndTrimmed(near, decimals)) << std::hexfloat << near;
        }
    }
}

TEST(PtsText, DecimalsFollowTheUnit)
{
    // A tenfold scale costs one decimal, but no fewer than 3 are kept: 1000 and 1e6 both get 3.
    const std::pair<double, int> cases[] = {{1, 6}, {1 / 0.3048, 5}, {100, 4}, {1000, 3}, {1e6, 3}, {0.001, 9}};
    for (const auto& [scale, decimals] : cases)
        EXPECT_EQ(decimalsForUnitScale(scale), decimals) << scale;
}

TEST(PtsText, HeaderHoldsCountsBeyond32Bits)
{
    EXPECT_EQ(header(5'000'000'000), "5000000000        \n");
}

} // namespace
} // namespace Varnholt::Stratavox::Export::PtsText
