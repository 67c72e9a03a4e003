#pragma once

namespace Varnholt::Stratavox::Export {

/// How the unifier thins a cloud. Both values are in metres: `UnifierSettings(100.0, 0.01)` keeps one point in each
/// cube of 1 cm; its first value, the maximum point distance, changes nothing.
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

    /// The edge of the cells that each keep one point: 0.005, 5 mm, unless set. The smallest cell there is measures
    /// 1/2^21 of the cube around the cloud, whose edge is the cloud's largest extent (about 0.05 mm for 100 m); a
    /// smaller value gives that.
    double getMinVoxelSize() const { return m_minVoxelSize; }
    void setMinVoxelSize(double size) { m_minVoxelSize = size; }

private:
    double m_maxPointDistance = 100.0;
    double m_minVoxelSize = 0.005;
};

} // namespace Varnholt::Stratavox::Export
