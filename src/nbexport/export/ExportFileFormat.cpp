/*
 * Translates between file extensions and formats, both ways through one small table.
 */
#include <nbexport/export/ExportFileFormat.h>

#include <nbexport/foundation/files/Filesystem.h>

#include <algorithm>
#include <array>

namespace Varnholt::Stratavox::Export {
namespace {

struct KnownFormat
{
    ExportFileFormat format;
    std::wstring_view extension;
};

// Extensions stay in lower case with their point, because a path's extension is lowered before the
// search: "A.PTS" gives ".pts" and finds `Pts`. `Other` has no row, so both searches run to the
// end for it.
constexpr std::array<KnownFormat, 4> kKnownFormats{{
    {ExportFileFormat::Pts, L".pts"},
    {ExportFileFormat::E57, L".e57"},
    {ExportFileFormat::Nbs, L".nbs"},
    {ExportFileFormat::Nbp, L".nbp"},
}};

} // namespace

ExportFileFormat getFormatForFile(const std::wstring& path)
{
    const auto known = std::ranges::find(kKnownFormats, Filesystem::lowercaseExtension(path), &KnownFormat::extension);
    return known == kKnownFormats.end() ? ExportFileFormat::Other : known->format;
}

std::wstring_view getExtensionForFormat(ExportFileFormat format)
{
    const auto known = std::ranges::find(kKnownFormats, format, &KnownFormat::format);
    return known == kKnownFormats.end() ? std::wstring_view() : known->extension;
}

} // namespace Varnholt::Stratavox::Export
