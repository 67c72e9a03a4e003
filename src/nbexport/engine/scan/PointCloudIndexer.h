#pragma once

#include <nbexport/engine/scan/EncodedContainer.h>
#include <nbexport/engine/scan/IndexerInput.h>

#include <cstddef>
#include <functional>
#include <stop_token>
#include <string>
#include <vector>

namespace Varnholt::Stratavox {

class ScanFileWriter;

/// Makes a scan file from temporary point files. `Point` is one of the two import point records.
///
/// One file at a time is read and divided into containers, while those of the one before are being written, so memory
/// does not grow with the cloud.
/// The points may lie in any order; the closer each file's points lie together, the less the containers overlap.
template <class Point>
class PointCloudIndexer
{
public:
    /// Is told the percentage done, on the indexing thread.
    using ProgressHandler = std::function<void(int)>;

    PointCloudIndexer(ImportStatusData input, std::stop_token cancelled, ProgressHandler onProgress);

    /// Stores every point or none: false after a cancel and, with a log line, when an input is missing or damaged, a
    /// position is not finite or the scan cannot be written. An earlier file at the path is then untouched.
    [[nodiscard]] bool convertToNativeFormat(const std::wstring& scanPath);

private:
    bool checkSegmentFile() const;
    bool readPoints(const TempPointFile& file);
    bool makeContainers(const TempPointFile& file, std::vector<EncodedContainer>& containers);
    bool writeContainers(const std::vector<EncodedContainer>& containers, ScanFileWriter& writer);

    ImportStatusData m_input;
    std::stop_token m_cancelled;
    ProgressHandler m_onProgress;
    std::uint64_t m_pointsInAll = 0;
    std::uint64_t m_pointsWritten = 0;
    std::vector<Point> m_points;
};

extern template class PointCloudIndexer<BasicOctreeImportPoint>;
extern template class PointCloudIndexer<ExtendedOctreeImportPoint>;

} // namespace Varnholt::Stratavox
