#include <nbexport/foundation/geometry/NBMortonCodeHelper.h>

#include <limits>

namespace Varnholt::Stratavox {
namespace {

double lastCellAtDepth(unsigned depth)
{
    return (1U << std::min(depth, NBMortonCodeHelper::kMaxDepth)) - 1;
}

} // namespace

NBMortonCodeHelper::NBMortonCodeHelper(const NBVector3d& min, double resolution, unsigned depth)
    : m_min(min), m_resolution(resolution), m_lastCell(resolution > 0 ? lastCellAtDepth(depth) : 0.0)
{}

double NBMortonCodeHelper::calculateResolution64Bit(const NBBox& box)
{
    // Dividing by a power of two is exact, so the upper faces fall on the grid's end and count to its last cells.
    return std::max(box.getLongestSide() / (1U << kMaxDepth), std::numeric_limits<double>::min());
}

} // namespace Varnholt::Stratavox
