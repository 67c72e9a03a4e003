/*
 * Writes a small healthy scan, then alters, cuts, forges, replaces or hides its file and checks
 * that loading or reading refuses it. The two steps share the work: loading checks the header and
 * the container table, while the points are read from the file later, container by container,
 * against the checksum in their table row. Damage among the points therefore shows only in the
 * second step. Refusals are expected to name the file in the log, and a failed load must leave the
 * loaded scan as it was.
 */
#include <nbexport/engine/scan/ScanFileReader.h>
#include <nbexport/engine/scan/VoxelTreeRunTime.h>
#include <nbexport/foundation/Crc32c.h>
#include <nbexport/foundation/files/Filesystem.h>
#include <nbexport/foundation/files/NativePath.h>
#include <nbexport/foundation/text/Utf8.h>

#include <support/FewFileDescriptors.h>
#include <support/LogCapture.h>
#include <support/TempFolder.h>
#include <support/TestScan.h>
#include <support/Vectors.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

namespace Varnholt::Stratavox::Testing {
namespace {

/// A small scan with all three blocks in each of its containers.
class ScanFile : public testing::Test
{
protected:
    ScanFile()
    {
        // 16 points at 8 per container need at least two containers, so a table with several rows
        // is tested.
        writeScan(path, gridPoints(4, 4, 1), {.timestamps = true, .segmentCount = 1, .pointsPerContainer = 8});
        healthy = readFile(path);
    }

    NBCode load() { return scan.loadFromMedium(path); }

    // Stops at the first container that fails, so a broken file leaves one complaint and not one
    // per container. A failed read must also hand out no records, not even those read before the
    // failure.
    bool readsEveryContainer() const
    {
        ContainerPoints points;
        for (std::size_t i = 0; i < scan.getAmountOfVoxelContainers(); ++i) {
            if (!scan.getVoxelContainerAt(i)->readPoints(points)) {
                EXPECT_TRUE(points.records.empty());
                return false;
            }
        }
        return true;
    }

    TempFolder folder;
    std::wstring path = folder / L"scan.nbs";
    std::string healthy;
    NBEngineState state;
    // Keeps a pointer to state, which is declared before it and so outlives it.
    VoxelTreeRunTime scan{&state};
};

TEST_F(ScanFile, MagicAndVersionDecideTheCode)
{
    // The major version decides first: 4 is newer and 2 unsupported whatever the minor. Within
    // major 3, minor 2 is current, 1 is older, and both 0 and 3 are unsupported.
    const struct
    {
        char first, major, minor;
        NBCode code;
    } cases[] = {
        {'V', 3, 2, NBCode::Success},
        {'V', 3, 1, NBCode::OlderScanVersion},
        {'V', 3, 0, NBCode::UnsupportedScanVersion},
        {'V', 3, 3, NBCode::UnsupportedScanVersion},
        {'V', 2, 2, NBCode::UnsupportedScanVersion},
        {'V', 4, 0, NBCode::NewerScanVersion},
        {'X', 3, 2, NBCode::InvalidScanFile},
    };
    // The explicit length keeps the zero bytes, at the first of which the literal would otherwise
    // end. Both versions are little-endian 32-bit numbers below 256, so the loop can set them by
    // their lowest byte.
    ASSERT_TRUE(healthy.starts_with(std::string("VHOCT\0\0\0\3\0\0\0\2\0\0\0", 16)));
    for (const auto& c : cases) {
        std::string bytes = healthy;
        bytes[0] = c.first;
        bytes[kMajorVersionAt] = c.major;
        bytes[kMinorVersionAt] = c.minor;
        writeFile(path, bytes);
        const LogCapture log;
        EXPECT_EQ(VoxelTreeRunTime::checkFileFormat(path), c.code) << +c.major << '.' << +c.minor;
        EXPECT_EQ(load(), c.code);
        // The path must be logged for exactly those codes that isLoaded denies.
        EXPECT_EQ(log.contains(path), !isLoaded(c.code));
    }
}

TEST_F(ScanFile, NoChangedByteGoesUnnoticed)
{
    constexpr std::size_t kEndOfFields = 220;
    // Starts behind the version numbers, whose changes have codes of their own. At 220 the loop
    // jumps to the last byte of the header and then goes on byte by byte to the end of the file.
    for (std::size_t at = kMinorVersionAt + 4; at < healthy.size();
         at = at == kEndOfFields ? OctreeFileHeader::kSize - 1 : at + 1) {
        std::string bytes = healthy;
        bytes[at] ^= 0x40;
        writeFile(path, bytes);
        const LogCapture log;
        // Loading may succeed when the changed byte belongs to the points, but then reading has to
        // fail.
        ASSERT_FALSE(isLoaded(load()) && readsEveryContainer()) << at;
        ASSERT_TRUE(log.contains(path)) << at;
    }
}

TEST_F(ScanFile, AFileOfAnotherLengthDoesNotLoad)
{
    // The lengths are an empty file, a header short of one byte, a header alone, a file short by
    // the size of a table row, and one byte less or more than the right length.
    for (const std::size_t size : {std::size_t{0}, OctreeFileHeader::kSize - 1, OctreeFileHeader::kSize,
                                   healthy.size() - sizeof(ContainerEntry), healthy.size() - 1, healthy.size() + 1}) {
        // The added x matters only for the longest size; the other sizes cut it off again.
        writeFile(path, (healthy + "x").substr(0, size));
        EXPECT_EQ(load(), NBCode::InvalidScanFile) << size;
    }
    EXPECT_EQ(scan.loadFromMedium(folder / L"missing.nbs"), NBCode::InvalidScanFile);
    EXPECT_EQ(scan.loadFromMedium(folder.path()), NBCode::InvalidScanFile);
}

TEST_F(ScanFile, ImpossibleValuesAreRefusedAlsoUnderValidChecksums)
{
    // Multiplied by a record size of 16 bytes or more, 2^60 passes the range of 64 bits. A length
    // computed without an overflow check would wrap and might seem to fit the file.
    constexpr std::uint64_t kHuge = std::uint64_t{1} << 60;
    using Forgery = void (*)(OctreeFileHeader&, ContainerEntry&);
    // Changes nothing and must load. This shows that the others are refused for their values and
    // not for the way the file is put together again.
    const Forgery honest = [](auto&, auto&) {};
    // Some of these agree with themselves and need a check of their own. Raising both point counts
    // keeps their sum right, so only the file's size speaks against it. A step of 1e308 with zero
    // steps still gives a finite box. A timestamp block one byte before the table would run into
    // it, and an origin moved by 100 leaves the bounds in the header.
    const Forgery forgeries[] = {
        honest,
        [](auto& header, auto&) { header.containerCount += kHuge; },
        [](auto& header, auto&) { ++header.pointCount; },
        [](auto& header, auto&) { header.description.pose.scale.x = NAN; },
        [](auto& header, auto&) { header.description.pose.scale.x = 1e308; },
        [](auto& header, auto&) { header.bounds = NBBox(NBVector3d(), HUGE_VAL); },
        [](auto& header, auto&) { header.description.metaData.coordinateSystem = L"EPSG:\x1d"; },
        [](auto& header, auto& entry) { header.pointCount += kHuge, entry.pointCount += kHuge; },
        [](auto&, auto& entry) { entry.pointsOffset = 0; },
        [](auto&, auto& entry) { entry.segmentsOffset = ~std::uint64_t{0}; },
        [](auto& header, auto& entry) { entry.timestampsOffset = header.tableOffset - 1; },
        [](auto&, auto& entry) { entry.grid.step = NAN; },
        [](auto&, auto& entry) { entry.grid.step = 1e308, entry.highestSteps = {}; },
        [](auto&, auto& entry) { entry.grid.origin.y += 100; },
    };
    for (const Forgery& forge : forgeries) {
        writeFile(path, healthy);
        OctreeFileHeader header;
        std::vector<ContainerEntry> table;
        ASSERT_EQ(ScanFileReader(path).readHeaderAndTable(header, table), NBCode::Success);
        forge(header, table[0]);

        std::string bytes = healthy;
        // Taken from the real table and not from header.containerCount, which a forgery may have
        // raised far beyond the memory that is copied here.
        const std::size_t tableSize = table.size() * sizeof(ContainerEntry);
        // Has to be set before encode, because the encoded header carries it.
        header.tableChecksum = crc32c(table.data(), tableSize);
        std::memcpy(&bytes[header.tableOffset], table.data(), tableSize);
        std::memcpy(bytes.data(), header.encode().value().data(), OctreeFileHeader::kSize);
        writeFile(path, bytes);
        EXPECT_EQ(load(), forge == honest ? NBCode::Success : NBCode::InvalidScanFile) << &forge - forgeries;
    }
}

TEST_F(ScanFile, CountsAndOffsetsGoBeyond32Bits)
{
    // All rows of the table share one full container, which lies behind a hole that takes no room on the disk.
    constexpr std::uint64_t kOffset = 5'000'000'000;
    // This is 65,536, and 70,000 such containers hold 4,587,520,000 points, more than the
    // 4,294,967,296 that 32 bits can tell apart.
    constexpr std::uint64_t kPoints = ContainerEntry::kMaxPoints;
    ContainerPoints points;
    points.records.assign(kPoints, VoxelLeafNode({1, 2, 3}, {}, 0, 0));
    // Every row has the same offset and checksum, so a single block of points satisfies all of
    // them.
    const std::vector<ContainerEntry> table(70'000, {.grid = {},
                                                     .highestSteps = {1, 2, 3},
                                                     .checksum = points.checksum(),
                                                     .pointCount = kPoints,
                                                     .pointsOffset = kOffset});
    const OctreeFileHeader header{.description = {},
                                  .bounds = table[0].getBounds(),
                                  .pointCount = kPoints * table.size(),
                                  .containerCount = table.size(),
                                  .tableOffset = kOffset + kPoints * sizeof(VoxelLeafNode),
                                  .tableChecksum = crc32c(table.data(), table.size() * sizeof(ContainerEntry))};

    std::ofstream file(Filesystem::toNative(path), std::ios::binary);
    const auto write = [&](const auto& values) {
        file.write(reinterpret_cast<const char*>(values.data()), std::ssize(std::as_bytes(std::span(values))));
    };
    write(header.encode().value());
    // Seeking beyond the end and writing there leaves the gap unwritten; it reads as zeros.
    file.seekp(kOffset);
    write(points.records);
    write(table);
    // Flushes the stream; load would otherwise find a file that is too short.
    file.close();

    ASSERT_EQ(load(), NBCode::Success);
    // Cut to 32 bits the total would be 292,552,704.
    EXPECT_EQ(scan.getTotalAmountOfPoints(), 4'587'520'000U);
    EXPECT_EQ(scan.getEstimatedNumberOfVisiblePoints(), 4'587'520'000U);
    // Both the row, far down the table, and the block behind 5,000,000,000 bytes have to be
    // reached.
    EXPECT_TRUE(scan.getVoxelContainerAt(table.size() - 1)->readPoints(points));
}

TEST_F(ScanFile, AFileThatChangesAfterLoadingFailsTheRead)
{
    ASSERT_EQ(load(), NBCode::Success);
    EXPECT_TRUE(readsEveryContainer());

    // The new file is a healthy scan too, but the table in memory describes the old one, so its
    // offsets and checksums no longer match.
    writeScan(path, randomPoints(100, {{}, 4.0}));
    EXPECT_FALSE(readsEveryContainer());
    writeFile(path, healthy.substr(0, OctreeFileHeader::kSize + 10));
    EXPECT_FALSE(readsEveryContainer());
    Filesystem::remove(path);
    EXPECT_FALSE(readsEveryContainer());

    EXPECT_EQ(load(), NBCode::InvalidScanFile);
    // These are the 4 x 4 points of the first load.
    EXPECT_EQ(scan.getTotalAmountOfPoints(), 16U) << "a failed load changes nothing";
}

TEST_F(ScanFile, AFileThatCannotBeOpenedIsNamedWithTheSystemsReason)
{
    // Once without a limit, for the sanitizer's sake.
    ASSERT_TRUE(isLoaded(load()) && readsEveryContainer());
    const std::wstring missing = folder / L"missing.nbs";
    const struct
    {
        const char* name;
        std::wstring path;
        std::function<bool()> fails;
        int error; ///< 0 where the system has no reason to give.
    } cases[] = {
        {"missing", missing, [&] { return !isLoaded(scan.loadFromMedium(missing)); }, ENOENT},
        {"a folder", folder.path(), [&] { return !isLoaded(scan.loadFromMedium(folder.path())); }, 0},
        {"no descriptor to load", path,
         [&] {
             // Lives until the return value is computed, so the limit holds during the load.
             const FewFileDescriptors none(0);
             return !isLoaded(load());
         },
         EMFILE},
        {"no descriptor to read", path,
         [&] {
             // Loading comes before the limit, so that only the later opening for the points can
             // fail.
             const bool loaded = isLoaded(load());
             const FewFileDescriptors none(0);
             return loaded && !readsEveryContainer();
         },
         EMFILE},
    };
    for (const auto& c : cases) {
        const LogCapture log;
        ASSERT_TRUE(c.fails()) << c.name;
        std::string expected = wideToUtf8(c.path) + ": the scan file cannot be opened";
        if (c.error != 0)
            expected.append(": ").append(std::strerror(c.error));
        // Exactly one complaint is allowed, with the system's reason at its end where there is
        // one.
        EXPECT_THAT(log.complaints(), testing::ElementsAre(expected)) << c.name;
    }
}

TEST_F(ScanFile, ARecordPlacesTheScanAndTheFileSaysWhatThePointsCarry)
{
    VoxelTreeNode record;
    record.id = L"first";
    record.path = L"/moved/away/scan.nbs";
    record.translation = {10, 0, 0};
    record.visible = false;
    record.deletedClassifications = {7, 300};
    // The placement then comes from the record and not from the file's header.
    scan.setUseFileHeaderTransform(false);
    // The recorded path does not exist, and no search path is set yet where the file could be
    // looked for by its name.
    EXPECT_FALSE(scan.onLoad(record));

    scan.setSearchPaths({folder.path()});
    ASSERT_TRUE(scan.onLoad(record));
    EXPECT_EQ(scan.getFileName(), path);
    EXPECT_EQ(scan.getId(), L"first");
    // The grid ends at (3, 3, 0), and the record moves it by 10 along x.
    EXPECT_THAT(scan.getBoundingBox().getMax(), IsNear({13, 3, 0}));
    EXPECT_FALSE(scan.isVisible());
    // The record says nothing of these, so they must come from the file.
    EXPECT_TRUE(scan.hasRGB() && scan.hasTimeStamp() && scan.hasSegmentInfo());
    EXPECT_TRUE(scan.isClassificationDeleted(7));
    // 300 is dropped on loading and does not come back when the scan is saved.
    EXPECT_THAT(scan.onSave().deletedClassifications, testing::ElementsAre(7));

    record.scale.z = INFINITY;
    EXPECT_FALSE(scan.onLoad(record));
}

TEST_F(ScanFile, ANamesakeStandsInOnlyForAScanThatTheSystemCallsMissing)
{
    // A link to itself cannot be examined (ELOOP): what it hides may be the scan itself, and not its namesake.
    const std::wstring loop = folder / L"moved/scan.nbs";
    Filesystem::createDirectory(Filesystem::parentPath(loop), true);
    std::filesystem::create_symlink("scan.nbs", Filesystem::toNative(loop));
    VoxelTreeNode record;
    record.id = L"first";
    record.path = loop;
    // A healthy scan.nbs lies in this folder, so taking the namesake would succeed and go
    // unnoticed without the checks below.
    scan.setSearchPaths({folder.path()});
    const LogCapture log;
    EXPECT_FALSE(scan.onLoad(record));
    EXPECT_THAT(log.complaints(),
                testing::ElementsAre(wideToUtf8(loop) + ": the scan file cannot be opened: " + std::strerror(ELOOP)));
}

} // namespace
} // namespace Varnholt::Stratavox::Testing
