// The unifier's temporary files are its own: it removes them by name, and names what it cannot remove.

#include <nbexport/export/unifier/IndexerTempFolder.h>
#include <nbexport/export/unifier/RecordFile.h>
#include <nbexport/foundation/files/Filesystem.h>
#include <nbexport/foundation/files/NativePath.h>

#include <support/LogCapture.h>
#include <support/TempFolder.h>

#include <gmock/gmock.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <optional>

namespace Varnholt::Stratavox::Testing {
namespace {

using testing::ElementsAre;

/// A folder where a file should be cannot be unlinked, as when the system refuses.
void blockRemoval(const std::wstring& file)
{
    // The path must be free before it can become a folder. The file inside also keeps that folder
    // from being removed as an empty one.
    Filesystem::remove(file);
    writeFile(Filesystem::combine(file, L"inside"), "x");
}

std::string staysBecauseItIsAFolder(const std::wstring& file)
{
    // The end is the system's text for EISDIR, which Linux gives when a folder is unlinked.
    return Filesystem::toNative(file).string() + ": cannot be removed, so it stays: Is a directory";
}

/// The one folder of a job in `temp`.
std::wstring jobFolderIn(const TempFolder& folder)
{
    std::vector<std::wstring> held;
    for (const std::wstring& entry : folder.entries()) {
        // Files inside a job's folder start with the same prefix, so only folders count. Call this
        // before `blockRemoval` makes another folder in there.
        if (entry.starts_with(L"temp/indexer-") && Filesystem::isDirectory(folder / entry))
            held.push_back(entry);
    }
    EXPECT_EQ(held.size(), 1U);
    // The check above does not end the test, so an empty list must not reach `front`.
    return held.empty() ? L"" : held.front();
}

TEST(IndexerTempFolder, LeavesOnlyTheLeftoversOfAnotherKindAndNamesWhatItCannotRemove)
{
    const TempFolder folder;
    folder.write(L"temp/notes.txt", "the user's");
    // Lies directly in "temp" under a name of the unifier's own kind, so it is swept, while the
    // notes beside it stay.
    folder.write(L"temp/inter7_07.temp05", "an earlier release's");
    // Outlives the inner block, because the complaint comes from the destructor of `temp`.
    const LogCapture log;
    std::wstring blocked;
    std::wstring own;
    {
        Export::IndexerTempFolder temp(folder / L"out.nbs");
        own = jobFolderIn(folder);
        writeFile(temp.pointFile(0), "points");
        blocked = temp.pointFile(1);
        blockRemoval(blocked);
        // Named, but never written.
        temp.segmentFile();
    }
    // Exactly one complaint: a segment file that was named but never written is no failure.
    EXPECT_THAT(log.complaints(), ElementsAre(Filesystem::toNative(blocked).string() +
                                              ": cannot be removed, so it stays: Is a directory"));
    // The job's folder stays only because the blocked file is still in it. Point file 0 is gone.
    EXPECT_THAT(folder.entries(), ElementsAre(L"temp", own, own + L"/inter7_01.temp05",
                                              own + L"/inter7_01.temp05/inside", L"temp/notes.txt"));
}

TEST(IndexerTempFolder, TwoJobsInOneFolderKeepTheirOwnFilesAndTheLastToEndRemovesWhatTheyMade)
{
    const struct
    {
        const char* name;
        bool firstEndsFirst;
        // Listed as `entries` returns them, since the final check compares the two directly.
        std::vector<std::wstring> usersFiles; ///< In a "temp" that was there before the jobs.
    } cases[] = {
        {"the first ends first", true, {}},
        {"the second ends first", false, {}},
        {"in the user's empty folder", true, {L"temp"}},
        {"in the user's folder with a file", false, {L"temp", L"temp/notes.txt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TempFolder folder;
        for (const std::wstring& file : c.usersFiles) {
            // "temp" itself stands for a folder, and any other entry for a file.
            if (file == L"temp")
                Filesystem::createDirectory(folder / file);
            else
                folder.write(file, "the user's");
        }
        // An optional lets each job end at a chosen moment, in either order.
        auto first = std::make_optional<Export::IndexerTempFolder>(folder / L"a.nbs");
        writeFile(first->pointFile(0), "the first job's");
        writeFile(first->segmentFile(), "the first job's segments");
        auto second = std::make_optional<Export::IndexerTempFolder>(folder / L"b.nbs");
        writeFile(second->pointFile(0), "the second job's");
        // Both jobs use the same index, so only their separate folders keep the paths apart.
        EXPECT_NE(first->pointFile(0), second->pointFile(0));
        EXPECT_EQ(readFile(first->pointFile(0)), "the first job's");
        EXPECT_EQ(readFile(first->segmentFile()), "the first job's segments");

        (c.firstEndsFirst ? first : second).reset();
        // Exactly one of the two jobs is left here, whichever order the case asks for.
        Export::IndexerTempFolder& running = first ? *first : *second;
        EXPECT_EQ(readFile(running.pointFile(0)), first ? "the first job's" : "the second job's");
        (c.firstEndsFirst ? second : first).reset();
        // "temp" goes only if the jobs made it: a user's folder stays even when it is empty.
        EXPECT_EQ(folder.entries(), c.usersFiles);
    }
}

TEST(IndexerTempFolder, SweepsWhatAJobThatDiedLeftButNothingThatAJobHolds)
{
    const TempFolder folder;
    // A job made "temp", then died in the midst of its work, as another one runs.
    folder.write(L"temp/.made-for-exports", "");
    folder.write(L"temp/indexer-Dead01/inter7_00.temp05", "a dead job's");
    folder.write(L"temp/indexer-Dead01/segInfo.temp09", "a dead job's");
    folder.write(L"temp/indexer-Dead02/inter7_00.temp05", "a dead job's");
    folder.write(L"temp/indexer-Dead02/notes.txt", "not a job's");
    folder.write(L"temp/indexer-Held01/inter7_00.temp05", "a running job's");
    // Stands in for a running job, which holds a lock on its folder. A flock belongs to the open
    // description, so it also holds against another open in the same process.
    const int held = open(Filesystem::toNative(folder / L"temp/indexer-Held01").c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_EQ(flock(held, LOCK_EX), 0);

    std::optional<Export::IndexerTempFolder> job(std::in_place, folder / L"out.nbs");
    job.reset();
    // Dead01 held only a job's files and is gone. Dead02 lost its point file but stays for the
    // notes, and the locked Held01 is untouched. The marker stays as long as "temp" does.
    EXPECT_THAT(folder.entries(), ElementsAre(L"temp", L"temp/.made-for-exports", L"temp/indexer-Dead02",
                                              L"temp/indexer-Dead02/notes.txt", L"temp/indexer-Held01",
                                              L"temp/indexer-Held01/inter7_00.temp05"));

    // Once the other job has died too, the next job leaves nothing behind but what is not a job's.
    close(held);
    job.emplace(folder / L"out.nbs");
    job.reset();
    EXPECT_THAT(folder.entries(), ElementsAre(L"temp", L"temp/.made-for-exports", L"temp/indexer-Dead02",
                                              L"temp/indexer-Dead02/notes.txt"));
    // With the foreign file gone, nothing but the marker is left to keep. It shows that a job made
    // "temp", so the next job to end removes both.
    Filesystem::removeAll(folder / L"temp/indexer-Dead02");
    job.emplace(folder / L"out.nbs");
    job.reset();
    EXPECT_THAT(folder.entries(), testing::IsEmpty());
}

TEST(RecordFile, NamesItselfWhenItCannotBeRemoved)
{
    const TempFolder folder;
    const LogCapture log;
    const std::wstring path = folder / L"leaf";
    {
        Export::RecordFile file(path);
        const std::byte record{};
        const std::span<const std::byte> part(&record, 1);
        // The append creates the file. It takes a list of parts, here a single part of one byte.
        file.append(std::span(&part, 1));
        // Swaps the file for a folder while its owner is still alive, so the removal at the end of
        // the block fails.
        blockRemoval(path);
    }
    EXPECT_THAT(log.complaints(), ElementsAre(staysBecauseItIsAFolder(path)));
}

} // namespace
} // namespace Varnholt::Stratavox::Testing
