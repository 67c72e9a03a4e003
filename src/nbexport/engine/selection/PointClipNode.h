#pragma once

#include <nbexport/engine/selection/ClipManagerNode.h>
#include <nbexport/engine/selection/SelectionVolume.h>

namespace Varnholt::Stratavox {

class CnbpClipNode;

/// One clip. Copying it is how it is cloned.
class PointClipNode
{
public:
    explicit PointClipNode(ClipNode node);

    /// Places the clip's world geometry in the frame that `offset` leads to. Calls do not accumulate.
    void updateSelectionVolumeByOffset(const NBTransform& offset);

    /// The points that the clip leaves, in the frame of the last offset.
    [[nodiscard]] const SelectionVolume& getKeptVolume() const { return m_keptVolume; }

    /// Fills a fresh element with the clip in world coordinates, whatever its offset.
    void onSave(CnbpClipNode* element) const;

private:
    ClipNode m_node;
    SelectionVolume m_keptVolume;
};

} // namespace Varnholt::Stratavox
