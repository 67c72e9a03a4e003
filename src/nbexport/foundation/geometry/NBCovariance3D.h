#pragma once

#include <array>

namespace Varnholt::Stratavox {

/// The covariance of a position, in square metres; by default zero.
class NBCovariance3D
{
public:
    /// Three rows of three values.
    using Matrix = std::array<double, 9>;

    static NBCovariance3D fromCovarianceMatrix(const Matrix& matrix)
    {
        NBCovariance3D covariance;
        covariance.m_matrix = matrix;
        return covariance;
    }
    const Matrix& toCovarianceMatrix() const { return m_matrix; }

private:
    Matrix m_matrix{};
};

} // namespace Varnholt::Stratavox
