/*
 * Checks what the indexer's temporary folder removes when it is destroyed, what it leaves alone
 * and what it logs.
 */
#include <nbexport/export/unifier/IndexerTempFolder.h>
#include <nbexport/foundation/files/Filesystem.h>
#include <nbexport/foundation/files/NativePath.h>

#include <support/LogCapture.h>
#include <support/TempFolder.h>

#include <gmock/gmock.h>

namespace Varnholt::Stratavox::Testing {
namespace {

using testing::ElementsAre;

TEST(IndexerTempFolder, LeavesOnlyTheLeftoversOfAnotherKindAndNamesWhatItCannotRemove)
{
    const TempFolder folder;
    folder.write(L"temp/notes.txt", "the user's");
    // Follows the naming of the folder's own files, so it has to be gone at the end although this
    // object never made it.
    folder.write(L"temp/inter7_07.temp05", "an earlier run's");
    const LogCapture log;
    std::wstring blocked;
    {
        Export::IndexerTempFolder temp(folder / L"out.nbs");
        writeFile(temp.pointFile(0), "points");
        // A folder where a point file should be cannot be unlinked, as when the system refuses.
        blocked = temp.pointFile(1);
        writeFile(Filesystem::combine(blocked, L"inside"), "x");
        // Named, but never written.
        temp.segmentFile();
    }
    // One complaint only: the segment file that was named but never written must not be reported.
    EXPECT_THAT(log.complaints(), ElementsAre(Filesystem::toNative(blocked).string() +
                                              ": cannot be removed, so it stays: Is a directory"));
    // "temp" itself stays, as it still holds the user's notes and the blocked entry.
    EXPECT_THAT(folder.entries(),
                ElementsAre(L"temp", L"temp/inter7_01.temp05", L"temp/inter7_01.temp05/inside", L"temp/notes.txt"));
}

} // namespace
} // namespace Varnholt::Stratavox::Testing
