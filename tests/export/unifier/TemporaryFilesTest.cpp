// The unifier's temporary files are its own: it removes them by name, and names what it cannot remove.

#include <nbexport/export/unifier/IndexerTempFolder.h>
#include <nbexport/export/unifier/RecordFile.h>
#include <nbexport/foundation/files/Filesystem.h>
#include <nbexport/foundation/files/NativePath.h>

#include <support/LogCapture.h>
#include <support/TempFolder.h>

#include <gmock/gmock.h>

namespace Varnholt::Stratavox::Testing {
namespace {

using testing::ElementsAre;

/// A folder where a file should be cannot be unlinked, as when the system refuses.
void blockRemoval(const std::wstring& file)
{
    Filesystem::remove(file);
    writeFile(Filesystem::combine(file, L"inside"), "x");
}

std::string staysBecauseItIsAFolder(const std::wstring& file)
{
    return Filesystem::toNative(file).string() + ": cannot be removed, so it stays: Is a directory";
}

TEST(IndexerTempFolder, LeavesOnlyTheLeftoversOfAnotherKindAndNamesWhatItCannotRemove)
{
    const TempFolder folder;
    folder.write(L"temp/notes.txt", "the user's");
    folder.write(L"temp/inter7_07.temp05", "an earlier run's");
    const LogCapture log;
    std::wstring blocked;
    {
        Export::IndexerTempFolder temp(folder / L"out.nbs");
        writeFile(temp.pointFile(0), "points");
        blocked = temp.pointFile(1);
        blockRemoval(blocked);
        // Named, but never written.
        temp.segmentFile();
    }
    EXPECT_THAT(log.complaints(), ElementsAre(Filesystem::toNative(blocked).string() +
                                              ": cannot be removed, so it stays: Is a directory"));
    EXPECT_THAT(folder.entries(),
                ElementsAre(L"temp", L"temp/inter7_01.temp05", L"temp/inter7_01.temp05/inside", L"temp/notes.txt"));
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
        file.append(std::span(&part, 1));
        blockRemoval(path);
    }
    EXPECT_THAT(log.complaints(), ElementsAre(staysBecauseItIsAFolder(path)));
}

} // namespace
} // namespace Varnholt::Stratavox::Testing
