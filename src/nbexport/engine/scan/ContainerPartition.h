#pragma once

#include <nbexport/foundation/geometry/NBBox.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace Varnholt::Stratavox {

/// Points divided into groups that each fit one container.
struct ContainerPartition
{
    struct Group
    {
        std::size_t first = 0; ///< Into `order`.
        std::size_t count = 0;
        NBBox bounds;
    };

    /// Indices of the points, group after group; within a group the points keep their order.
    std::vector<std::uint32_t> order;
    std::vector<Group> groups;

    std::span<const std::uint32_t> indicesOf(const Group& group) const
    {
        return std::span(order).subspan(group.first, group.count);
    }
};

/// Halves space until every group holds at most `maxPoints` points and is no wider than `ContainerGrid::kMaxExtent`.
/// The groups do not overlap. `Point` is one of the import point records; the positions must be finite.
template <class Point>
ContainerPartition partitionIntoContainers(std::span<const Point> points, std::size_t maxPoints);

} // namespace Varnholt::Stratavox
