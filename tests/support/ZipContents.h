#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Varnholt::Stratavox::Testing {

/// A zip archive's entries in the order of its directory: name and bytes.
using ZipContents = std::vector<std::pair<std::string, std::string>>;

/// Reads a whole archive through minizip, a reader that is not ours; nothing when it finds the archive or an entry
/// damaged, a checksum among them.
std::optional<ZipContents> readZipContents(const std::wstring& path);

} // namespace Varnholt::Stratavox::Testing
