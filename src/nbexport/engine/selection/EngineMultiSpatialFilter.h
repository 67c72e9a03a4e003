#pragma once

#include <nbexport/engine/selection/PointClipNode.h>
#include <nbexport/engine/selection/ShortcutAnswers.h>

#include <memory>
#include <vector>

namespace Varnholt::Stratavox {

/// Clips that all apply: those of the project, of a saved view or of a selection.
class EngineMultiSpatialFilter
{
public:
    EngineMultiSpatialFilter() = default;
    explicit EngineMultiSpatialFilter(const ClipManagerNode& node);

    [[nodiscard]] std::unique_ptr<EngineMultiSpatialFilter> clone() const;

    [[nodiscard]] bool isEmpty() const { return m_clips.empty(); }
    [[nodiscard]] int getOperationFlag() const { return m_operationFlag; }

    [[nodiscard]] auto iterBegin() { return m_clips.begin(); }
    [[nodiscard]] auto iterEnd() { return m_clips.end(); }
    [[nodiscard]] auto iterBegin() const { return m_clips.begin(); }
    [[nodiscard]] auto iterEnd() const { return m_clips.end(); }

    /// The points that every clip leaves.
    [[nodiscard]] SelectionVolume getKeptVolume() const;
    [[nodiscard]] ClipAnswer getClipAnswer(const SelectionCell& cell) const;

private:
    std::vector<PointClipNode> m_clips;
    int m_operationFlag = 0;
};

} // namespace Varnholt::Stratavox
