/*
 * Checks that the path text alone picks the export format, with anything unrecognised becoming
 * Other.
 */
#include <nbexport/export/ExportFileFormat.h>

#include <gtest/gtest.h>

namespace Varnholt::Stratavox::Export {
namespace {

TEST(ExportFileFormat, FollowsTheLastExtensionInAnyCase)
{
    using enum ExportFileFormat;
    // In "a.pts/b" the dot belongs to a folder, so the file has no extension.
    const std::pair<std::wstring, ExportFileFormat> cases[] = {
        {L"a.PTS", Pts},   {L"a.pts.E57", E57}, {L"b/ä.nbs", Nbs}, {L"a.nbp", Nbp},
        {L"a.xyz", Other}, {L"a.pts/b", Other}, {L"a.", Other},    {L"", Other},
    };
    for (const auto& [path, format] : cases)
        EXPECT_EQ(getFormatForFile(path), format) << path;
}

} // namespace
} // namespace Varnholt::Stratavox::Export
