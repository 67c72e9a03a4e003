// Each allocation of the opening of a damaged project with a sound backup is refused in turn, with the exchange and
// where the file system cannot exchange. Whatever is refused, no file that left the project's path is lost: the path
// holds the damaged file or the backup, and once the backup is there, the damaged file is kept under a name that the
// log gives, and the log tells of the restore.

#include <nbexport/project/NBProjectIO.h>

#include <nbexport/foundation/files/AtomicMoveTesting.h>
#include <nbexport/foundation/files/Filesystem.h>

#include <support/LogCapture.h>
#include <support/RefusedAllocations.h>
#include <support/TempFolder.h>
#include <support/TemporaryFolderIn.h>
#include <support/TestProject.h>

#include <gmock/gmock.h>

namespace Varnholt::Stratavox::Testing {
namespace {

struct RefusedAtomicMoves
{
    explicit RefusedAtomicMoves(bool refuse) { Filesystem::Testing::refuseAtomicMoves(refuse); }
    ~RefusedAtomicMoves() { Filesystem::Testing::refuseAtomicMoves(false); }
    RefusedAtomicMoves(const RefusedAtomicMoves&) = delete;
    RefusedAtomicMoves& operator=(const RefusedAtomicMoves&) = delete;
};

TEST(RestoreWithoutMemory, LosesNoFileAndTellsOfEveryRestore)
{
    const TempFolder folder;
    const std::wstring project = folder / L"Site.nbp";
    const std::wstring backup = folder / L"Site Support/Site.nbp.bk1";
    const TempFolder temporary;
    const TemporaryFolderIn redirected(temporary.path());
    writeZip(backup, {{"a.xml", "<Varnholt Version=\"backup\"/>"}});
    const std::string sound = readFile(backup);
    const std::string damaged = "damaged";

    for (const bool exchange : {true, false}) {
        const RefusedAtomicMoves refused(!exchange);
        std::size_t restores = 0;
        for (std::size_t refusal = 1;; ++refusal) {
            const std::string label = "request " + std::to_string(refusal) + (exchange ? "" : ", without an exchange");
            for (const std::wstring& entry : folder.entries()) {
                if (folder / entry != backup && Filesystem::isFile(folder / entry))
                    Filesystem::remove(folder / entry);
            }
            writeFile(project, damaged);
            bool hasRefused = false;
            const LogCapture log;
            {
                const RefusedAllocation refusing(refusal);
                try {
                    Project::NBProjectIO(project).open();
                } catch (const std::bad_alloc&) {
                    // One of the ways that an opening may end.
                }
                hasRefused = refusing.hasRefused();
            }
            const std::string inPlace = readFile(project);
            ASSERT_TRUE(inPlace == damaged || inPlace == sound) << label << "\n" << log.text();
            bool damagedKept = inPlace == damaged;
            for (const std::wstring& entry : folder.entries()) {
                const std::wstring path = folder / entry;
                if (path == project || path == backup || !Filesystem::isFile(path))
                    continue;
                EXPECT_TRUE(log.contains(path)) << label << ": " << wideToUtf8(entry) << " stays unnamed\n"
                                                << log.text();
                damagedKept = damagedKept || readFile(path) == damaged;
            }
            EXPECT_TRUE(damagedKept) << label << ": the damaged file is lost\n" << log.text();
            if (inPlace == sound) {
                ++restores;
                EXPECT_TRUE(log.contains(project + L": restored from " + backup) ||
                            log.contains(project + L": is replaced by " + backup))
                    << label << ": restored without a word\n"
                    << log.text();
            }
            EXPECT_THAT(temporary.entries(), testing::IsEmpty()) << label;
            if (!hasRefused || HasFailure())
                break;
        }
        EXPECT_GT(restores, 0U);
    }
}

} // namespace
} // namespace Varnholt::Stratavox::Testing
