#pragma once

#include <nbexport/foundation/source/INBUserDataSource.h>

namespace Varnholt::Stratavox {

/// A point source that draws on several scans, each of which numbers its segments by itself.
class NBUnifiedDataSource : public INBUserDataSource
{
public:
    static constexpr int kNoScanId = -1;

    /// The index of the scan that the current point's segment id belongs to; `kNoScanId` for a scan without segments.
    [[nodiscard]] virtual int getScanId() const = 0;
};

} // namespace Varnholt::Stratavox
