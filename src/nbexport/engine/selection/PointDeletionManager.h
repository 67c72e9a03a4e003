#pragma once

#include <nbexport/engine/selection/OperationTree.h>
#include <nbexport/engine/selection/ShortcutAnswers.h>

namespace Varnholt::Stratavox {

/// The points that the user has deleted from the project; the scan files still hold them.
class PointDeletionManager
{
public:
    /// Replaces the deletions. An empty tree deletes nothing.
    void onLoad(const OperationTreeIntermNode& root) { m_tree = OperationTree(root); }

    /// Holds the deleted points.
    [[nodiscard]] const OperationTree& getImpOperationTree() const { return m_tree; }

    [[nodiscard]] DeletionAnswer getDeletionAnswer(const SelectionCell& worldCell) const
    {
        const SelectionVolume deleted = m_tree.getVolume().within(worldCell);
        if (deleted.isEverything())
            return DeletionAnswer::Deleted;
        return deleted.isNothing() ? DeletionAnswer::Kept : DeletionAnswer::Partial;
    }

private:
    OperationTree m_tree;
};

} // namespace Varnholt::Stratavox
