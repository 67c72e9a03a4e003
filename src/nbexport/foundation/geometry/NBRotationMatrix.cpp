/*
 * Builds, combines and decomposes 3 x 3 linear maps, with Eigen doing the decompositions and
 * conversions. Scale and rotation are separated by one convention: a mirroring is charged to the Z
 * column, both when the scale is read and when the matrix is orthonormalised. Quaternions are
 * taken from an orthonormalised copy, so scale never reaches them.
 */
#include <nbexport/foundation/geometry/NBRotationMatrix.h>

#include <nbexport/foundation/geometry/Math.h>

#include <Eigen/Geometry>
#include <Eigen/SVD>

namespace Varnholt::Stratavox {
namespace {

Eigen::Matrix3d toEigen(const NBRotationMatrix& matrix)
{
    const std::array<double, 9> values = matrix.toRowMajor();
    // Eigen stores matrices by column unless told otherwise; without the row-major type the result
    // would be the transpose.
    return Eigen::Matrix<double, 3, 3, Eigen::RowMajor>(values.data());
}

NBRotationMatrix fromEigen(const Eigen::Matrix3d& m)
{
    return {{m(0, 0), m(0, 1), m(0, 2)}, {m(1, 0), m(1, 1), m(1, 2)}, {m(2, 0), m(2, 1), m(2, 2)}};
}

Eigen::Matrix3d nearestRotation(const Eigen::Matrix3d& matrix)
{
    const Eigen::JacobiSVD<Eigen::Matrix3d> svd(matrix, Eigen::ComputeFullU | Eigen::ComputeFullV);
    Eigen::Matrix3d u = svd.matrixU();
    // The product of U and V transposed may be a reflection. Eigen sorts singular values in
    // decreasing order, so flipping U's last column gives a proper rotation at the least cost.
    if (u.determinant() * svd.matrixV().determinant() < 0)
        u.col(2) = -u.col(2);
    return u * svd.matrixV().transpose();
}

} // namespace

NBRotationMatrix::NBRotationMatrix(const NBQuaternion& quaternion)
{
    const Eigen::Quaterniond q(quaternion.w, quaternion.x, quaternion.y, quaternion.z);
    // A zero or NaN norm skips this and leaves the identity from the member initialiser.
    if (q.norm() > 0)
        *this = fromEigen(q.normalized().toRotationMatrix());
}

NBRotationMatrix NBRotationMatrix::fromColumns(const NBVector3d& xAxis, const NBVector3d& yAxis,
                                               const NBVector3d& zAxis)
{
    return {{xAxis.x, yAxis.x, zAxis.x}, {xAxis.y, yAxis.y, zAxis.y}, {xAxis.z, yAxis.z, zAxis.z}};
}

NBRotationMatrix NBRotationMatrix::fromAxisAngle(const NBVector3d& axis, double radians)
{
    const NBVector3d unit = axis.normalized();
    if (unit == NBVector3d())
        return {};
    return fromEigen(Eigen::AngleAxisd(radians, Eigen::Vector3d(unit.x, unit.y, unit.z)).toRotationMatrix());
}

NBRotationMatrix NBRotationMatrix::fromEulerDegrees(const NBVector3d& degrees)
{
    // The rightmost factor acts first, so the order X, Y, Z reads from right to left.
    return fromAxisAngle({0, 0, 1}, Math::toRadians(degrees.z)) * fromAxisAngle({0, 1, 0}, Math::toRadians(degrees.y)) *
           fromAxisAngle({1, 0, 0}, Math::toRadians(degrees.x));
}

std::array<double, 9> NBRotationMatrix::toRowMajor() const
{
    const auto& [a, b, c] = m_rows;
    return {a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z};
}

NBQuaternion NBRotationMatrix::toQuaternion() const
{
    const Eigen::Quaterniond q = Eigen::Quaterniond(toEigen(orthonormalized())).normalized();
    // q and -q are the same rotation; choosing the sign by w gives one form for both.
    const double sign = q.w() < 0 ? -1.0 : 1.0;
    return {sign * q.w(), sign * q.x(), sign * q.y(), sign * q.z()};
}

NBVector3d NBRotationMatrix::getScale() const
{
    // For the diagonal matrix (2, 3, -4) the scale is (2, 3, -4) and the rotation left over is the
    // identity.
    const double handedness = determinant() < 0 ? -1.0 : 1.0;
    return {getColumn(0).length(), getColumn(1).length(), handedness * getColumn(2).length()};
}

void NBRotationMatrix::scale(const NBVector3d& factors)
{
    // Each factor multiplies one column, which equals multiplying by a diagonal matrix on the
    // right.
    for (NBVector3d& row : m_rows)
        row = {row.x * factors.x, row.y * factors.y, row.z * factors.z};
}

void NBRotationMatrix::orthonormalize()
{
    // A rotation that is sound already keeps its bits, so saving and loading it changes nothing.
    constexpr double kRoundingError = 1e-14;
    // The determinant is tested too because a reflection also gives the identity when multiplied
    // by its transpose.
    if (determinant() > 0 && (*this * getTransposed()).equals({}, kRoundingError))
        return;

    const double handedness = determinant() < 0 ? -1.0 : 1.0;
    // Columns are normalised before the decomposition, so that unequal scales do not tilt the
    // nearest rotation towards the longer axes.
    const Eigen::Matrix3d unscaled = toEigen(
        fromColumns(getColumn(0).normalized(), getColumn(1).normalized(), getColumn(2).normalized() * handedness));
    *this = toEigen(*this).allFinite() ? fromEigen(nearestRotation(unscaled)) : NBRotationMatrix();
}

NBRotationMatrix NBRotationMatrix::orthonormalized() const
{
    NBRotationMatrix copy = *this;
    copy.orthonormalize();
    return copy;
}

NBRotationMatrix NBRotationMatrix::getInverse() const
{
    return fromEigen(toEigen(*this).inverse());
}

bool NBRotationMatrix::equals(const NBRotationMatrix& other, double tolerance) const
{
    return m_rows[0].equals(other.m_rows[0], tolerance) && m_rows[1].equals(other.m_rows[1], tolerance) &&
           m_rows[2].equals(other.m_rows[2], tolerance);
}

NBRotationMatrix NBRotationMatrix::operator*(const NBRotationMatrix& other) const
{
    return fromColumns(*this * other.getColumn(0), *this * other.getColumn(1), *this * other.getColumn(2));
}

} // namespace Varnholt::Stratavox
