// Cleanup that must not fail needs no memory: with every request refused, what a failed call leaves is still removed.

#include <nbexport/export/unifier/IndexerTempFolder.h>
#include <nbexport/foundation/files/NativePath.h>
#include <nbexport/foundation/files/StagedFile.h>
#include <nbexport/foundation/files/TemporaryFolder.h>
#include <nbexport/project/NBProjectData.h>

#include <sample/Grids.h>
#include <sample/Site.h>
#include <sample/Survey.h>

#include <support/FewFileDescriptors.h>
#include <support/RefusedAllocations.h>
#include <support/TempFolder.h>
#include <support/TemporaryFolderIn.h>
#include <support/TestProject.h>

#include <gmock/gmock.h>

#include <filesystem>
#include <optional>

namespace Varnholt::Stratavox::Testing {
namespace {

using testing::IsEmpty;

/// Every request, of any size.
constexpr std::size_t kEveryRequest = 0;

// The optional lets the test choose when the destructor runs: `reset` calls it inside the inner
// scope, while requests are refused. Paths and contents are made before that scope and the checks
// come after it, since they need memory themselves.
TEST(CleanupWithoutMemory, RemovesAFileThatWasNotCommitted)
{
    const TempFolder folder;
    const std::wstring target = folder.write(L"a.pts", "earlier");
    std::optional<StagedFile> staged(std::in_place, target);
    writeFile(staged->path(), "unfinished");
    {
        const RefusedAllocations refused(kEveryRequest);
        // Nothing has committed the staged file, so its destructor must drop it and leave the
        // earlier content of the target in place.
        staged.reset();
    }
    EXPECT_THAT(folder.entries(), testing::ElementsAre(L"a.pts"));
    EXPECT_EQ(readFile(target), "earlier");
}

TEST(CleanupWithoutMemory, RemovesATemporaryFolderWithAllItHolds)
{
    const TempFolder outside;
    const std::wstring kept = outside.write(L"kept", "x");
    const TempFolder parent;
    // Must come before the temporary folder is made, so that the folder lands in `parent`, whose
    // entries are checked at the end.
    const TemporaryFolderIn redirected(parent.path());
    std::optional<TemporaryFolder> temporary(std::in_place, L"cleanup");
    const std::wstring path = temporary->path();
    // Ends the test before anything is written below an empty path.
    ASSERT_FALSE(path.empty());
    // Deeper than one pass goes, wider than one piece of a listing reads, and with links that must not be followed.
    std::wstring deep = path;
    // Each level lies inside the one before, so the leaf ends up twenty folders down: level
    // 0/level 1/.../level 19/leaf.
    for (int level = 0; level < 20; ++level)
        deep = Filesystem::combine(deep, L"level " + std::to_wstring(level));
    writeFile(Filesystem::combine(deep, L"leaf"), "x");
    for (int file = 0; file < 300; ++file)
        writeFile(Filesystem::combine(path, L"wide/file with a long name, number " + std::to_wstring(file)), "x");
    // One link leads to a folder and sits at the top, the other leads to a file and sits at the
    // deepest level. Both targets lie in `outside`, so a removal that followed either link would
    // take `kept` with it, which the last check would show.
    std::filesystem::create_directory_symlink(Filesystem::toNative(outside.path()),
                                              Filesystem::toNative(path) / "link");
    std::filesystem::create_symlink(Filesystem::toNative(kept), Filesystem::toNative(deep) / "file link");
    {
        const RefusedAllocations refused(kEveryRequest);
        temporary.reset();
    }
    EXPECT_THAT(parent.entries(), IsEmpty());
    EXPECT_EQ(outside.read(L"kept"), "x");
}

TEST(CleanupWithoutMemory, RemovesAnEmptyTemporaryFolderWithoutADescriptor)
{
    const TempFolder parent;
    const TemporaryFolderIn redirected(parent.path());
    std::optional<TemporaryFolder> temporary(std::in_place, L"cleanup");
    {
        // Set up before the refusal and, as locals end in reverse order, undone after it, so that
        // neither step runs without memory.
        const FewFileDescriptors none(0);
        const RefusedAllocations refused(kEveryRequest);
        temporary.reset();
    }
    EXPECT_THAT(parent.entries(), IsEmpty());
}

TEST(CleanupWithoutMemory, RemovesByWidePath)
{
    const TempFolder folder;
    const std::wstring file = folder.write(L"a/b", "x");
    const std::wstring outer = folder / L"a";
    // The results are carried out of the scope in plain flags, because a failing expectation
    // builds its message and needs memory for that.
    bool removed = false;
    bool removedAll = false;
    {
        const RefusedAllocations refused(kEveryRequest);
        removed = Filesystem::remove(file);
        // The line before has taken the only file, so this call meets an empty folder.
        removedAll = Filesystem::removeAll(outer);
    }
    EXPECT_TRUE(removed && removedAll);
    EXPECT_THAT(folder.entries(), IsEmpty());
}

TEST(CleanupWithoutMemory, RemovesTheIndexersOwnFilesByName)
{
    // In a folder that the job makes, and in one of the user's, whose other files stay.
    for (const bool usersFolder : {false, true}) {
        SCOPED_TRACE(usersFolder ? "the user's folder" : "a folder made for the job");
        const TempFolder folder;
        // Written before the indexer's folder is constructed, so that a folder named temp with a
        // foreign file in it already stands beside out.nbs.
        if (usersFolder)
            folder.write(L"temp/notes.txt", "the user's");
        std::optional<Export::IndexerTempFolder> temp(std::in_place, folder / L"out.nbs");
        for (std::size_t number = 0; number < 3; ++number)
            writeFile(temp->pointFile(number), "points");
        writeFile(temp->segmentFile(), "segments");
        {
            const RefusedAllocations refused(kEveryRequest);
            temp.reset();
        }
        // Three point files and one segment file were written. In the user's folder only the note
        // and the folder around it may remain; otherwise the folder goes as well.
        if (usersFolder)
            EXPECT_THAT(folder.entries(), testing::ElementsAre(L"temp", L"temp/notes.txt"));
        else
            EXPECT_THAT(folder.entries(), IsEmpty());
    }
}

// There is nothing to compare after the `reset`: the test passes by getting past it.
// `std::optional::reset` is noexcept, so a `std::bad_alloc` that escaped the project's destructor
// would terminate the whole test program.
TEST(CleanupWithoutMemory, EndsTheLifeOfALoadedProject)
{
    const TempFolder input;
    constexpr std::uint64_t kPoints = 100;
    ASSERT_TRUE(Sample::writeScans(input.path(), kPoints) && Sample::writeGrids(input.path(), kPoints) &&
                Sample::writeProject(input.path()));
    std::optional<Project::NBProjectData> project(std::in_place);
    ASSERT_EQ(openProject(*project, Sample::projectPath(input.path())), NBCode::Success);
    {
        const RefusedAllocations refused(kEveryRequest);
        project.reset();
    }
}

} // namespace
} // namespace Varnholt::Stratavox::Testing
