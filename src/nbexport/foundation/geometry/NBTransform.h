#pragma once

#include <nbexport/foundation/geometry/NBRotationMatrix.h>
#include <nbexport/foundation/geometry/NBVector.h>

#include <array>

namespace Varnholt::Stratavox {

/// An affine map: a point is rotated (and scaled), then translated. `a * b` applies `b` first. By default it is the
/// identity.
class NBTransform
{
public:
    NBTransform() = default;
    NBTransform(const NBRotationMatrix& rotation, const NBVector3d& translation)
        : m_rotation(rotation), m_translation(translation)
    {}

    static NBTransform identity() { return {}; }
    static NBTransform fromTranslation(const NBVector3d& translation) { return {{}, translation}; }
    /// From a 4 x 4 matrix whose last column is the translation; its last row is not read.
    static NBTransform fromRowMajor(const std::array<double, 16>& values);
    static NBTransform fromColumnMajor(const std::array<double, 16>& values);
    std::array<double, 16> toRowMajor() const;

    const NBRotationMatrix& getRotation() const { return m_rotation; }
    const NBVector3d& getTranslation() const { return m_translation; }
    void setRotation(const NBRotationMatrix& rotation) { m_rotation = rotation; }
    /// Moves the result by `offset`.
    void translate(const NBVector3d& offset) { m_translation += offset; }

    /// Maps a direction: rotation and scale, but no translation.
    NBVector3d rotateOnly(const NBVector3d& direction) const { return m_rotation * direction; }
    NBTransform getInverse() const;
    /// Whether no entry of rotation or translation differs by more than `tolerance`.
    bool equals(const NBTransform& other, double tolerance) const;

    NBVector3d operator*(const NBVector3d& point) const { return m_rotation * point + m_translation; }
    NBTransform operator*(const NBTransform& other) const
    {
        return {m_rotation * other.m_rotation, *this * other.m_translation};
    }
    NBTransform& operator*=(const NBTransform& other) { return *this = *this * other; }
    bool operator==(const NBTransform&) const = default;

private:
    NBRotationMatrix m_rotation;
    NBVector3d m_translation;
};

} // namespace Varnholt::Stratavox
