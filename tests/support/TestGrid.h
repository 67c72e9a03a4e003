#pragma once

#include <sample/NbcWriter.h>

#include <numbers>
#include <stdexcept>

/// Small .nbc files for tests.
namespace Varnholt::Stratavox::Testing {

/// The whole sphere in tiles of 5 x 5 cells. No two cells are alike; red rises to the right, and green downwards.
inline Sample::NbcContent testGrid(std::uint64_t columns = 7, std::uint64_t rows = 12)
{
    using std::numbers::pi;
    Sample::NbcContent content;
    content.model = {Sample::axisWith(columns, pi, -pi), Sample::axisWith(rows, pi / 2, -pi / 2)};
    content.tileSize = 5;
    content.cellAt = [](std::uint64_t column, std::uint64_t row) {
        return Sample::NbcCell{static_cast<std::uint32_t>(100'000 + 1000 * column + row),
                               static_cast<std::uint8_t>(200 + column), static_cast<std::uint8_t>(130 + row),
                               static_cast<std::uint16_t>(40'000 + 100 * column + row)};
    };
    content.colorAt = [=](std::uint64_t column, std::uint64_t row) {
        return NBVector3T<unsigned char>(static_cast<unsigned char>(20 + 200 * column / columns),
                                         static_cast<unsigned char>(20 + 200 * row / rows), 90);
    };
    return content;
}

/// Returns the path.
inline std::wstring writeGrid(const std::wstring& path, const Sample::NbcContent& content = testGrid())
{
    if (!Sample::writeNbc(path, content))
        throw std::runtime_error("cannot write the test grid");
    return path;
}

} // namespace Varnholt::Stratavox::Testing
