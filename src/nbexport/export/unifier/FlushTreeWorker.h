#pragma once

#include <nbexport/export/unifier/OctreeNode.h>
#include <nbexport/export/unifier/TreeWorker.h>

#include <mutex>
#include <optional>

namespace Varnholt::Stratavox::Export {

/// Spills leaves of the octree to their files while memory is short: every two seconds, and whenever it is asked to.
template <class Point>
class FlushTreeWorker final : public TreeWorker
{
public:
    /// `fillLock` is held while points go into the tree: no leaf is spilled meanwhile.
    FlushTreeWorker(std::stop_source stageCancel, OctreeNode<Point>& root, std::mutex& fillLock);

    /// Spills as at this `memoryRatio`, and waits for it: of the leaves worth most, none at 1 or above, three quarters
    /// at 0.5, all at 0.
    void spillNow(double memoryRatio);
    /// Lets the thread end, after a spill that is under way.
    void stop() override;

private:
    void work() override;
    void spill(double memoryRatio);

    OctreeNode<Point>& m_root;
    std::mutex& m_fillLock;
    std::optional<double> m_requestedRatio;
    bool m_stopped = false;
};

} // namespace Varnholt::Stratavox::Export
