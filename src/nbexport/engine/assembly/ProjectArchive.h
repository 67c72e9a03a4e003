#pragma once

#include <string>

namespace Varnholt::Stratavox {

class CnbpVarnholt;

namespace Import {

/// Writes a project file: a zip archive whose one entry is the tree's XML document.
/// False, with a log line, when that fails; an earlier file at the path is then untouched. The line names
/// `reportedPath` where it is given: the file the user knows, when `projectPath` is a staging name of the caller's.
[[nodiscard]] bool writeProjectArchive(const CnbpVarnholt& root, const std::wstring& projectPath,
                                       const std::wstring& reportedPath = {});

} // namespace Import
} // namespace Varnholt::Stratavox
