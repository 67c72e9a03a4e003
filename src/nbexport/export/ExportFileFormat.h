#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Varnholt::Stratavox::Export {

enum class ExportFileFormat : std::int32_t
{
    Pts = 0, ///< Text, one line per point.
    E57 = 1, ///< ASTM E57.
    Nbs = 2, ///< An indexed scan, written by the unifier.
    Nbp = 3, ///< A project around an indexed scan, written by the unifier.
    Other = 4,
};

/// The format that a path's extension names, in any letter case.
ExportFileFormat getFormatForFile(const std::wstring& path);

/// The lower-case extension of a format, with its point; empty for `Other`.
std::wstring_view getExtensionForFormat(ExportFileFormat format);

} // namespace Varnholt::Stratavox::Export
