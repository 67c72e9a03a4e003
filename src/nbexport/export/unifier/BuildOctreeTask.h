#pragma once

#include <nbexport/export/unifier/CloudExtent.h>
#include <nbexport/export/unifier/OctreeNode.h>
#include <nbexport/export/unifier/SegmentTable.h>
#include <nbexport/export/unifier/SourceReadingTask.h>

#include <memory>
#include <string>

namespace Varnholt::Stratavox::Export {

/// The edge of a cube that holds about 10,000 points at the cloud's mean density, between 0.2 and 524.288 metres.
double leafSizeFor(const CloudExtent& extent);

/// The second stage: reads the source again, buckets every point into a new octree, and numbers the segments.
///
/// This thread reads, a `FillTreeWorker` inserts, and a `FlushTreeWorker` spills. Both live only inside `run`. The
/// points go in batches of up to 1,000,000 points of one scan, each handed over in pieces; where the batches begin
/// decides which leaf a point on a face takes and when leaves are spilled to make room, whatever the pieces.
template <class Point>
class BuildOctreeTask final : public SourceReadingTask
{
public:
    /// Fills `root` and `segments`. `tempFolder` must outlive the tree.
    BuildOctreeTask(NBUnifiedDataSource& source, const CloudExtent& extent, std::unique_ptr<OctreeNode<Point>>& root,
                    double minVoxelSize, const std::wstring& tempFolder, SegmentTable& segments);

    NBCode run() override;

private:
    class Workers;

    NBCode readBatchesInto(Workers& workers);

    const CloudExtent& m_extent;
    std::unique_ptr<OctreeNode<Point>>& m_root;
    double m_minVoxelSize;
    const std::wstring& m_tempFolder;
    SegmentTable& m_segments;
};

} // namespace Varnholt::Stratavox::Export
