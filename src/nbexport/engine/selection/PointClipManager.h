#pragma once

#include <nbexport/engine/selection/EngineMultiSpatialFilter.h>

namespace Varnholt::Stratavox {

/// How a clip manager filters points.
struct NBPointCloudFilterOptions
{
    bool applyClips = true; ///< When clear, the clips are kept but remove no point.
};

/// The clips of a project. They take effect at once, on every scan, also on one that is added later.
class PointClipManager
{
public:
    /// Replaces the clips.
    void onLoad(const ClipManagerNode& node) { m_filter = EngineMultiSpatialFilter(node); }
    [[nodiscard]] bool isEmpty() const { return m_filter.isEmpty(); }
    void popAllClipNodes() { m_filter = {}; }

    [[nodiscard]] const NBPointCloudFilterOptions& getPointCloudFilterOptions() const { return m_options; }
    void setPointCloudFilterOptions(const NBPointCloudFilterOptions& options) { m_options = options; }

    /// All clips, in world coordinates.
    [[nodiscard]] const EngineMultiSpatialFilter& getImpMultiFilter() const { return m_filter; }
    /// The clips in effect under the filter options, in world coordinates.
    [[nodiscard]] const EngineMultiSpatialFilter& getImpFilter() const
    {
        static const EngineMultiSpatialFilter noClips;
        return m_options.applyClips ? m_filter : noClips;
    }

private:
    NBPointCloudFilterOptions m_options;
    EngineMultiSpatialFilter m_filter;
};

} // namespace Varnholt::Stratavox
