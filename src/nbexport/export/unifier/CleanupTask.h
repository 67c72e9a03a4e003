/*
 * Lists the leaves that the tree still holds, then deletes them one by one, and reports the share
 * of the list done so far as its progress. The task refers to the caller's root pointer itself, so
 * that pointer must outlive it; one that is null when the task runs means there is nothing to
 * delete.
 */
#pragma once

#include <nbexport/export/unifier/OctreeNode.h>
#include <nbexport/export/unifier/SubTask.h>

#include <memory>

namespace Varnholt::Stratavox::Export {

/// The last stage: deletes any leaves that are left, with their files. It cannot fail and ignores a cancel.
template <class Point>
class CleanupTask final : public SubTask
{
public:
    explicit CleanupTask(const std::unique_ptr<OctreeNode<Point>>& root) : m_root(root) {}

    NBCode run() override
    {
        if (!m_root)
            return NBCode::Success;
        const std::vector<OctreeNode<Point>*> leaves = m_root->collectLeaves();
        m_listed = leaves.size();
        for (OctreeNode<Point>* leaf : leaves) {
            refreshProgress();
            leaf->deleteLeaf();
            ++m_deleted;
        }
        return NBCode::Success;
    }

private:
    float getProgress() const override
    {
        // Before the leaves are listed, or when there are none, this avoids dividing by zero.
        return m_listed == 0 ? 0.0F : static_cast<float>(m_deleted) / static_cast<float>(m_listed);
    }
    std::wstring getStatusText() const override { return L"Deleting temp files"; }

    const std::unique_ptr<OctreeNode<Point>>& m_root;
    std::uint64_t m_listed = 0;
    std::uint64_t m_deleted = 0;
};

} // namespace Varnholt::Stratavox::Export
