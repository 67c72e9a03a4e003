/*
 * Turns a scan's description into the fixed-size block that starts a scan file, and back. encode()
 * copies a Fields record to the front, puts the coordinate system's UTF-8 text behind it and
 * stores the checksum last. decode() goes the other way and gives nothing unless checksum, text
 * size, placement and text all pass. It does not look at the magic or the version, which the
 * checksum does not cover either; checkVersion() answers for those, so both calls are needed to
 * judge a block.
 */
#include <nbexport/engine/scan/OctreeFileHeader.h>

#include <nbexport/foundation/Crc32c.h>
#include <nbexport/foundation/geometry/SafeRange.h>
#include <nbexport/foundation/text/Utf8.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <type_traits>

namespace Varnholt::Stratavox {
namespace {

// Fields is copied to and from the block with memcpy and no byte swapping, so on a big-endian
// machine every number in it would come out reversed.
static_assert(std::endian::native == std::endian::little, "scan files hold their records as they lie in memory");

constexpr std::array kMagic{'V', 'H', 'O', 'C', 'T'};
constexpr std::uint32_t kMajorVersion = 3;
constexpr std::uint32_t kMinorVersion = 2;
constexpr std::uint32_t kPreviousMinorVersion = 1;

/// The start of the block as it lies in the file. The coordinate system's text follows it.
struct Fields
{
    std::array<char, 5> magic = kMagic;
    std::array<char, 3> unused{};
    std::uint32_t majorVersion = kMajorVersion;
    std::uint32_t minorVersion = kMinorVersion;
    std::uint32_t checksum = 0; ///< Of everything after it.
    std::uint32_t tableChecksum = 0;
    NBUUID::Bytes id{};
    std::uint64_t pointCount = 0;
    std::uint64_t containerCount = 0;
    std::uint64_t tableOffset = 0;
    std::uint64_t segmentCount = 0;
    ScanPose pose;
    NBBox bounds;
    float minIntensity = 0.0F;
    float maxIntensity = 0.0F;
    PointCloudProvider provider = PointCloudProvider::Unknown;
    std::uint8_t attributeFlags = 0;
    std::uint8_t terrestrial = 0;
    std::array<char, 2> alsoUnused{};
    std::uint64_t coordinateSystemSize = 0;
};

// A member added, removed or resized moves the text and whatever follows it in the block. The size
// check stops the build when that changes the total, and memcpy is only allowed on a trivially
// copyable type.
static_assert(sizeof(Fields) == 216 && std::is_trivially_copyable_v<Fields>);

// 98605 - 216 leaves 98389 bytes for the text, counted in UTF-8 bytes and not in characters.
constexpr std::size_t kMaxCoordinateSystemSize = OctreeFileHeader::kSize - sizeof(Fields);

Fields fieldsOf(std::span<const std::byte> block)
{
    // Copied out rather than read through a cast pointer, as a span of bytes promises no alignment
    // for the 64-bit members.
    Fields fields;
    std::memcpy(&fields, block.data(), sizeof fields);
    return fields;
}

bool isPlacedInSafeRange(const Fields& fields)
{
    // An empty box is let through without a look at its corners; any other must have both corners
    // in range, and the pose is checked in either case.
    const NBBox& bounds = fields.bounds;
    return fields.pose.isInSafeRange() &&
           (bounds.isEmpty() || (inSafeRange(bounds.getMin()) && inSafeRange(bounds.getMax())));
}

/// A project file cannot hold other control characters, and would name another coordinate system than its scan.
bool isPlainText(std::wstring_view text)
{
    return std::ranges::all_of(text, [](wchar_t c) { return c >= L' ' || c == L'\t' || c == L'\n' || c == L'\r'; });
}

std::uint32_t checksumOf(std::span<const std::byte> block)
{
    // Starts at byte 20, right after the checksum itself (5 + 3 + 4 + 4 + 4), and runs to the end
    // of the block, so the text and the unused bytes behind it count too.
    const auto covered = block.subspan(offsetof(Fields, tableChecksum));
    return crc32c(covered.data(), covered.size());
}

} // namespace

std::optional<std::vector<std::byte>> OctreeFileHeader::encode() const
{
    // The size is measured after conversion, since one wide character can take several bytes in
    // UTF-8.
    const std::string coordinateSystem = wideToUtf8(description.metaData.coordinateSystem);
    if (coordinateSystem.size() > kMaxCoordinateSystemSize)
        return std::nullopt;

    const Fields fields{.tableChecksum = tableChecksum,
                        .id = id.getBytes(),
                        .pointCount = pointCount,
                        .containerCount = containerCount,
                        .tableOffset = tableOffset,
                        .segmentCount = description.segmentCount,
                        .pose = description.pose,
                        .bounds = bounds,
                        .minIntensity = description.minIntensity,
                        .maxIntensity = description.maxIntensity,
                        .provider = description.provider,
                        .attributeFlags = description.metaData.attributeFlags,
                        .terrestrial = description.terrestrial,
                        .coordinateSystemSize = coordinateSystem.size()};
    // The vector starts out as zeros, so the space behind the text is the same each time and the
    // checksum depends on the header's values alone.
    std::vector<std::byte> block(kSize);
    std::memcpy(block.data(), &fields, sizeof fields);
    std::memcpy(&block[sizeof fields], coordinateSystem.data(), coordinateSystem.size());
    // Must come after both copies, since it covers the fields and the text. Writing the result
    // into the block does not change it, because the checksum's own bytes are not covered.
    const std::uint32_t checksum = checksumOf(block);
    std::memcpy(&block[offsetof(Fields, checksum)], &checksum, sizeof checksum);
    return block;
}

std::optional<OctreeFileHeader> OctreeFileHeader::decode(std::span<const std::byte, kSize> block)
{
    const Fields fields = fieldsOf(block);
    // The text size has to be checked before the text is touched: the view made from it below
    // would otherwise reach past the block.
    if (fields.checksum != checksumOf(block) || fields.coordinateSystemSize > kMaxCoordinateSystemSize ||
        !isPlacedInSafeRange(fields))
        return std::nullopt;

    const auto* text = reinterpret_cast<const char*>(&block[sizeof fields]);
    const std::wstring coordinateSystem = utf8ToWide({text, fields.coordinateSystemSize});
    if (!isPlainText(coordinateSystem))
        return std::nullopt;

    return OctreeFileHeader{.id = NBUUID(fields.id),
                            .description = {.metaData = {fields.attributeFlags, coordinateSystem},
                                            .pose = fields.pose,
                                            .terrestrial = fields.terrestrial != 0,
                                            .provider = fields.provider,
                                            .minIntensity = fields.minIntensity,
                                            .maxIntensity = fields.maxIntensity,
                                            .segmentCount = fields.segmentCount},
                            .bounds = fields.bounds,
                            .pointCount = fields.pointCount,
                            .containerCount = fields.containerCount,
                            .tableOffset = fields.tableOffset,
                            .tableChecksum = fields.tableChecksum};
}

NBCode OctreeFileHeader::checkVersion(std::span<const std::byte, kSize> block)
{
    const Fields fields = fieldsOf(block);
    // The magic comes first, because the version numbers mean nothing in a file of another kind.
    // After that 4.0 is newer, 3.2 is current, 3.1 is older, and 3.0 or 2.2 is unsupported.
    if (fields.magic != kMagic)
        return NBCode::InvalidScanFile;
    if (fields.majorVersion > kMajorVersion)
        return NBCode::NewerScanVersion;
    if (fields.majorVersion == kMajorVersion && fields.minorVersion == kMinorVersion)
        return NBCode::Success;
    if (fields.majorVersion == kMajorVersion && fields.minorVersion == kPreviousMinorVersion)
        return NBCode::OlderScanVersion;
    return NBCode::UnsupportedScanVersion;
}

} // namespace Varnholt::Stratavox
