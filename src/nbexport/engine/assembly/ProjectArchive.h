#pragma once

#include <string>

namespace Varnholt::Stratavox {

class CnbpVarnholt;

namespace Import {

/// Writes a project file: a zip archive whose one entry is the tree's XML document.
/// False, with a log line, when that fails; an earlier file at the path is then untouched.
[[nodiscard]] bool writeProjectArchive(const CnbpVarnholt& root, const std::wstring& projectPath);

} // namespace Import
} // namespace Varnholt::Stratavox
