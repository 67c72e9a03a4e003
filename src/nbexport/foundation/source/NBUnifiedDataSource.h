#pragma once

#include <nbexport/foundation/source/INBUserDataSource.h>

namespace Varnholt::Stratavox {

/// A point source that draws on several scans, each of which numbers its segments by itself. This is what the
/// unifier reads: derive from it to turn points of your own into a scan (see examples/minimal).
class NBUnifiedDataSource : public INBUserDataSource
{
public:
    /// The current point belongs to no scan, so it keeps no segment, whatever `getSegmentId` says.
    static constexpr int kNoScanId = -1;

    /// The index, from 0, of the scan that the current point's segment id belongs to; `kNoScanId` for a scan without
    /// segments. The unifier numbers the segments of all scans anew, the most populous first; a source with one
    /// numbering of its own answers 0 for every point.
    [[nodiscard]] virtual int getScanId() const = 0;
};

} // namespace Varnholt::Stratavox
