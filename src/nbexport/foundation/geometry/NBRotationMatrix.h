#pragma once

#include <nbexport/foundation/geometry/NBQuaternion.h>
#include <nbexport/foundation/geometry/NBVector.h>

#include <array>

namespace Varnholt::Stratavox {

/// The linear part of a transform: a rotation that may also carry a scale per axis. It acts on column vectors, so
/// `a * b` applies `b` first. By default it is the identity.
class NBRotationMatrix
{
public:
    NBRotationMatrix() = default;
    NBRotationMatrix(const NBVector3d& row0, const NBVector3d& row1, const NBVector3d& row2) : m_rows{row0, row1, row2}
    {}
    /// The quaternion need not have unit length; one of length zero gives the identity.
    explicit NBRotationMatrix(const NBQuaternion& quaternion);

    static NBRotationMatrix fromColumns(const NBVector3d& xAxis, const NBVector3d& yAxis, const NBVector3d& zAxis);
    /// Counter-clockwise by `radians`, looking against `axis`.
    static NBRotationMatrix fromAxisAngle(const NBVector3d& axis, double radians);
    /// About X by `degrees.x`, then about Y, then about Z.
    static NBRotationMatrix fromEulerDegrees(const NBVector3d& degrees);

    NBVector3d getColumn(std::size_t index) const { return {m_rows[0][index], m_rows[1][index], m_rows[2][index]}; }
    std::array<double, 9> toRowMajor() const;
    /// The rotation without its scale, with `w` not negative.
    NBQuaternion toQuaternion() const;

    /// The lengths of the columns. A mirroring matrix has a negative Z scale, so that the orthonormalised matrix
    /// times the scale gives it back.
    NBVector3d getScale() const;
    /// Scales along the matrix's own axes, that is, before it rotates.
    void scale(const NBVector3d& factors);
    /// Takes the scale out and becomes the nearest proper rotation; the identity if an entry is not finite.
    void orthonormalize();
    NBRotationMatrix orthonormalized() const;

    double determinant() const { return m_rows[0].dot(m_rows[1].cross(m_rows[2])); }
    NBRotationMatrix getTransposed() const { return fromColumns(m_rows[0], m_rows[1], m_rows[2]); }
    /// The entries are not finite when the determinant is zero.
    NBRotationMatrix getInverse() const;
    bool equals(const NBRotationMatrix& other, double tolerance) const;

    NBVector3d operator*(const NBVector3d& v) const { return {m_rows[0].dot(v), m_rows[1].dot(v), m_rows[2].dot(v)}; }
    NBRotationMatrix operator*(const NBRotationMatrix& other) const;
    bool operator==(const NBRotationMatrix&) const = default;

private:
    std::array<NBVector3d, 3> m_rows{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
};

} // namespace Varnholt::Stratavox
