/*
 * Packs the chosen points of a scan into the records of one container. The bounds yield a grid,
 * positions become steps on it, and intensity goes into the fourth colour byte. Segment ids and
 * time stamps are then gathered through the same index list, so entry i of every filled array
 * belongs to the same point.
 */
#include <nbexport/engine/scan/EncodedContainer.h>

#include <algorithm>
#include <type_traits>

namespace Varnholt::Stratavox {
namespace {

using Attribute = NBScanMetaData::Attribute;

/// Turns intensities into the fourth colour byte. Those from 0 to 1 are not stretched, so that a scan rebuilt from a
/// scan keeps its bytes.
class IntensityScale
{
public:
    IntensityScale(float min, float max)
    {
        // Keeps the defaults, a darkest value of 0 and a factor of 255, so 0.5 becomes 128.
        if (min >= 0 && max <= 1)
            return;
        // A range of one value has nothing to scale by; the value becomes the brightest.
        const double range = max > min ? static_cast<double>(max) - min : 1.0;
        // For a range from 100 to 300 the darkest value is 100 and the factor 1.275, so 150
        // becomes 64. If both ends are 7, the darkest value is 6 and 7 becomes 255.
        m_darkest = max - range;
        m_factor = kBrightest / range;
    }

    unsigned char toByte(float intensity) const
    {
        // The added 0.5 makes the cast round to nearest. Negative results and NaN fail the
        // comparison below and give 0, so the cast sees nothing outside the range of a byte.
        const double scaled = (intensity - m_darkest) * m_factor + 0.5;
        return scaled > 0 ? static_cast<unsigned char>(std::min(scaled, kBrightest)) : 0;
    }

private:
    static constexpr double kBrightest = 255.0;

    double m_darkest = 0.0;
    double m_factor = kBrightest;
};

template <class Point, class Value, class Owner>
void gather(std::span<const Point> source, std::span<const std::uint32_t> indices, Value Owner::*field,
            std::vector<Value>& values)
{
    values.resize(indices.size());
    std::transform(indices.begin(), indices.end(), values.begin(),
                   [&](std::uint32_t index) { return source[index].*field; });
}

} // namespace

template <class Point>
void EncodedContainer::encode(std::span<const Point> source, std::span<const std::uint32_t> indices,
                              const NBBox& bounds, const ScanDescription& description)
{
    const ContainerGrid covering = ContainerGrid::covering(bounds);
    grid = covering;
    highestSteps = covering.toSteps(bounds.getMax());

    const bool hasIntensity = description.metaData.has(Attribute::Intensity);
    const IntensityScale scale(description.minIntensity, description.maxIntensity);
    // Also empties the optional arrays of the previous container; an attribute that is not
    // gathered below must stay empty to count as absent.
    points.clear();
    points.records.resize(indices.size());
    std::transform(indices.begin(), indices.end(), points.records.begin(), [&](std::uint32_t index) {
        const Point& point = source[index];
        NBVector4ub rgba = point.color;
        if (hasIntensity)
            rgba.w = scale.toByte(point.intensity);
        return VoxelLeafNode(covering.toSteps(point.position), rgba, point.normal, point.classification);
    });

    if (description.segmentCount != 0)
        gather(source, indices, &Point::segmentId, points.segmentIds);
    // Basic points have no timestamp member, so this must be decided at compile time.
    if constexpr (std::is_same_v<Point, ExtendedOctreeImportPoint>) {
        if (description.metaData.has(Attribute::Timestamps))
            gather(source, indices, &Point::timestamp, points.timestamps);
    }
}

// The template body is visible in this source file alone, so a further point type needs its own
// instantiation here.
template void EncodedContainer::encode(std::span<const BasicOctreeImportPoint>, std::span<const std::uint32_t>,
                                       const NBBox&, const ScanDescription&);
template void EncodedContainer::encode(std::span<const ExtendedOctreeImportPoint>, std::span<const std::uint32_t>,
                                       const NBBox&, const ScanDescription&);

} // namespace Varnholt::Stratavox
