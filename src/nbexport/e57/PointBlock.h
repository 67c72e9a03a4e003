#pragma once

#include <nbexport/e57/Field.h>
#include <nbexport/e57/Headers.h>

#include <cstddef>
#include <vector>

namespace Varnholt::Stratavox::E57 {

/// A run of points on their way into a file, field by field.
struct PointBlock
{
    PointBlock() = default;

    /// Room for `capacity` points in the fields that the point set has; the others stay empty.
    PointBlock(const Data3D& header, std::size_t capacity);

    /// The point set's fields, in the order of `prototypeOf`.
    std::vector<Column> columns(const Data3D& header) const;

    std::vector<double> cartesianX, cartesianY, cartesianZ;
    std::vector<double> sphericalRange, sphericalAzimuth, sphericalElevation;
    std::vector<std::uint16_t> intensity;
    std::vector<std::uint16_t> colorRed, colorGreen, colorBlue;
    std::vector<std::int32_t> rowIndex, columnIndex;
    std::vector<float> normalX, normalY, normalZ;
};

/// The fields of a point set's records.
std::vector<Field> prototypeOf(const Data3D& header);

} // namespace Varnholt::Stratavox::E57
