#pragma once

#include <nbexport/foundation/geometry/NBVector.h>

#include <cstdint>
#include <span>
#include <vector>

namespace Varnholt::Stratavox {

class NBEngineState;
class VoxelContainer;
class VoxelLeafNode;
class VoxelTreeRunTime;

/// The visible records of one container. Keep it from container to container: its buffers are reused.
struct VisiblePoints
{
    std::vector<std::uint32_t> indices; ///< Into the container's records, ascending.
    std::vector<NBVector3d> positions;  ///< One per index: global, and reprojected if the scan is.
};

enum class Positions
{
    Wanted,
    NotNeeded
};

/// What is left to test in one container. It refers to the container, which must outlive it.
class ContainerVisibility
{
public:
    explicit ContainerVisibility(const VoxelContainer& container) : m_container(&container) {}

    /// No point is visible: the container need not be read.
    [[nodiscard]] bool isHidden() const;

    /// Picks the records that are neither deleted nor of a deleted class. False, with a log line, when a point cannot
    /// be reprojected.
    [[nodiscard]] bool select(std::span<const VoxelLeafNode> records, VisiblePoints& visible,
                              Positions positions = Positions::Wanted) const;

private:
    const VoxelContainer* m_container;
};

/// Decides which points of an engine state are exported: per scan, per container, then point by point.
class VisibilityFilter
{
public:
    explicit VisibilityFilter(const NBEngineState& /*state*/) {}

    [[nodiscard]] bool mayShow(const VoxelTreeRunTime& scan) const;
    [[nodiscard]] ContainerVisibility decide(const VoxelContainer& container) const
    {
        return ContainerVisibility(container);
    }
};

} // namespace Varnholt::Stratavox
