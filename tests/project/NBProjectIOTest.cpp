/*
 * Tests opening a project archive: it is unpacked into a temporary folder, its XML is normalised
 * and parsed, and a damaged or missing project is replaced by a numbered backup. The helpers build
 * archives byte by byte, so that sizes, offsets and records can be untrue in chosen ways. Guards
 * play other programs, weak file systems and scarce memory, disk or descriptors. Much rests on one
 * distinction: damage to the archive brings in a backup, while a failure of the surroundings must
 * leave the files as they are. The test seams are global to the process, so what a test sets there
 * has to be reset before the next.
 */
#include <nbexport/project/NBProjectIO.h>
#include <nbexport/project/NBProjectIOTesting.h>

#include <support/FewFileDescriptors.h>
#include <support/FullDisk.h>
#include <support/LogCapture.h>
#include <support/ProjectXml.h>
#include <support/TempFolder.h>
#include <support/TemporaryFolderIn.h>
#include <support/TestProject.h>

#include <nbexport/foundation/MemoryTesting.h>
#include <nbexport/foundation/files/AtomicMoveTesting.h>
#include <nbexport/foundation/files/NBMemoryMapFile.h>
#include <nbexport/foundation/files/NativePath.h>
#include <nbexport/foundation/text/Strings.h>
#include <nbexport/project/container/DashReplacingWriter.h>
#include <nbexport/project/container/XmlNormalisation.h>
#include <nbexport/project/container/ZipDirectory.h>
#include <nbexport/project/container/ZipEntry.h>
#include <nbexport/project/container/ZipExtraction.h>
#include <nbexport/projectfile/elements/CnbpDocument.h>

#include <gmock/gmock.h>
#include <zlib.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <utility>

namespace Varnholt::Stratavox::Project {
namespace {

using namespace Stratavox::Testing;
using testing::ElementsAre;
using testing::HasSubstr;

// The name goes into the attribute as it is, so it must hold no quote or markup. Tests read it
// back as the version to learn which archive was opened.
std::string documentNamed(const std::string& name)
{
    return "<Varnholt Version=\"" + name + "\"/>";
}

// Appends an integer with its lowest byte first, as the zip format has it, whatever the machine's
// own order. The type sets the width of the field: `append<std::uint16_t>(record, 45)` adds the
// bytes 2D 00. Where a call names no type, the variable's own type decides, so changing that type
// would change the layout.
template <class Value>
void append(std::string& bytes, Value value)
{
    for (std::size_t i = 0; i < sizeof(Value); ++i)
        bytes += static_cast<char>((static_cast<std::uint64_t>(value) >> (8 * i)) & 0xFF);
}

// Packs bytes as a zip entry holds them: a bare deflate stream without zlib's header and checksum,
// which is what the negative window size asks for.
std::string rawDeflate(const std::string& bytes)
{
    // Zeroed, so that zlib finds no allocation functions in it and takes its own.
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // The bound holds for packing in a single call, so one `deflate` with `Z_FINISH` is enough and
    // needs no loop. It depends on the stream's settings and is therefore asked for after
    // `deflateInit2`.
    std::string packed(deflateBound(&stream, bytes.size()), '\0');
    // zlib's input pointer is not const by default, but `deflate` does not write through it.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(packed.data());
    stream.avail_out = static_cast<uInt>(packed.size());
    deflate(&stream, Z_FINISH);
    // Cuts the buffer from the bound to what was really written; spare zeros would otherwise count
    // as packed data.
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    return packed;
}

/// What follows the entry in an archive of `writeZip64`.
struct Zip64Layout
{
    /// The directory's place stands in a zip64 end record too, as for archives of many entries.
    bool zip64End = false;
    /// The length of the zip64 end record's extensible data sector.
    std::size_t extensibleData = 0;
    /// The directory's record ends in a comment that looks like the locator of a zip64 end record that is not there.
    bool strayLocator = false;
};

/// An archive of one entry whose sizes and offset stand in zip64 fields, as writers store them for large entries.
/// `announced` is the size that it claims for the entry.
void writeZip64(const std::wstring& path, const std::string& name, const std::string& bytes, bool deflated,
                std::uint64_t announced, const Zip64Layout& layout = {})
{
    const bool zip64End = layout.zip64End;
    std::string comment;
    // These 4 + 4 + 8 + 4 = 20 bytes have the length of a real locator. As the comment ends the
    // directory and the end record follows at once, they stand just where a reader looks for one.
    // The offset 0 in them leads to the entry's local header, which has another signature than a
    // zip64 end record.
    if (layout.strayLocator) {
        append<std::uint32_t>(comment, 0x07064b50);
        append<std::uint32_t>(comment, 0);
        append<std::uint64_t>(comment, 0);
        append<std::uint32_t>(comment, 1);
    }
    // All bits set tells a reader that the true number stands in a zip64 field.
    constexpr std::uint32_t kInZip64Field = 0xFFFFFFFF;
    const std::string data = deflated ? rawDeflate(bytes) : bytes;
    const auto crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
    // Builds the local header and the directory's record of the same entry, which share most
    // fields in the same order. The directory's record has in addition a second version number,
    // the length of its comment, 8 bytes of disk number and attributes, and the offset of the
    // local header.
    const auto header = [&](std::uint32_t signature, bool central) {
        std::string record;
        append(record, signature);
        if (central)
            append<std::uint16_t>(record, 45);
        append<std::uint16_t>(record, 45);
        append<std::uint16_t>(record, 0);
        append<std::uint16_t>(record, deflated ? 8 : 0);
        append<std::uint32_t>(record, 0);
        append(record, crc);
        append(record, kInZip64Field);
        append(record, kInZip64Field);
        append<std::uint16_t>(record, static_cast<std::uint16_t>(name.size()));
        // The length of the extra field: 4 bytes for its tag and inner length, then two sizes of 8
        // bytes, makes 20; the directory's record adds an offset of 8 bytes, which makes 28. The
        // inner length further down leaves out the first 4 bytes, hence 16 and 24.
        append<std::uint16_t>(record, central ? 28 : 20);
        if (central) {
            append<std::uint16_t>(record, static_cast<std::uint16_t>(comment.size()));
            append<std::uint64_t>(record, 0);
            append(record, kInZip64Field);
        }
        record += name;
        append<std::uint16_t>(record, 1);
        append<std::uint16_t>(record, central ? 24 : 16);
        // The unpacked size comes first and is whatever the test claims. The packed size after it
        // is true, so a reader can hold the claim against it.
        append(record, announced);
        append<std::uint64_t>(record, data.size());
        if (central) {
            append<std::uint64_t>(record, 0);
            record += comment;
        }
        return record;
    };
    const std::string local = header(0x04034b50, false) + data;
    const std::string directory = header(0x02014b50, true);
    std::string end;
    if (zip64End) {
        append<std::uint32_t>(end, 0x06064b50);
        // This length leaves out the signature and itself, 12 bytes: the fixed part of 56 bytes
        // counts as 44, and the extensible data is added.
        append<std::uint64_t>(end, 44 + layout.extensibleData);
        append<std::uint16_t>(end, 45);
        append<std::uint16_t>(end, 45);
        append<std::uint64_t>(end, 0);
        append<std::uint64_t>(end, 1);
        append<std::uint64_t>(end, 1);
        append<std::uint64_t>(end, directory.size());
        append<std::uint64_t>(end, local.size());
        // Pushes the locator away from the fixed part of the record, so a reader that takes the
        // record to begin 56 bytes before the locator misses it.
        end += std::string(layout.extensibleData, 'E');
        append<std::uint32_t>(end, 0x07064b50);
        append<std::uint32_t>(end, 0);
        // The place of the zip64 end record, counted from the start of the archive and not of the
        // file. Behind a stub of 100 bytes it is 100 too small.
        append<std::uint64_t>(end, local.size() + directory.size());
        append<std::uint32_t>(end, 1);
    }
    append<std::uint32_t>(end, 0x06054b50);
    append<std::uint32_t>(end, 0);
    // With a zip64 end record, both counts, the size and the offset here are all ones, so a reader
    // has to go to that record for them.
    append<std::uint16_t>(end, zip64End ? 0xFFFF : 1);
    append<std::uint16_t>(end, zip64End ? 0xFFFF : 1);
    append<std::uint32_t>(end, zip64End ? kInZip64Field : directory.size());
    append<std::uint32_t>(end, zip64End ? kInZip64Field : local.size());
    append<std::uint16_t>(end, 0);
    writeFile(path, local + directory + end);
}

/// Deflate makes at most this many bytes of each byte it holds.
constexpr std::uint64_t kMostInflatedPerByte = 1032;

/// An archive whose entries claim more in all than the file system that holds `folder` has free, with numbers that are
/// each possible: its entries share one block of packed bytes, and each claims as much as deflate could make of it.
/// Returns what they claim in all, or 0 where the file system has room for more than such an archive can claim.
std::uint64_t writeMoreThanFits(const std::wstring& path, const std::wstring& folder)
{
    const std::string packed(1 << 20, 'p');
    // 1,048,576 packed bytes times 1032 is 1,082,130,432, which still fits the 32-bit size field,
    // so these entries need no zip64 fields.
    const std::uint64_t claimed = packed.size() * kMostInflatedPerByte;
    // The count is a 16-bit field whose highest value, 0xFFFF, stands for a count in a zip64
    // record, so one less is the most that can be said plainly.
    constexpr std::uint64_t kMostEntries = 0xFFFE;
    // About twice the free space, and at least two entries. With 10,000,000,000 bytes free, the
    // division gives 9, so 20 entries claim 21,642,608,640 bytes. Where the free space cannot be
    // told, it counts as 0.
    const std::uint64_t count = Filesystem::freeSpace(folder).value_or(0) / claimed * 2 + 2;
    if (count > kMostEntries)
        return 0;
    // Each directory record states the offset 0, so all entries point at the one local header and
    // its block; this keeps the file small however many there are. The block is no real deflate
    // data: the archive is meant to be turned away for its claims, before anything is unpacked.
    const auto record = [&](std::uint32_t signature, bool central, const std::string& name) {
        std::string bytes;
        append(bytes, signature);
        if (central)
            append<std::uint16_t>(bytes, 20);
        append<std::uint16_t>(bytes, 20);
        append<std::uint16_t>(bytes, 0);
        append<std::uint16_t>(bytes, 8);
        append<std::uint32_t>(bytes, 0);
        append<std::uint32_t>(bytes, 0);
        append<std::uint32_t>(bytes, static_cast<std::uint32_t>(packed.size()));
        append<std::uint32_t>(bytes, static_cast<std::uint32_t>(claimed));
        append<std::uint16_t>(bytes, static_cast<std::uint16_t>(name.size()));
        append<std::uint16_t>(bytes, 0);
        if (central) {
            append<std::uint16_t>(bytes, 0);
            append<std::uint64_t>(bytes, 0);
            append<std::uint32_t>(bytes, 0);
        }
        return bytes + name;
    };
    const std::string local = record(0x04034b50, false, "a.xml") + packed;
    std::string directory;
    for (std::uint64_t index = 0; index < count; ++index)
        directory += record(0x02014b50, true, "inner/" + std::to_string(index) + ".xml");
    std::string end;
    append<std::uint32_t>(end, 0x06054b50);
    append<std::uint32_t>(end, 0);
    append<std::uint16_t>(end, static_cast<std::uint16_t>(count));
    append<std::uint16_t>(end, static_cast<std::uint16_t>(count));
    append<std::uint32_t>(end, static_cast<std::uint32_t>(directory.size()));
    append<std::uint32_t>(end, static_cast<std::uint32_t>(local.size()));
    append<std::uint16_t>(end, 0);
    writeFile(path, local + directory + end);
    // The exact sum, since the tests look for this very number in the message about free space.
    return count * claimed;
}

/// Puts bytes in front of an archive, as a stub that unpacks it does.
void prependStub(const std::wstring& path)
{
    // The offsets inside the archive stay as they were and are now 100 too small, so a reader has
    // to work out the shift. The old bytes are read before the file is written again.
    writeFile(path, std::string(100, 'S') + readFile(path));
}

/// Plays another program at the project while a backup takes its place, by way of the restore's test seams.
struct AnotherProgram
{
    /// `keepingError` makes moving the damaged file to its `.damaged` name fail.
    AnotherProgram(std::function<void()> beforeReplacing, std::function<void()> afterTakingOut, int keepingError = 0)
    {
        Project::Testing::runBeforeRestoring(std::move(beforeReplacing));
        Project::Testing::runAfterTakingOut(std::move(afterTakingOut));
        Project::Testing::failKeepingDamaged(keepingError);
    }
    // Clears all three seams, also when a failed ASSERT leaves the scope early; a hook left behind
    // would run in a later test, with references to variables that are gone.
    ~AnotherProgram()
    {
        Project::Testing::runBeforeRestoring({});
        Project::Testing::runAfterTakingOut({});
        Project::Testing::failKeepingDamaged(0);
    }
    // A copy would clear the seams at its end while the first object still needs them.
    AnotherProgram(const AnotherProgram&) = delete;
    AnotherProgram& operator=(const AnotherProgram&) = delete;
};

// While it lives, and if asked to, refuses the atomic moves that a restore uses where it can.
// Given `false` it changes nothing, so a loop over both ways needs no branch.
struct RefusedAtomicMoves
{
    explicit RefusedAtomicMoves(bool refuse) { Filesystem::Testing::refuseAtomicMoves(refuse); }
    ~RefusedAtomicMoves() { Filesystem::Testing::refuseAtomicMoves(false); }
    RefusedAtomicMoves(const RefusedAtomicMoves&) = delete;
    RefusedAtomicMoves& operator=(const RefusedAtomicMoves&) = delete;
};

// Gives each test an empty folder, the path of a project in it that is not written yet, and a log
// capture. Tests lay out the project and its backups, call `opened`, and then look at the files
// and the log.
class NBProjectIOTest : public testing::Test
{
protected:
    // Backups lie in the support folder beside the project. The tests below show that the highest
    // number is tried first: 3, then 2, then 1.
    std::wstring backup(int number) const { return folder / (L"Site Support/Site.nbp.bk" + std::to_wstring(number)); }

    /// An archive whose document is well-formed but fails its checksum.
    static void writeWithFlippedByte(const std::wstring& path)
    {
        writeZip(path, {{"a.xml", documentNamed("flipped")}});
        std::string bytes = readFile(path);
        // Relies on the document standing unpacked in the archive, so that the word can be found
        // there. The size stays the same, which a later test needs.
        bytes[bytes.find("flipped")] = 'F';
        writeFile(path, bytes);
    }

    /// The name of the document that opening gives, or "failure".
    std::wstring opened() const
    {
        // Each call uses a container of its own, which is gone on return together with its
        // temporary folder. One call can influence the next just through the files on disk.
        NBProjectIO container(project);
        return container.open() == NBCode::Success ? container.getDocument()->getVarnholt()->getVersion() : L"failure";
    }

    TempFolder folder;
    std::wstring project = folder / L"Site.nbp";
    // Records from the start of the test. Loops that must judge the messages of one round take a
    // capture of their own, as old messages would satisfy their checks.
    LogCapture log;
};

TEST_F(NBProjectIOTest, OpensOnceAndRemovesItsTemporaryFolder)
{
    // The document that comes first by name is wanted, not the one stored first, and its
    // upper-case ending must not rule it out.
    writeZip(folder / L"Site.NBP", {{"b.xml", documentNamed("second")}, {"a.XML", documentNamed("first")}});
    std::wstring temporary;
    {
        NBProjectIO container(folder / L"Site.NBP");
        ASSERT_EQ(container.open(), NBCode::Success);
        EXPECT_EQ(container.getDocument()->getVarnholt()->getVersion(), L"first");
        temporary = container.getTempFolder();
        // Opening an open container succeeds without unpacking into a new folder.
        ASSERT_EQ(container.open(), NBCode::Success);
        EXPECT_EQ(container.getTempFolder(), temporary);

        container.close();
        EXPECT_EQ(container.getDocument(), nullptr);
        EXPECT_FALSE(Filesystem::exists(temporary));
        // Opened again after `close` and then left open, so that the check after this scope shows
        // the destructor removing the folder.
        ASSERT_EQ(container.open(), NBCode::Success);
        temporary = container.getTempFolder();
    }
    EXPECT_FALSE(Filesystem::exists(temporary));
    // Neither name belongs to a file that exists; the code for the file type shows that the ending
    // is judged first.
    EXPECT_EQ(NBProjectIO(L"").open(), NBCode::WrongFileType);
    EXPECT_EQ(NBProjectIO(folder / L"Site.nbp.bak").open(), NBCode::WrongFileType);
}

TEST_F(NBProjectIOTest, WritesNoEntryOutsideItsFolder)
{
    // From a folder beside the test's own, this path leads back into the test's folder, so an
    // entry that got out would show up in `folder.entries()`.
    const std::string outside = wideToUtf8(Filesystem::filename(folder.path())) + "/escaped";
    writeZip(project, {{"../" + outside, "x"},
                       {"..\\" + outside, "x"},
                       {wideToUtf8(folder / L"escaped"), "x"},
                       {"C:/escaped", "x"},
                       {std::string(2000, 'n'), "x"},
                       {"", "x"},
                       {"inner/", ""},
                       {"inner\\kept", "x"},
                       {"without/folder/entries", "y"},
                       {"a.xml", documentNamed("good")}});
    NBProjectIO container(project);
    ASSERT_EQ(container.open(), NBCode::Success) << log.text();
    EXPECT_THAT(folder.entries(), ElementsAre(L"Site.nbp"));
    EXPECT_EQ(readFile(container.getTempFolder() + L"/inner/kept"), "x");
    EXPECT_EQ(readFile(container.getTempFolder() + L"/without/folder/entries"), "y");
    // The six are `inner`, `inner/kept`, `without`, `without/folder`, `without/folder/entries` and
    // `a.xml`. The entries that lead outside, the one with a name of 2000 characters and the one
    // without a name are passed over, and opening still succeeds.
    EXPECT_EQ(Filesystem::listOrEmpty(container.getTempFolder(), true).size(), 6U);
}

TEST_F(NBProjectIOTest, TheFirstBackupThatParsesReplacesADamagedFileWhichIsKept)
{
    writeWithFlippedByte(project);
    const std::string damaged = readFile(project);
    // Sound as an archive, but its document breaks off, so a backup must be parsed and not merely
    // unpacked before it may take the project's place.
    writeZip(backup(3), {{"a.xml", "<Varnholt><Nodes>"}});
    writeZip(backup(2), {{"z.xml", documentNamed("two")}});
    writeZip(backup(1), {{"a.xml", documentNamed("one")}});

    EXPECT_EQ(opened(), L"two");
    EXPECT_EQ(readFile(project), readFile(backup(2)));
    EXPECT_EQ(folder.read(L"Site Support/Site.nbp.damaged"), damaged);
    EXPECT_TRUE(log.contains(L"restored from " + backup(2)));

    // An empty file counts as damaged too. The name `.damaged` is taken by now, so this one is
    // kept as `.damaged2` and the first stays untouched.
    writeFile(project, "");
    EXPECT_EQ(opened(), L"two");
    EXPECT_EQ(folder.read(L"Site Support/Site.nbp.damaged"), damaged);
    EXPECT_EQ(folder.read(L"Site Support/Site.nbp.damaged2"), "");

    // With no project file at all there is nothing to keep, and the backup simply takes the empty
    // place.
    Filesystem::remove(project);
    EXPECT_EQ(opened(), L"two");
    EXPECT_EQ(readFile(project), readFile(backup(2)));
}

TEST_F(NBProjectIOTest, AProjectSavedWhileABackupIsReadStays)
{
    const auto saveNew = [&] { writeZip(project, {{"a.xml", documentNamed("saved")}}); };
    // The sound archive that the damaged one differs from in one byte, saved in place.
    const auto saveOfTheSameSize = [&] {
        // Same size and same time as the damaged file: neither gives this save away, so the
        // restore has to look at the content.
        const std::filesystem::path native = Filesystem::toNative(project);
        const std::filesystem::file_time_type modified = std::filesystem::last_write_time(native);
        writeZip(project, {{"a.xml", documentNamed("flipped")}});
        // As on a file system of whole seconds, where a save within the same second leaves the time as it was.
        std::filesystem::last_write_time(native, modified);
    };
    struct Case
    {
        bool missing;
        std::function<void()> save;
        std::wstring saved;
    };
    const Case cases[] = {
        {false, saveNew, L"saved"}, {true, saveNew, L"saved"}, {false, saveOfTheSameSize, L"flipped"}};
    writeZip(backup(3), {{"a.xml", documentNamed("three")}});
    // Where the file system cannot exchange two files, the check right before the replacement still sees these saves.
    for (const bool exchange : {true, false}) {
        const RefusedAtomicMoves refused(!exchange);
        for (const auto& [missing, save, saved] : cases) {
            writeWithFlippedByte(project);
            if (missing)
                Filesystem::remove(project);
            {
                const LogCapture attempt;
                // The save happens after the project was judged and the backup was read, right
                // before the replacement.
                const AnotherProgram saving(save, {});
                // Opening gives up here: the backup would be older than the save, and the save has
                // not been examined yet. The next call then opens it.
                EXPECT_EQ(opened(), L"failure") << missing << exchange;
                EXPECT_TRUE(attempt.contains(project +
                                             L": has changed since it was found missing or damaged, and is not "
                                             L"restored from " +
                                             backup(3) + L"; open it again"))
                    << attempt.text();
            }
            EXPECT_EQ(opened(), saved) << missing << exchange;
            // No `.damaged` file and nothing temporary may be left by the attempt that was called
            // off.
            EXPECT_THAT(folder.entries(), ElementsAre(L"Site Support", L"Site Support/Site.nbp.bk3", L"Site.nbp"));
        }
    }
}

TEST_F(NBProjectIOTest, EverySaveAtTheMomentOfARestoreIsKept)
{
    std::vector<std::string> saves; // what another program saved, oldest first
    const auto archiveOf = [&](const std::string& name) {
        // The scratch file is removed again at once, as each file that the test finds in the
        // folder later has to be accounted for.
        writeZip(folder / L"scratch", {{"a.xml", documentNamed(name)}});
        const std::string bytes = readFile(folder / L"scratch");
        Filesystem::remove(folder / L"scratch");
        return bytes;
    };
    const auto saveByRename = [&](const std::string& name) {
        return [&, name] {
            saves.push_back(archiveOf(name));
            writeFile(folder / L"saving", saves.back());
            // Puts a new file at the project's path, whereas a save in place goes on writing to
            // the old one. The two need different care in a restore.
            std::filesystem::rename(Filesystem::toNative(folder / L"saving"), Filesystem::toNative(project));
        };
    };
    // A program that saves in place truncates the file that it opened and writes through its descriptor.
    int descriptor = -1;
    // A descriptor stays with its file and not with the path. If the restore moves that file to
    // the damaged name, whatever is written later lands there.
    const auto openProject = [&] { descriptor = ::open(Filesystem::toNative(project).c_str(), O_WRONLY); };
    const auto truncateProject = [&] {
        openProject();
        ASSERT_EQ(::ftruncate(descriptor, 0), 0);
    };
    // Finishes the save once opening is over: the bytes go into the file that was the project when
    // the descriptor was opened, wherever it lies by then.
    const auto writeThroughDescriptor = [&] {
        saves.push_back(archiveOf("in place"));
        ASSERT_EQ(::ftruncate(descriptor, 0), 0);
        ASSERT_EQ(::pwrite(descriptor, saves.back().data(), saves.back().size(), 0),
                  static_cast<ssize_t>(saves.back().size()));
        ::close(descriptor);
    };
    const std::wstring damagedName = folder / L"Site Support/Site.nbp.damaged";
    const auto appearAtTheDamagedName = [&] { writeFile(damagedName, "appeared"); };
    struct Case
    {
        const char* what;
        std::function<void()> beforeReplacing;
        std::function<void()> afterTakingOut;
        int keepingError;
        std::function<void()> afterOpening;
        bool appears; ///< A file appears at the damaged file's name, and must stay.
    };
    const Case cases[] = {
        {"a save right after the taking out", {}, saveByRename("after"), 0, {}, false},
        {"saves right before and right after", saveByRename("before"), saveByRename("after"), 0, {}, false},
        {"a save in place that finishes after the restore", openProject, {}, 0, writeThroughDescriptor, false},
        {"a save in place that starts before the taking out", truncateProject, {}, 0, writeThroughDescriptor, false},
        {"the damaged file cannot be moved to its name", {}, {}, EIO, {}, false},
        {"the same, and a save right after the taking out", {}, saveByRename("after"), EIO, {}, false},
        {"a file appears at the damaged file's name", {}, appearAtTheDamagedName, 0, {}, true},
    };
    writeZip(backup(3), {{"a.xml", documentNamed("three")}});
    const std::string restored = readFile(backup(3));
    for (const bool exchange : {true, false}) {
        const RefusedAtomicMoves refused(!exchange);
        for (const auto& [what, beforeReplacing, afterTakingOut, keepingError, afterOpening, appears] : cases) {
            const std::string label = std::string(what) + (exchange ? "" : ", without an exchange");
            // The rounds share one folder, so each begins by emptying it; leftovers of an earlier
            // round would count as files that were kept.
            for (const std::wstring& entry : Filesystem::listOrEmpty(folder.path()))
                std::filesystem::remove_all(Filesystem::toNative(entry));
            writeFile(backup(3), restored);
            saves.clear();
            writeWithFlippedByte(project);
            const std::string damaged = readFile(project);
            const LogCapture attempt;
            {
                const AnotherProgram another(beforeReplacing, afterTakingOut, keepingError);
                // The result is not checked, as several are right depending on when the save came.
                // What counts is what is on disk and in the log afterwards.
                opened();
            }
            if (afterOpening)
                afterOpening();

            // The project's path holds the latest save or the backup, or, where no save was made and the damaged
            // file cannot be kept under its name, the damaged file still.
            const std::string inPlace = readFile(project);
            // The one case in which neither a save nor the backup is at the path: moving the
            // damaged file away failed, so it stayed.
            const bool keptAsItWas = saves.empty() && keepingError != 0 && inPlace == damaged;
            EXPECT_TRUE(inPlace == restored || (!saves.empty() && inPlace == saves.back()) || keptAsItWas)
                << label << "\n"
                << attempt.text();
            // Whatever stays is at the project's path or named in the log: every save, and the damaged file when the
            // backup took its place, unless a save in place went into it.
            std::vector<std::string> kept;
            for (const std::wstring& entry : folder.entries()) {
                const std::wstring path = folder / entry;
                if (!Filesystem::isFile(path) || path == backup(3))
                    continue;
                // A file under a name that the user is never told of would be as good as lost, so
                // each one left must be named in this round's log.
                EXPECT_TRUE(path == project || attempt.contains(path) || (appears && path == damagedName))
                    << label << ": " << wideToUtf8(entry) << " stays unnamed\n"
                    << attempt.text();
                kept.push_back(readFile(path));
            }
            std::vector<std::string> mustStay = saves;
            if (inPlace == restored && !afterOpening)
                mustStay.push_back(damaged);
            for (const std::string& bytes : mustStay)
                EXPECT_THAT(kept, testing::Contains(bytes)) << label << "\n" << attempt.text();
            if (appears) {
                EXPECT_EQ(readFile(damagedName), "appeared") << label;
            }
        }
    }
}

TEST_F(NBProjectIOTest, OnAWeakerFileSystemARestoreKeepsTheDamagedFileOrChangesNothing)
{
    const std::wstring damagedName = folder / L"Site Support/Site.nbp.damaged";
    struct Case
    {
        const char* what;
        bool missing;
        bool exchange;
        int linkError;    ///< Giving a file a second name fails with this.
        int keepingError; ///< Moving the damaged file to its name fails with this.
        bool restored;
        std::wstring logged;
    };
    // What is logged when the backup is read but not put in place. The system's own words for
    // `EPERM` are part of it.
    const std::wstring readInstead = project + L": cannot be replaced; read instead from " + backup(3) + L": " +
                                     utf8ToWide(std::strerror(EPERM)) +
                                     L"; the file system can move no file there without the risk of replacing a save";
    // `EXDEV` says that a file cannot be moved to another file system. Unlike other errors it must
    // not end the restore: the damaged file still arrives under its name.
    const Case cases[] = {
        {"the support folder on another file system", false, true, 0, EXDEV, true,
         project + L": restored from " + backup(3) + L"; the damaged file is kept as " + damagedName},
        {"the same without an exchange", false, false, 0, EXDEV, true,
         project + L": restored from " + backup(3) + L"; the damaged file is kept as " + damagedName},
        {"without an exchange, by second names", false, false, 0, 0, true,
         project + L": restored from " + backup(3) + L"; the damaged file is kept as " + damagedName},
        {"neither an exchange nor second names", false, false, EPERM, 0, false, readInstead},
        {"the same for a missing project", true, false, EPERM, 0, false, readInstead},
    };
    writeZip(backup(3), {{"a.xml", documentNamed("three")}});
    for (const auto& [what, missing, exchange, linkError, keepingError, restored, logged] : cases) {
        for (const std::wstring& entry : Filesystem::listOrEmpty(folder.path()))
            std::filesystem::remove_all(Filesystem::toNative(entry));
        writeZip(backup(3), {{"a.xml", documentNamed("three")}});
        writeWithFlippedByte(project);
        const std::string damaged = readFile(project);
        if (missing)
            Filesystem::remove(project);
        const RefusedAtomicMoves refused(!exchange);
        Filesystem::Testing::refuseLinks(linkError);
        const LogCapture attempt;
        {
            const AnotherProgram another({}, {}, keepingError);
            // Each case gives the backup's document, also those in which the project cannot be
            // replaced: reading the backup does not depend on putting it in place.
            EXPECT_EQ(opened(), L"three") << what;
        }
        // Reset by hand, as no guard looks after this seam. It comes before the checks, so they
        // run on a file system that refuses no links.
        Filesystem::Testing::refuseLinks(0);
        EXPECT_TRUE(attempt.contains(logged)) << what << "\n" << attempt.text();
        // Built in the order in which the folder lists its entries; the space in "Site Support"
        // sorts before the dot in "Site.nbp".
        std::vector<std::wstring> expected{L"Site Support", L"Site Support/Site.nbp.bk3"};
        if (restored)
            expected.emplace_back(L"Site Support/Site.nbp.damaged");
        if (!missing)
            expected.emplace_back(L"Site.nbp");
        EXPECT_EQ(folder.entries(), expected) << what;
        if (restored) {
            EXPECT_EQ(readFile(project), readFile(backup(3))) << what;
            EXPECT_EQ(readFile(damagedName), damaged) << what;
        } else if (!missing) {
            EXPECT_EQ(readFile(project), damaged) << what;
        }
    }
}

TEST_F(NBProjectIOTest, OnlyWhatTheSystemCallsMissingIsMissing)
{
    // The link names itself by its bare file name, so following it never ends and the system
    // reports `ELOOP`. Such a path is neither missing nor readable.
    const auto loopOfLinks = [](const std::wstring& path) {
        Filesystem::createDirectory(Filesystem::parentPath(path), true);
        std::filesystem::create_symlink(Filesystem::toNative(Filesystem::filename(path)), Filesystem::toNative(path));
    };
    const std::wstring loop = utf8ToWide(std::strerror(ELOOP));
    struct Case
    {
        std::function<void()> prepare;
        std::wstring opened;
        std::wstring logged;
    };
    // The first two cases fail outright. Something stands at the path that cannot be examined, so
    // it may be a good file, and an older one must not be taken in its stead.
    const Case cases[] = {
        {[&] { loopOfLinks(project); }, L"failure", project + L": cannot be examined: " + loop},
        {[&] { loopOfLinks(backup(3)); }, L"failure", backup(3) + L": cannot be examined: " + loop},
        // A name that is taken, by whatever, is passed over: nothing that is there is replaced.
        {[&] { loopOfLinks(folder / L"Site Support/Site.nbp.damaged"); }, L"two",
         L"the damaged file is kept as " + folder / L"Site Support/Site.nbp.damaged2"},
        // A link that leads nowhere, as to a share that is not mounted, is never replaced.
        {[&] { std::filesystem::create_symlink("gone.nbp", Filesystem::toNative(project)); }, L"two",
         project + L": cannot be replaced; read instead from " + backup(2) +
             L"; a link that leads nowhere stands at its path, and is not replaced"},
        // A link through a file leads nowhere (ENOTDIR): that backup is missing, and the next one is taken.
        {[&] {
             std::filesystem::create_symlink(Filesystem::toNative(folder.write(L"file", "x") + L"/bk3"),
                                             Filesystem::toNative(backup(3)));
         },
         L"two", project + L": restored from " + backup(2)},
    };
    for (const auto& [prepare, expected, logged] : cases) {
        for (const std::wstring& entry : Filesystem::listOrEmpty(folder.path()))
            std::filesystem::remove_all(Filesystem::toNative(entry));
        writeZip(backup(2), {{"a.xml", documentNamed("two")}});
        prepare();
        // Writing to a link would go through it and create or fail on its target, so the damaged
        // file is written just where `prepare` left no link at the project's path.
        if (!std::filesystem::is_symlink(Filesystem::toNative(project)))
            writeWithFlippedByte(project);
        const std::vector<std::wstring> entries = folder.entries();
        const bool link = std::filesystem::is_symlink(Filesystem::toNative(project));
        const LogCapture attempt;
        EXPECT_EQ(opened(), expected) << wideToUtf8(logged);
        EXPECT_TRUE(attempt.contains(logged)) << attempt.text();
        // A link at the project's path must still be a link afterwards, even where the backup was
        // read.
        EXPECT_EQ(std::filesystem::is_symlink(Filesystem::toNative(project)), link) << wideToUtf8(logged);
        if (expected == L"failure") {
            EXPECT_EQ(folder.entries(), entries) << attempt.text();
        }
    }
}

TEST_F(NBProjectIOTest, AnUnpackedBackupThatCannotBeReadLetsNoOlderOneTakeItsPlace)
{
    using Project::Testing::UnpackedStep;
    // Spoils the unpacked files the first time a step is reached. Later calls pass undisturbed, so
    // a reader that went on to the next backup would open "two" and the test would notice.
    struct FailOnce
    {
        FailOnce(UnpackedStep step, std::function<void(const std::wstring&)> fail)
        {
            Project::Testing::runBeforeReadingUnpacked(
                [step, fail = std::move(fail), done = false](UnpackedStep now, const std::wstring& folder) mutable {
                    // The step is compared first, so calls for another step do not use up the one
                    // failure. `std::exchange` sets the mark and returns its former value.
                    if (now == step && !std::exchange(done, true))
                        fail(folder);
                });
        }
        ~FailOnce() { Project::Testing::runBeforeReadingUnpacked({}); }
    };
    // The document is still listed by name, but following it gives `ELOOP`, as if it could not be
    // read.
    const auto documentALoop = [](const std::wstring& folder) {
        const std::filesystem::path document = Filesystem::toNative(Filesystem::combine(folder, L"a.xml"));
        std::filesystem::remove(document);
        std::filesystem::create_symlink("a.xml", document);
    };
    // A plain file in place of the folder makes listing it fail with `ENOTDIR`.
    const auto folderAFile = [](const std::wstring& folder) {
        std::filesystem::remove_all(Filesystem::toNative(folder));
        writeFile(folder, "no folder");
    };
    const std::wstring loop = utf8ToWide(std::strerror(ELOOP));
    struct Case
    {
        UnpackedStep step;
        std::function<void(const std::wstring&)> fail;
        std::wstring logged;
    };
    const Case cases[] = {
        {UnpackedStep::Listing, folderAFile,
         L": the unpacked archive cannot be read in the temporary folder: " + utf8ToWide(std::strerror(ENOTDIR))},
        {UnpackedStep::Listing, documentALoop,
         L": the unpacked archive cannot be read in the temporary folder: " + loop},
        {UnpackedStep::Parsing, documentALoop, L": the XML document cannot be read in the temporary folder: " + loop},
    };
    // The project fails its checksum and so does not get as far as these steps; backup 3 is the
    // first to reach them, and the log is expected to name it.
    writeWithFlippedByte(project);
    const std::string damaged = readFile(project);
    writeZip(backup(3), {{"a.xml", documentNamed("three")}});
    writeZip(backup(2), {{"a.xml", documentNamed("two")}});
    const std::vector<std::wstring> entries = folder.entries();
    for (const auto& [step, fail, logged] : cases) {
        const LogCapture attempt;
        {
            const FailOnce failing(step, fail);
            EXPECT_EQ(opened(), L"failure") << wideToUtf8(logged);
        }
        EXPECT_TRUE(attempt.contains(backup(3) + logged)) << attempt.text();
        EXPECT_EQ(folder.entries(), entries);
        EXPECT_EQ(readFile(project), damaged);
    }
    // With the seam cleared the same backup opens, so the failures above said nothing about the
    // backup itself.
    EXPECT_EQ(opened(), L"three");
}

TEST_F(NBProjectIOTest, ABackupThatCannotBeReadForWantOfMemoryLetsNoOlderOneTakeItsPlace)
{
    writeWithFlippedByte(project);
    const std::string damaged = readFile(project);
    // The spaces bring this document above the 500 bytes said to be available, while that of
    // backup 2 has 25 bytes and would fit. Going on to the older backup would therefore succeed,
    // and must not happen.
    writeZip(backup(3), {{"a.xml", "<Varnholt Version=\"three\">" + std::string(1000, ' ') + "</Varnholt>"}});
    writeZip(backup(2), {{"a.xml", documentNamed("two")}});
    {
        const Memory::ScopedStats memory(NBMemoryStats{.available = 500, .total = 1000});
        EXPECT_EQ(opened(), L"failure");
    }
    EXPECT_EQ(readFile(project), damaged);
    EXPECT_EQ(opened(), L"three");
}

TEST_F(NBProjectIOTest, ADamagedFileWithoutASoundBackupStaysAsItIs)
{
    writeFile(project, "no archive");
    // Each backup fails in its own way: number 3 by its checksum, number 2 is missing, and number
    // 1 has a foreign root element.
    writeWithFlippedByte(backup(3));
    writeZip(backup(1), {{"a.xml", "<Other/>"}});
    const auto entries = folder.entries();

    EXPECT_EQ(opened(), L"failure");
    EXPECT_EQ(readFile(project), "no archive");
    // No `.damaged` file either: the project is not set aside until a replacement has been found.
    EXPECT_EQ(folder.entries(), entries);
    EXPECT_TRUE(log.contains(project + L": the archive is damaged"));
}

TEST_F(NBProjectIOTest, ASoundArchiveIsNeverReplaced)
{
    writeZip(backup(3), {{"a.xml", documentNamed("old")}});
    // Uses the project's path just to obtain the bytes; the loop below writes each archive there
    // again.
    const auto zipped = [&](const ZipEntries& entries) {
        writeZip(project, entries);
        return readFile(project);
    };
    std::string emptyWithComment;
    // An empty archive is an end record alone: 4 bytes of signature, 16 zeros, and the length of
    // the comment, here 7. Because of the comment, the record does not stand in the last 22 bytes,
    // where a short search would look for it.
    append<std::uint32_t>(emptyWithComment, 0x06054b50);
    emptyWithComment += std::string(16, '\0');
    append<std::uint16_t>(emptyWithComment, 7);
    emptyWithComment += "comment";
    // All of these are whole as archives, and yet none can be opened: no entries, no document, an
    // attribute given twice, and an entry that would lie beneath a file. A backup would open in
    // each case, but replacing the project would lose a file that is not damaged.
    const std::vector<std::string> unusable{
        zipped({}), emptyWithComment, zipped({{"notes.txt", "no document"}}),
        zipped({{"a.xml", "<Varnholt a='1' a='2'/>"}}),
        zipped({{"a.xml", documentNamed("new")}, {"a.xml/cannot be written", "x"}})};
    for (const std::string& archive : unusable) {
        writeFile(project, archive);
        EXPECT_EQ(opened(), L"failure") << archive.size() << " bytes";
        EXPECT_EQ(readFile(project), archive);
    }
}

TEST_F(NBProjectIOTest, ASoundArchiveIsReadWhereverItStartsInItsFile)
{
    writeZip(backup(3), {{"a.xml", documentNamed("old")}});
    const std::string document = documentNamed("new");
    const std::vector<std::function<void()>> writers{
        [&] {
            writeZip(project, {{"notes.txt", "x"}, {"a.xml", document}});
        },
        [&] { writeZip64(project, "a.xml", document, false, document.size()); },
        [&] { writeZip64(project, "a.xml", document, true, document.size()); },
        [&] { writeZip64(project, "a.xml", document, true, document.size(), {.zip64End = true}); },
        [&] {
            writeZip64(project, "a.xml", document, true, document.size(), {.zip64End = true, .extensibleData = 30});
        },
        [&] { writeZip64(project, "a.xml", document, false, document.size(), {.strayLocator = true}); },
        [&] {
            // Of the same layout, so that the offset that the second one's locator states finds the first one's
            // zip64 end record.
            writeZip64(project, "a.xml", documentNamed("old"), false, document.size(), {.zip64End = true});
            // Read before the second archive overwrites it at the same path. The size passed for
            // "old" is that of "new", which is right because both names have three letters.
            const std::string first = readFile(project);
            writeZip64(project, "a.xml", document, false, document.size(), {.zip64End = true});
            writeFile(project, first + readFile(project));
        },
    };
    for (std::size_t writer = 0; writer < writers.size(); ++writer) {
        for (const bool stub : {false, true}) {
            writers[writer]();
            // Each layout is tried twice, as a stub moves the archive away from the offsets that
            // its records state.
            if (stub)
                prependStub(project);
            const std::string before = readFile(project);
            EXPECT_EQ(opened(), L"new") << "archive " << writer << (stub ? " behind a stub" : "") << log.text();
            EXPECT_EQ(readFile(project), before);
            EXPECT_FALSE(Filesystem::exists(folder / L"Site Support/Site.nbp.damaged"));
        }
    }
}

TEST_F(NBProjectIOTest, AFailureThatIsNotTheArchivesNamesItsCauseAndBringsInNoBackup)
{
    writeZip(backup(3), {{"a.xml", documentNamed("old")}});
    // 100,000 spaces make the document larger than the room of 10,000 bytes given below, while the
    // backup would fit. A restore made by mistake would thus succeed and be noticed.
    const std::string spaced = documentNamed("new") + std::string(100'000, ' ');
    writeZip(project, {{"a.xml", spaced}});
    writeZip64(folder / L"Packed.nbp", "a.xml", spaced, true, spaced.size());
    const std::wstring tooLarge = L" into the temporary folder: " + utf8ToWide(std::strerror(EFBIG));
    // The causes belong to two rounds. At first the archive holds the document unpacked and is
    // itself too large to copy. In the second round it is the packed one, which can be copied but
    // whose entry does not fit when unpacked.
    for (const wchar_t* cause : {L"it cannot be copied", L"the entry a.xml cannot be written"}) {
        {
            const FullDisk roomForTheBackupOnly(10'000);
            EXPECT_EQ(opened(), L"failure");
        }
        EXPECT_TRUE(
            log.contains(project + L": cannot be read or unpacked into the temporary folder: " + cause + tooLarge))
            << log.text();
        EXPECT_EQ(opened(), L"new");
        // Brings in the packed archive for the second round. At the end of that round there is
        // nothing left to move, and the result is not looked at.
        Filesystem::rename(folder / L"Packed.nbp", project);
    }

    {
        // Ten bytes are fewer than the document needs, so preparing it fails after the archive was
        // unpacked without trouble.
        const Memory::ScopedStats memory(NBMemoryStats{.available = 10, .total = 1000});
        EXPECT_EQ(opened(), L"failure");
    }
    EXPECT_TRUE(log.contains(project + L": the XML document cannot be prepared for reading: it needs "));

    const std::uint64_t claimed = writeMoreThanFits(project, folder.path());
    // The archive was not written in this case, so there is nothing to open.
    if (claimed == 0)
        GTEST_SKIP() << "the temporary folder has room for anything that a small archive can claim";
    const std::string claimsTooMuch = readFile(project);
    EXPECT_EQ(opened(), L"failure");
    EXPECT_EQ(readFile(project), claimsTooMuch);
    EXPECT_TRUE(log.contains(project + L": cannot be read or unpacked into the temporary folder: it needs " +
                             std::to_wstring(claimed) + L" bytes of free space"))
        << log.text();
}

TEST_F(NBProjectIOTest, SizesThatCannotBeTrueAreDamageThatABackupMends)
{
    writeZip(backup(1), {{"a.xml", documentNamed("one")}});
    const std::string document = documentNamed("flipped") + std::string(3000, ' ');
    // One bit flipped in the size of an entry of a 3 KB archive.
    const std::uint64_t flipped = document.size() ^ (std::uint64_t{1} << 46);
    writeZip64(project, "a.xml", document, true, flipped);
    const std::string damaged = readFile(project);
    EXPECT_EQ(opened(), L"one");
    EXPECT_TRUE(log.contains(project + L": the archive is damaged: entry 1 of its directory: the entry a.xml claims " +
                             std::to_wstring(flipped) + L" bytes, more than deflate can make of its "))
        << log.text();
    EXPECT_EQ(folder.read(L"Site Support/Site.nbp.damaged"), damaged);
}

TEST_F(NBProjectIOTest, TooFewFileDescriptorsAreNoDamage)
{
    writeZip(backup(3), {{"a.xml", documentNamed("old")}});
    writeZip(project, {{"a.xml", documentNamed("new")}});
    const std::string before = readFile(project);
    const std::vector<std::wstring> entries = folder.entries();
    // Shows that the archive opens when descriptors are plentiful, so a failure below comes from
    // the limit.
    ASSERT_EQ(opened(), L"new");
    const TempFolder temporary;
    // Sends temporary folders to one that the test can list, so that leftovers show.
    const TemporaryFolderIn redirected(temporary.path());
    // From none at all to enough for every step: a step that runs short fails without blaming the file.
    for (int more = 0; more < 4; ++more) {
        const LogCapture attempt;
        std::wstring result;
        {
            // The limit ends with this block, before the checks, which need descriptors themselves
            // to read files and folders.
            const FewFileDescriptors descriptors(more);
            result = opened();
        }
        // How many descriptors each step needs is left open: either result will do, as long as a
        // failure names its cause and does not speak of damage.
        EXPECT_THAT(result, testing::AnyOf(L"failure", L"new")) << more;
        if (result == L"failure") {
            EXPECT_TRUE(attempt.contains(std::strerror(EMFILE))) << more << attempt.text();
            EXPECT_FALSE(attempt.contains("damaged")) << more << attempt.text();
        }
        // Tidying up must work under the same shortage, and the empty folder below confirms it.
        EXPECT_FALSE(attempt.contains("remove folder error")) << more << attempt.text();
        EXPECT_THAT(temporary.entries(), testing::IsEmpty()) << more;
        EXPECT_EQ(readFile(project), before) << more;
        EXPECT_EQ(folder.entries(), entries) << more;
    }
}

/// An entry's name is bytes, as a file's is: two names that are no UTF-8, such as an old archiver's, which text would
/// show alike, are two files.
TEST(ZipExtractionTest, EntriesWhoseNamesAreNoUtf8KeepTheirNames)
{
    const TempFolder folder;
    const std::wstring archive = folder / L"a.zip";
    // The dot ends each hex escape; a letter from a to f right after it would be read as part of
    // the number.
    writeZip(archive, {{"a\x84.xml", "first"}, {"a\x94.xml", "second"}});
    ASSERT_TRUE(extractZip(archive, folder / L"out").complete());
    // Works on the native bytes of the path, as turning these names into wide text and back might
    // not give the same bytes.
    const std::string out = Filesystem::toNative(folder / L"out").native();
    EXPECT_EQ(readFile(Filesystem::fromNative(out + "/a\x84.xml")), "first");
    EXPECT_EQ(readFile(Filesystem::fromNative(out + "/a\x94.xml")), "second");
}

TEST(ZipExtractionTest, AnEntryThatUnpacksToOtherThanItsAnnouncedSizeIsDamagedAndStopsThere)
{
    const std::string document(100'000, 'x');
    // One byte too few, far too few, and one too many. The last can be noticed no earlier than at
    // the end of the data.
    for (const std::uint64_t announced : {99'999, 16'000, 100'001}) {
        const TempFolder folder;
        const std::wstring archive = folder / L"a.zip";
        writeZip64(archive, "unpacked/a.xml", document, true, announced);
        const Extraction extraction = extractZip(archive, folder.path());
        EXPECT_EQ(extraction.outcome, Extraction::Outcome::Damaged) << announced;
        EXPECT_THAT(extraction.problem, HasSubstr("the entry unpacked/a.xml unpacks to "));
        // Unpacking has to stop at the announced size, so that an entry cannot fill the disk
        // beyond what was checked beforehand. A file that is not there counts as 0.
        EXPECT_LE(Filesystem::fileSize(folder / L"unpacked/a.xml").value_or(0), announced);
    }
}

TEST(ZipExtractionTest, SizesInARecordThatCannotBothBeTrueAreDamageBeforeAnythingIsWritten)
{
    // The best-compressing input, which comes close to what deflate can make of a byte.
    const std::string run(16 << 20, 'a');
    // Packed here for its length alone, on which two limits below rest: 1032 times this length may
    // be claimed, and one byte more is refused.
    const std::uint64_t runPacked = rawDeflate(run).size();
    struct Case
    {
        std::string bytes;
        bool deflated;
        std::uint64_t announced;
        const char* problem; ///< Where the archive is damaged, what its problem says.
    };
    // The cases without a problem guard against too strict a check: deflate needs some bytes even
    // for empty input, and "x" becomes longer when packed. The largest claim has bit 63 set and
    // would be negative as a signed number.
    const Case cases[] = {
        {"", false, 0, nullptr},
        {"", true, 0, nullptr},
        {"x", false, 1, nullptr},
        {"x", true, 1, nullptr},
        {run, true, run.size(), nullptr},
        {"stored", false, 7, "the entry a.xml is stored unpacked in 6 bytes, but claims 7"},
        {"stored", false, 5, "the entry a.xml is stored unpacked in 6 bytes, but claims 5"},
        {"", false, std::uint64_t{1} << 50, "the entry a.xml is stored unpacked in 0 bytes, but claims "},
        // As much as deflate could make of the packed bytes passes the record, and fails where it is unpacked.
        {run, true, runPacked * kMostInflatedPerByte, "the entry a.xml unpacks to "},
        {run, true, runPacked * kMostInflatedPerByte + 1, "the entry a.xml claims "},
        {"x", true, std::uint64_t{1} << 63, "the entry a.xml claims 9223372036854775808 bytes, more than deflate "},
    };
    for (const auto& [bytes, deflated, announced, problem] : cases) {
        const TempFolder folder;
        const std::wstring archive = folder / L"a.zip";
        writeZip64(archive, "a.xml", bytes, deflated, announced);
        const Extraction extraction = extractZip(archive, folder.path());
        if (problem == nullptr) {
            EXPECT_TRUE(extraction.complete()) << bytes.size() << " bytes: " << extraction.problem;
            continue;
        }
        EXPECT_EQ(extraction.outcome, Extraction::Outcome::Damaged) << problem;
        EXPECT_THAT(extraction.problem, HasSubstr(problem));
        // Where the record gives the damage away, the archive stays alone in its folder. A wrong
        // size that shows up during unpacking may leave a part of the file behind.
        if (std::string_view(problem).find("unpacks to") == std::string_view::npos) {
            EXPECT_THAT(folder.entries(), ElementsAre(L"a.zip")) << problem;
        }
    }
}

TEST(ZipExtractionTest, AFileThatCannotBeOpenedForWantOfDescriptorsIsNoDamage)
{
    const TempFolder folder;
    const std::wstring archive = folder / L"a.zip";
    writeZip(archive, {{"a.xml", documentNamed("a")}});
    // Proves the archive good, so the failures that follow are due to the descriptors.
    ASSERT_TRUE(extractZip(archive, folder.path()).complete());
    for (const int more : {0, 1}) {
        // Declared outside the block, so that it is judged after the limit is lifted.
        Extraction extraction;
        {
            const FewFileDescriptors descriptors(more);
            extraction = extractZip(archive, folder.path());
        }
        EXPECT_EQ(extraction.outcome, Extraction::Outcome::NotPossible) << more;
        EXPECT_THAT(extraction.problem, HasSubstr(std::strerror(EMFILE))) << more;
    }
}

TEST(ZipExtractionTest, ARecordThatCannotBeReadAfterTheFileHasShrunkIsNoDamage)
{
    const TempFolder folder;
    const std::wstring archive = folder / L"a.zip";
    writeZip(archive, {{"a.xml", documentNamed("a")}});
    NBMemoryMapFile file(archive);
    ASSERT_TRUE(file.createFileHandleOnlyRead());
    ZipDirectory directory;
    ASSERT_TRUE(findZipDirectory(file, directory).complete());

    // Cuts the file exactly where its directory begins, after the directory was found whole. The
    // record now lies past the end, which means that the file changed while in use, and is no
    // proof that the archive was bad.
    std::filesystem::resize_file(Filesystem::toNative(archive), directory.offset);
    std::uint64_t offset = directory.offset;
    ZipEntry entry;
    const Extraction read = readZipEntry(file, directory.shift, offset, entry);
    EXPECT_EQ(read.outcome, Extraction::Outcome::NotPossible);
    EXPECT_EQ(read.problem, "its record cannot be read, as the file has become shorter");
}

TEST(ZipExtractionTest, WritesNothingWhenTheDiskHasNoRoomForWhatTheArchiveAnnounces)
{
    const TempFolder folder;
    const std::wstring archive = folder / L"a.zip";
    const std::uint64_t claimed = writeMoreThanFits(archive, folder.path());
    if (claimed == 0)
        GTEST_SKIP() << "the folder has room for anything that a small archive can claim";
    const Extraction extraction = extractZip(archive, folder.path());
    EXPECT_EQ(extraction.outcome, Extraction::Outcome::NotPossible);
    EXPECT_THAT(extraction.problem, HasSubstr("it needs " + std::to_string(claimed) + " bytes of free space"));
    // The sum is checked before the first entry is written, so not even a folder `inner` appears.
    EXPECT_THAT(folder.entries(), ElementsAre(L"a.zip"));
}

TEST(XmlNormalisationTest, AddsUpperCaseAttributesAtTwoPlacesAndDropsWhatIsNotKept)
{
    const TempFolder folder;
    // Holds each element at a place that counts and at one that does not. `Color` gets upper-case
    // attributes below `Nodes`, but not directly below the root; `Up` gets one inside `Camera`,
    // whereas `Eye` outside it stays as it is.
    const std::wstring path = folder.write(L"a.xml", R"(<?xml version="1.0"?><!DOCTYPE x SYSTEM "x"><!-- note -->
        <Varnholt><Color r="1"/><Nodes><A><Color R="9" r="0.1" b="text"/></A></Nodes>
        <ViewStates><V Title="a -- b"><Camera><Up z="-1"/></Camera><Eye x="1"/></V></ViewStates></Varnholt>)");
    ASSERT_EQ(sanitizeXml(path).outcome, Normalisation::Outcome::Complete);

    std::string text = readFile(path);
    // Line breaks are left out of the comparison, so the expected text can be written without
    // them.
    std::erase(text, '\n');
    // The new `R` comes from `r`, and the old `R="9"` is gone. Numbers have 20 decimals, which
    // shows 0.1 as the double nearest to it, and "text", being no number, gives 0. The
    // declaration, the document type and the note are dropped.
    EXPECT_EQ(text, R"(<Varnholt><Color r="1" /><Nodes><A>)"
                    R"(<Color R="0.10000000000000000555" r="0.1" b="text" B="0.00000000000000000000" /></A></Nodes>)"
                    R"(<ViewStates><V Title="a ; b"><Camera><Up z="-1" Z="-1.00000000000000000000" /></Camera>)"
                    R"(<Eye x="1" /></V></ViewStates></Varnholt>)");

    // A document that breaks off is still written back as far as it was understood, and is
    // reported as truncated and not as complete.
    EXPECT_EQ(sanitizeXml(folder.write(L"a.xml", "<Varnholt><Nodes/><Limit")).outcome,
              Normalisation::Outcome::Truncated);
    EXPECT_THAT(readFile(path), HasSubstr("<Nodes />"));

    const std::string truncated = readFile(path);
    {
        const Memory::ScopedStats memory(NBMemoryStats{.available = 10, .total = 1000});
        EXPECT_EQ(sanitizeXml(path).problem,
                  "it needs " + std::to_string(truncated.size()) + " bytes of memory, and 10 are available");
    }
    // Want of memory is noticed before the file is touched.
    EXPECT_EQ(readFile(path), truncated);
    {
        const FullDisk disk(5);
        EXPECT_EQ(sanitizeXml(path).problem, "the temporary file cannot be written: File too large");
    }
    EXPECT_EQ(sanitizeXml(folder / L"none.xml").problem,
              "the temporary file cannot be read: No such file or directory");
    {
        const FewFileDescriptors none(0);
        EXPECT_EQ(sanitizeXml(path).problem, "the temporary file cannot be read: Too many open files");
    }
}

TEST(XmlNormalisationTest, ReplacesDashesWhereverTheTextIsCut)
{
    // The first two pairs share a space. The first match uses it up, so the second pair stays: the
    // result is "x ; -- y ; -".
    const std::string text = "x -- -- y -- -";
    // Made by replacing in the whole text at once, which the writer has to match however the text
    // reaches it.
    std::string expected = text;
    replaceAll(expected, " -- ", " ; ");
    for (std::size_t first = 0; first <= text.size(); ++first) {
        // Tries all 120 ways to cut the 14 characters into three pieces, empty ones included. A
        // pair that is cut apart is recognised just when the writer holds back its beginning until
        // the next piece arrives.
        for (std::size_t second = first; second <= text.size(); ++second) {
            std::ostringstream output;
            DashReplacingWriter writer(output);
            writer.write(text.data(), first);
            writer.write(text.data() + first, second - first);
            writer.write(text.data() + second, text.size() - second);
            // Called before the output is read, as the writer may still hold back characters that
            // could have begun a pair.
            ASSERT_TRUE(writer.finish());
            EXPECT_EQ(output.str(), expected) << first << ", " << second;
        }
    }
}

} // namespace
} // namespace Varnholt::Stratavox::Project
