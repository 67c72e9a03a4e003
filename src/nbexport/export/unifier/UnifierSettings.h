#pragma once

namespace Varnholt::Stratavox::Export {

/// How the unifier thins a cloud. Both values are in metres.
class UnifierSettings
{
public:
    UnifierSettings() = default;
    UnifierSettings(double maxPointDistance, double minVoxelSize)
        : m_maxPointDistance(maxPointDistance), m_minVoxelSize(minVoxelSize)
    {}

    /// Kept for the host; the unifier does not read it.
    double getMaxPointDistance() const { return m_maxPointDistance; }
    void setMaxPointDistance(double distance) { m_maxPointDistance = distance; }

    /// The edge of the cells that each keep one point. It is raised to 1/2^21 of the cloud's largest extent.
    double getMinVoxelSize() const { return m_minVoxelSize; }
    void setMinVoxelSize(double size) { m_minVoxelSize = size; }

private:
    double m_maxPointDistance = 100.0;
    double m_minVoxelSize = 0.005;
};

} // namespace Varnholt::Stratavox::Export
