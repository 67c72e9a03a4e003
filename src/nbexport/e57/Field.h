#pragma once

#include <bit>
#include <cstdint>
#include <span>
#include <string_view>
#include <variant>

namespace Varnholt::Stratavox::E57 {

/// One field of the records of a section.
struct Field
{
    enum class Type
    {
        Double,
        Single,
        Integer,
    };

    std::string_view name;
    Type type = Type::Double;
    std::int64_t minimum = 0; ///< Integers only.
    std::int64_t maximum = 0;

    std::uint64_t extent() const { return static_cast<std::uint64_t>(maximum) - static_cast<std::uint64_t>(minimum); }

    /// The bits that one value takes in the file.
    unsigned bits() const
    {
        if (type == Type::Integer)
            return static_cast<unsigned>(std::bit_width(extent()));
        return type == Type::Double ? 64 : 32;
    }
};

/// The values of one field for a run of records: doubles, floats, or integers of any of these widths.
using Column = std::variant<std::span<const double>, std::span<const float>, std::span<const std::uint16_t>,
                            std::span<const std::int32_t>, std::span<const std::int64_t>>;

} // namespace Varnholt::Stratavox::E57
