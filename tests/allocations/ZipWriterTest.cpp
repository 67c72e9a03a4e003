/*
 * Refuses a different memory request on each pass of writing a two-entry archive, until a pass
 * finishes with nothing refused. A refused pass must report ENOMEM instead of throwing, and a new
 * writer on the same path must then produce the full archive.
 */
#include <nbexport/engine/assembly/ZipWriter.h>

#include <support/RefusedAllocations.h>
#include <support/TempFolder.h>
#include <support/ZipContents.h>

#include <gmock/gmock.h>

#include <cerrno>

namespace Varnholt::Stratavox::Import {
namespace {

using namespace Testing;

// zlib's state comes from the same allocator as the writer's own records, so each of them is refused in turn.
TEST(ZipWriter, EndsWithItsReasonAtEachRefusedAllocationAndWritesAgainAfter)
{
    TempFolder folder;
    const std::wstring path = folder / L"a.zip";
    const std::string document = "<Project>" + std::string(100'000, 'x') + "</Project>";
    const std::span bytes(reinterpret_cast<const std::uint8_t*>(document.data()), document.size());
    const ZipContents expected{{"a.xml", document}, {"b.xml", document}};
    // The chain stops at the first failing step, and the error is read while the writer still
    // lives.
    const auto write = [&] {
        ZipWriter archive(path);
        const bool written = archive.addEntry("a.xml", bytes) && archive.addEntry("b.xml", bytes) && archive.finish();
        return std::pair(written, archive.error());
    };
    for (std::size_t refused = 1;; ++refused) {
        SCOPED_TRACE("request " + std::to_string(refused));
        std::pair<bool, int> result;
        bool hasRefused = false;
        {
            const RefusedAllocation refusal(refused);
            EXPECT_NO_THROW(result = write());
            // Read before the scope ends the refusal; if the refusal stayed pending, an allocation
            // of the checks below could be the one refused.
            hasRefused = refusal.hasRefused();
        }
        if (!hasRefused) {
            EXPECT_TRUE(result.first);
            EXPECT_EQ(readZipContents(path), expected);
            // If request 41 is the first one not reached, writing takes 40.
            RecordProperty("requests", std::to_string(refused - 1));
            break;
        }
        EXPECT_EQ(result, std::pair(false, ENOMEM));
        EXPECT_EQ(write(), std::pair(true, 0));
        EXPECT_EQ(readZipContents(path), expected);
    }
}

} // namespace
} // namespace Varnholt::Stratavox::Import
