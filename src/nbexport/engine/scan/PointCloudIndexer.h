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
/// A few files at a time are read and divided into containers, as many as memory allows, while those of the files
/// before are being written, so memory does not grow with the cloud.
/// The points may lie in any order; the closer each file's points lie together, the less the containers overlap.
template <class Point>
class PointCloudIndexer
{
public:
    /// Is told the percentage done, on the indexing thread.
    using ProgressHandler = std::function<void(int)>;

    PointCloudIndexer(ImportStatusData input, std::stop_token cancelled, ProgressHandler onProgress);

    /// Stores every point or none: false after a cancel and, with a log line, when an input is missing or damaged, a
    /// position is not finite or the scan cannot be written. An earlier file at the path is then untouched. A line
    /// about the scan names `reportedPath` where it is given, as `ScanFileWriter` does.
    [[nodiscard]] bool convertToNativeFormat(const std::wstring& scanPath, const std::wstring& reportedPath = {});

private:
    bool checkSegmentFile() const;
    /// How many files are made into containers side by side.
    std::size_t filesAtOnce() const;
    static bool readPoints(const TempPointFile& file, std::vector<Point>& points);
    bool makeContainers(const TempPointFile& file, std::vector<Point>& points,
                        std::vector<EncodedContainer>& containers) const;
    bool writeContainers(const std::vector<std::vector<EncodedContainer>>& files, ScanFileWriter& writer);

    ImportStatusData m_input;
    std::stop_token m_cancelled;
    ProgressHandler m_onProgress;
    std::uint64_t m_pointsInAll = 0;
    std::uint64_t m_pointsWritten = 0;
    /// Each file made at once reads its points into one of these, whose pages are then touched only once.
    std::vector<std::vector<Point>> m_points;
};

extern template class PointCloudIndexer<BasicOctreeImportPoint>;
extern template class PointCloudIndexer<ExtendedOctreeImportPoint>;

} // namespace Varnholt::Stratavox
