#pragma once

#include <nbexport/engine/scan/ContainerGrid.h>
#include <nbexport/engine/scan/ContainerPoints.h>
#include <nbexport/engine/scan/OctreeFileHeader.h>

#include <cstdint>
#include <span>

namespace Varnholt::Stratavox {

/// A container that is ready to be written.
struct EncodedContainer
{
    ContainerGrid grid;
    VoxelLeafNode::Steps highestSteps{};
    ContainerPoints points;

    /// Becomes the container of the `source` points with these indices, which `bounds` fits tightly. The description
    /// says which attributes are kept and how the intensity is scaled. `Point` is one of the import point records.
    template <class Point>
    void encode(std::span<const Point> source, std::span<const std::uint32_t> indices, const NBBox& bounds,
                const ScanDescription& description);
};

} // namespace Varnholt::Stratavox
