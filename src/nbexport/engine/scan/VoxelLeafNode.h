#pragma once

#include <nbexport/foundation/geometry/NBVector.h>

#include <array>
#include <cstdint>
#include <type_traits>

namespace Varnholt::Stratavox {

/// One point as a scan file stores it. Its position counts grid steps from its container's origin;
/// `VoxelTreeRawPointConverter` turns that into metres.
class VoxelLeafNode
{
public:
    static constexpr unsigned kBitsPerAxis = 23;
    static constexpr std::uint32_t kMaxStep = (1U << kBitsPerAxis) - 1;

    using Steps = std::array<std::uint32_t, 3>;

    VoxelLeafNode() = default;
    /// No step may exceed `kMaxStep`.
    VoxelLeafNode(const Steps& steps, const NBVector4ub& rgba, std::uint16_t normal, std::uint8_t classification)
        : m_words{steps[0] | std::uint32_t{classification} << kByteShift,
                  steps[1] | std::uint32_t{normal} << kByteShift,
                  steps[2] | (std::uint32_t{normal} >> 8U) << kByteShift},
          m_rgba(rgba)
    {}

    Steps getSteps() const { return {m_words[0] & kMaxStep, m_words[1] & kMaxStep, m_words[2] & kMaxStep}; }

    /// Red, green, blue, and the intensity as the fourth byte.
    const NBVector4ub& getRGBA() const { return m_rgba; }
    /// An index of `NormalUtils`.
    std::uint16_t getNormal() const
    {
        return static_cast<std::uint16_t>(m_words[1] >> kByteShift | (m_words[2] >> kByteShift) << 8U);
    }

    std::uint8_t getLidarClassification() const { return static_cast<std::uint8_t>(m_words[0] >> kByteShift); }
    void setLidarClassification(std::uint8_t classification)
    {
        m_words[0] = (m_words[0] & (kMaxStep | kDeleteFlag)) | std::uint32_t{classification} << kByteShift;
    }

    bool getDeleteFlag() const { return (m_words[0] & kDeleteFlag) != 0; }
    void setDeleteFlag(bool deleted) { m_words[0] = deleted ? m_words[0] | kDeleteFlag : m_words[0] & ~kDeleteFlag; }

private:
    static constexpr std::uint32_t kDeleteFlag = 1U << kBitsPerAxis;
    static constexpr unsigned kByteShift = 24;

    /// One word per axis: the steps below, and on top the classification and the normal's low and high byte.
    std::array<std::uint32_t, 3> m_words{};
    NBVector4ub m_rgba;
};

static_assert(sizeof(VoxelLeafNode) == 16 && std::is_trivially_copyable_v<VoxelLeafNode>);

} // namespace Varnholt::Stratavox
