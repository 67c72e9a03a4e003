#pragma once

#include <nbexport/engine/scan/VoxelLeafNode.h>
#include <nbexport/engine/selection/SelectionVolume.h>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace Varnholt::Stratavox {

class alPointSelectionManager;
class NBEngineState;
class PointClassificationManager;
class VoxelContainer;
class VoxelTreeRunTime;

/// The visible records of one container. Keep it from container to container: its buffers are reused.
struct VisiblePoints
{
    std::vector<std::uint32_t> indices; ///< Into the container's records, ascending.
    std::vector<NBVector3d> positions;  ///< One per index: global, and reprojected if the scan is.
    std::vector<VoxelLeafNode> scratch; ///< Working room of `ContainerVisibility::select`.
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
    /// No point is visible: the container need not be read.
    [[nodiscard]] bool isHidden() const { return m_volume.isNothing(); }

    /// Picks the visible ones of the container's records, which must already carry their temporary classifications.
    /// With `Positions::NotNeeded` the content of `visible.positions` is unspecified.
    /// False, with a log line, when a point cannot be reprojected.
    [[nodiscard]] bool select(std::span<const VoxelLeafNode> records, VisiblePoints& visible,
                              Positions positions = Positions::Wanted) const;

private:
    friend class VisibilityFilter;

    static constexpr std::size_t kClassCount = 256;

    ContainerVisibility(const VoxelContainer& container, SelectionVolume volume,
                        const PointClassificationManager& classes);

    void selectByRecord(std::span<const VoxelLeafNode> records, VisiblePoints& visible) const;
    void selectByPosition(VisiblePoints& visible) const;

    const VoxelContainer* m_container;
    SelectionVolume m_volume;
    std::array<bool, kClassCount> m_classShown{};
};

/// Decides which points of an engine state a viewer sees, and so which are exported: per scan, then per container,
/// then point by point only for what those answers leave open. docs/visibility.md gives the rules.
///
/// It reads no file. Any thread may use it; make a new one, which is cheap, after the state has changed.
class VisibilityFilter
{
public:
    explicit VisibilityFilter(const NBEngineState& state);

    /// False when the scan is hidden, or wholly clipped, deleted or in one hidden region.
    [[nodiscard]] bool mayShow(const VoxelTreeRunTime& scan) const;

    /// For a container of a scan that `mayShow`.
    [[nodiscard]] ContainerVisibility decide(const VoxelContainer& container) const;

private:
    const alPointSelectionManager* m_selections;
    SelectionVolume m_visibleVolume; ///< In global coordinates.
};

} // namespace Varnholt::Stratavox
