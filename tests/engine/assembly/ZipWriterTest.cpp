/*
 * Writes ZIP archives and checks them byte by byte, with minizip and with the project's own
 * reader. An entry goes in through addEntry, or through beginEntry with its size, write and
 * endEntry; finish then adds the directory without which nothing can be read. The first failure
 * sticks: later calls return false and error keeps its reason. Beyond plain archives the tests
 * cover more entries than 16 bits count, full disks, pipes, and entries or offsets beyond 4 GiB.
 */
#include <nbexport/engine/assembly/ZipWriter.h>

#include <nbexport/foundation/files/Filesystem.h>
#include <nbexport/foundation/files/NBMemoryMapFile.h>
#include <nbexport/foundation/text/Utf8.h>
#include <nbexport/project/container/ZipDirectory.h>
#include <nbexport/project/container/ZipEntry.h>
#include <nbexport/project/container/ZipExtraction.h>

#include <support/FullDisk.h>
#include <support/TempFolder.h>
#include <support/ZipContents.h>

#include <gmock/gmock.h>

#include <cerrno>
#include <cstdlib>
#include <random>
#include <thread>

#include <unistd.h>

namespace Varnholt::Stratavox::Import {
namespace {

using namespace Testing;

// The result is a view, so the string has to outlive it. A temporary passed within the same call
// expression lives long enough.
std::span<const std::uint8_t> bytesOf(const std::string& text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string noise(std::size_t size)
{
    // The fixed seed gives the same bytes on every run, so sizes and disk limits below can rely on
    // them.
    std::mt19937 random(7);
    std::string bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random());
    return bytes;
}

bool writeArchive(const std::wstring& path, const ZipContents& entries)
{
    ZipWriter archive(path);
    for (const auto& [name, bytes] : entries) {
        if (!archive.addEntry(name, bytesOf(bytes)))
            return false;
    }
    return archive.finish();
}

/// What our own reader makes of an archive: each entry extracted into a folder of its own.
ZipContents extracted(const std::wstring& archive, const ZipContents& expected)
{
    TempFolder folder;
    const Project::Extraction extraction = Project::extractZip(archive, folder.path());
    EXPECT_TRUE(extraction.complete()) << extraction.problem;
    ZipContents contents;
    for (const auto& entry : expected) {
        const std::wstring path = folder / utf8ToWide(entry.first);
        // A missing file gets a text of its own, so the comparison names it instead of stopping at
        // a read error.
        contents.emplace_back(entry.first, Filesystem::exists(path) ? readFile(path) : "(missing)");
    }
    return contents;
}

// Reads the directory records in file order and fills directory on the way. findZipDirectory has
// to run first, as it supplies the count and the start.
std::vector<Project::ZipEntry> directoryOf(const std::wstring& path, Project::ZipDirectory& directory)
{
    NBMemoryMapFile file(path);
    EXPECT_TRUE(file.createFileHandleOnlyRead());
    EXPECT_TRUE(Project::findZipDirectory(file, directory).complete());
    std::vector<Project::ZipEntry> entries(directory.entryCount);
    // A local copy, because readZipEntry moves it on to the next record while directory.offset
    // must keep pointing at the first one.
    std::uint64_t offset = directory.offset;
    for (Project::ZipEntry& entry : entries)
        EXPECT_TRUE(Project::readZipEntry(file, directory.shift, offset, entry).complete());
    return entries;
}

TEST(ZipWriter, WritesArchivesThatAnotherReaderAndOursReadBack)
{
    const std::string text = "<Project>" + std::string(40'000, 'x') + "</Project>";
    const struct
    {
        const char* what;
        ZipContents entries;
    } cases[] = {
        {"no entry", {}},
        {"an empty entry", {{"empty.xml", ""}}},
        {"a document", {{"project.xml", text}}},
        // More than one block of the deflater, which cannot pack them.
        {"bytes that do not pack", {{"noise.bin", noise(300'000)}}},
        {"several, in their order", {{"b.xml", text}, {"a/c.bin", noise(10)}, {"a.xml", ""}, {"d", "d"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const std::wstring path = folder / L"a.zip";
        ASSERT_TRUE(writeArchive(path, c.entries));
        // minizip opens no archive without entries, whoever wrote it.
        if (!c.entries.empty()) {
            EXPECT_EQ(readZipContents(path), c.entries);
        }
        // Contents are compared as a sequence of names and bytes, including empty entries and one
        // inside a subfolder.
        EXPECT_EQ(extracted(path, c.entries), c.entries);
    }
}

TEST(ZipWriter, DatesAndMarksEachEntryAsTheEarlierWriterDid)
{
    TempFolder folder;
    const std::wstring path = folder / L"a.zip";
    ASSERT_TRUE(writeArchive(path, {{"project.xml", "<Project/>"}, {"noise.bin", noise(1000)}}));
    const std::string bytes = readFile(path);
    // The local header: version 2.0, no flags, deflated, 00:00 on 1 January 1980.
    EXPECT_EQ(bytes.substr(0, 14), std::string("PK\x03\x04\x14\0\0\0\x08\0\0\0\x21\0", 14));
    Project::ZipDirectory directory;
    const std::vector<Project::ZipEntry> entries = directoryOf(path, directory);
    ASSERT_EQ(entries.size(), 2U);
    for (const Project::ZipEntry& entry : entries) {
        EXPECT_EQ(entry.flags, 0);
        EXPECT_EQ(entry.method, Project::ZipEntry::kDeflated);
    }
    // The internal attributes of the first directory record mark text; those of the second do not.
    const std::size_t firstRecord = directory.offset;
    // A record has 46 fixed bytes and then its name, with no extra field here, so the second one
    // starts 46 + 11 = 57 bytes after the first.
    const std::size_t secondRecord = firstRecord + 46 + entries[0].name.size();
    // The internal attributes are two bytes at offset 36 of a record.
    EXPECT_EQ(bytes.substr(firstRecord + 36, 2), std::string("\x01\0", 2));
    EXPECT_EQ(bytes.substr(secondRecord + 36, 2), std::string("\0\0", 2));
    // No comment, and nothing behind the end record.
    EXPECT_EQ(bytes.substr(bytes.size() - 22, 4), "PK\x05\x06");
    EXPECT_EQ(bytes.substr(bytes.size() - 2), std::string("\0\0", 2));
}

TEST(ZipWriter, CountsMoreEntriesThanThePlainEndRecordHoldsInAZip64EndRecord)
{
    TempFolder folder;
    const std::wstring path = folder / L"many.zip";
    // 65,536 is one more than the end record's 16-bit counts can express.
    constexpr std::size_t kEntries = 0x10000;
    {
        ZipWriter archive(path);
        for (std::size_t i = 0; i < kEntries; ++i)
            ASSERT_TRUE(archive.addEntry(std::to_string(i), {})) << i;
        ASSERT_TRUE(archive.finish());
    }
    const std::string bytes = readFile(path);
    // The plain end record defers its counts; the locator stands right before it.
    EXPECT_EQ(bytes.substr(bytes.size() - 14, 4), "\xFF\xFF\xFF\xFF");
    // The locator has 20 bytes and ends where the 22 bytes of the end record begin.
    EXPECT_EQ(bytes.substr(bytes.size() - 42, 4), "PK\x06\x07");
    Project::ZipDirectory directory;
    const std::vector<Project::ZipEntry> entries = directoryOf(path, directory);
    ASSERT_EQ(entries.size(), kEntries);
    EXPECT_EQ(entries.back().name, std::to_string(kEntries - 1));
    const std::optional<ZipContents> contents = readZipContents(path);
    ASSERT_TRUE(contents);
    EXPECT_EQ(contents->size(), kEntries);
}

TEST(ZipWriter, EndsAtTheFirstFailureWithItsReason)
{
    const std::string document = noise(200'000);
    const struct
    {
        const char* what;
        // Noise does not shrink, so the limits cut at known places. 10 bytes are less than the 30
        // of a local header. In the last case 30 + 5 + 200,000 for the entry and 46 + 5 + 22 for
        // directory and end record make at least 200,108, just over the limit.
        std::uint64_t bytesOnDisk;
        int error;
    } cases[] = {
        {"no room for the first header", 10, EFBIG},
        {"no room for the packed bytes", 100'000, EFBIG},
        {"no room for the directory", 200'100, EFBIG},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        ZipWriter archive(folder / L"a.zip");
        {
            const FullDisk disk(c.bytesOnDisk);
            // Output may be held back in memory, so the failure can surface in either call and the
            // two are judged together.
            const bool written = archive.addEntry("a.bin", bytesOf(document)) && archive.finish();
            EXPECT_FALSE(written);
        }
        EXPECT_TRUE(archive.failed());
        EXPECT_EQ(archive.error(), c.error);
        // Later calls keep the first reason.
        EXPECT_FALSE(archive.addEntry("b.bin", {}));
        EXPECT_FALSE(archive.finish());
        EXPECT_EQ(archive.error(), c.error);
    }

    // Every write to this device fails with ENOSPC, whereas the disk limit above shows up as
    // EFBIG.
    ZipWriter full(L"/dev/full");
    EXPECT_FALSE(full.addEntry("a.bin", bytesOf(document)) && full.finish());
    EXPECT_EQ(full.error(), ENOSPC);

    TempFolder folder;
    ZipWriter nowhere(folder / L"no/a.zip");
    // The constructor does not report that the file cannot be created; the first entry does.
    EXPECT_FALSE(nowhere.addEntry("a.bin", {}));
    EXPECT_EQ(nowhere.error(), ENOENT);
}

TEST(ZipWriter, WritesIntoAPipeWhileNoHeaderHasToBeRewrittenThere)
{
    std::array<int, 2> pipe{};
    ASSERT_EQ(::pipe(pipe.data()), 0);
    std::string received;
    // The pipe holds little, so without a thread that drains it the writer would block. received
    // is read only after join and needs no lock.
    std::thread reader([&] {
        std::array<char, 4096> block{};
        for (ssize_t got = 0; (got = ::read(pipe[0], block.data(), block.size())) > 0;)
            received.append(block.data(), static_cast<std::size_t>(got));
    });
    // Both flags start as the opposite of what is expected, so a value that was never assigned
    // fails the test.
    bool small = false;
    bool large = true;
    int error = 0;
    {
        // The constructor has to open the file at once, because the descriptor behind this path is
        // closed next. With that one closed the archive holds the last write end, and its
        // destruction at the end of the block lets the reader see the end of the data; otherwise
        // join would wait forever.
        ZipWriter archive(L"/proc/self/fd/" + std::to_wstring(pipe[1]));
        ::close(pipe[1]);
        // Small enough for its header to be completed before it leaves the writer.
        small = archive.addEntry("small.xml", bytesOf("<small/>"));
        // Its header has gone into the pipe before its sizes are known.
        large = archive.addEntry("large.bin", bytesOf(noise(1'000'000)));
        error = archive.error();
    }
    reader.join();
    ::close(pipe[0]);
    EXPECT_TRUE(small);
    EXPECT_FALSE(large);
    // Completing the large entry's header means seeking back, which a pipe answers with ESPIPE.
    EXPECT_EQ(error, ESPIPE);
    EXPECT_EQ(received.substr(0, 4), "PK\x03\x04");
}

TEST(ZipWriter, RefusesWhatItCannotWrite)
{
    TempFolder folder;
    ZipWriter longName(folder / L"a.zip");
    // The name's length is a 16-bit field, so 65,536 characters cannot be recorded.
    EXPECT_FALSE(longName.beginEntry(std::string(0x10000, 'a'), 0));
    EXPECT_EQ(longName.error(), ENAMETOOLONG);

    ZipWriter larger(folder / L"b.zip");
    ASSERT_TRUE(larger.beginEntry("a", 1));
    // Two bytes go into an entry announced with one, and the writer holds to the announced size.
    EXPECT_FALSE(larger.write(bytesOf("ab")));
    EXPECT_EQ(larger.error(), EFBIG);

    ZipWriter open(folder / L"c.zip");
    ASSERT_TRUE(open.beginEntry("a", 1));
    // The entry is still open; it needs endEntry before finish.
    EXPECT_FALSE(open.finish());
}

// Slow, and gigabytes on disk: run by scripts/check-zip64, which names a folder for the archives in ZIP64_FOLDER and
// reads them again with other readers.
class LargeZip : public testing::Test
{
protected:
    std::wstring path(const wchar_t* name) const
    {
        // With the variable set, archives stay in that folder for other readers; otherwise they go
        // into the temporary folder.
        const char* kept = std::getenv("ZIP64_FOLDER");
        return kept != nullptr ? Filesystem::combine(utf8ToWide(kept), name) : m_folder / name;
    }

private:
    TempFolder m_folder;
};

// 4,294,967,297: the size no longer fits into the 32-bit fields of a plain archive.
constexpr std::uint64_t kBeyond32Bits = (std::uint64_t{1} << 32U) + 1;

/// An entry of just over 4 GiB, `block` repeated, and a small one behind it; read back by our own reader.
std::vector<Project::ZipEntry> writeLargeEntry(const std::wstring& path, const std::string& block,
                                               Project::ZipDirectory& directory)
{
    {
        ZipWriter archive(path);
        EXPECT_TRUE(archive.beginEntry("large.bin", kBeyond32Bits));
        // With blocks of 16 MiB this makes 256 full writes and a last one of a single byte.
        for (std::uint64_t left = kBeyond32Bits; left > 0;) {
            const auto now = static_cast<std::size_t>(std::min<std::uint64_t>(left, block.size()));
            if (!archive.write(bytesOf(block).first(now))) {
                ADD_FAILURE() << "cannot write: " << archive.error();
                // Callers check for an empty result before they touch the first entry.
                return {};
            }
            left -= now;
        }
        EXPECT_TRUE(archive.endEntry() && archive.addEntry("after.xml", bytesOf("<after/>")) && archive.finish());
    }
    std::vector<Project::ZipEntry> entries = directoryOf(path, directory);
    EXPECT_EQ(entries.size(), 2U);
    EXPECT_EQ(entries.front().size, kBeyond32Bits);
    EXPECT_EQ(entries.back().size, 8U);
    return entries;
}

TEST_F(LargeZip, DISABLED_KeepsTheSizesOfAnEntryBeyond4GiBInZip64Fields)
{
    Project::ZipDirectory directory;
    const auto entries = writeLargeEntry(path(L"large entry.zip"), std::string(std::size_t{1} << 24U, '\0'), directory);
    ASSERT_FALSE(entries.empty());
    // Zeros pack to well below one part in 500, so only the unpacked size exceeds 32 bits while
    // the packed size and the offsets stay small.
    EXPECT_LT(entries.front().compressedSize, kBeyond32Bits / 500);
}

TEST_F(LargeZip, DISABLED_KeepsAnOffsetBeyond4GiBInAZip64Field)
{
    // The deflater's window is far shorter than the block, so nothing of it packs.
    Project::ZipDirectory directory;
    const auto entries = writeLargeEntry(path(L"large offset.zip"), noise(std::size_t{1} << 24U), directory);
    ASSERT_FALSE(entries.empty());
    EXPECT_GT(entries.front().compressedSize, kBeyond32Bits);
    // The small entry lies behind the large one, so its own sizes are small and its offset is what
    // needs the 64-bit field.
    EXPECT_GT(entries.back().localHeaderOffset, kBeyond32Bits);
    EXPECT_GT(directory.offset, kBeyond32Bits);
}

} // namespace
} // namespace Varnholt::Stratavox::Import
