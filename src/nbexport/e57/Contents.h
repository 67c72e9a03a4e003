#pragma once

#include <nbexport/e57/BlobSection.h>
#include <nbexport/e57/Headers.h>
#include <nbexport/e57/RecordSection.h>

#include <array>
#include <limits>

namespace Varnholt::Stratavox::E57 {

/// The values that one coordinate has taken.
struct Interval
{
    double minimum = std::numeric_limits<double>::infinity();
    double maximum = -std::numeric_limits<double>::infinity();
};

/// A point set in the file. Its bounds and locations are complete once it has ended.
struct StoredPointSet
{
    Data3D header;
    std::array<Interval, 3> cartesianBounds{};
    RecordsLocation points{};
    std::optional<RecordsLocation> columnGroups{};
};

struct StoredImage
{
    Image2D header;
    BlobLocation jpeg;
};

/// Everything that a file holds, and where.
struct Contents
{
    std::string guid;
    std::vector<StoredPointSet> pointSets;
    std::vector<StoredImage> images;

    /// The file's XML section.
    std::string toXml() const;
};

} // namespace Varnholt::Stratavox::E57
