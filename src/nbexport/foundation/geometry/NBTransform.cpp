/*
 * Converts affine maps to and from flat 4 x 4 matrices, inverts them and compares them.
 * Column-major input is transposed first, so both layouts pass through the one row-major reader.
 */
#include <nbexport/foundation/geometry/NBTransform.h>

namespace Varnholt::Stratavox {
namespace {

std::array<double, 16> transposed(const std::array<double, 16>& values)
{
    std::array<double, 16> result{};
    // Entry 1 (row 0, column 1) is read from 1 * 4 + 0 = 4, its mirror across the diagonal.
    for (std::size_t i = 0; i < values.size(); ++i)
        result[i] = values[i % 4 * 4 + i / 4];
    return result;
}

} // namespace

NBTransform NBTransform::fromRowMajor(const std::array<double, 16>& values)
{
    const auto row = [&](std::size_t i) { return NBVector3d(values[4 * i], values[4 * i + 1], values[4 * i + 2]); };
    return {{row(0), row(1), row(2)}, {values[3], values[7], values[11]}};
}

NBTransform NBTransform::fromColumnMajor(const std::array<double, 16>& values)
{
    return fromRowMajor(transposed(values));
}

std::array<double, 16> NBTransform::toRowMajor() const
{
    const std::array<double, 9> r = m_rotation.toRowMajor();
    const NBVector3d& t = m_translation;
    return {r[0], r[1], r[2], t.x, r[3], r[4], r[5], t.y, r[6], r[7], r[8], t.z, 0, 0, 0, 1};
}

NBTransform NBTransform::getInverse() const
{
    const NBRotationMatrix inverse = m_rotation.getInverse();
    // The offset is undone after the inverse scale: scale 2 with offset (4, 0, 0) inverts to scale
    // 0.5 with offset (-2, 0, 0).
    return {inverse, -(inverse * m_translation)};
}

bool NBTransform::equals(const NBTransform& other, double tolerance) const
{
    return m_rotation.equals(other.m_rotation, tolerance) && m_translation.equals(other.m_translation, tolerance);
}

} // namespace Varnholt::Stratavox
