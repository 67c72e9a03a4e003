#pragma once

#include <string>

namespace Varnholt::Stratavox::Sample {

/// The survey's project file in `folder`.
std::wstring projectPath(const std::wstring& folder);

/// Writes the project around the scans that `writeScans` has left in `folder`. It has the hall's corner as its geo
/// reference, the regions "Tank", "Gallery" and "Crates", one saved view and annotations of every kind; it hides
/// nothing. False, with a log line, when that fails.
[[nodiscard]] bool writeProject(const std::wstring& folder);

} // namespace Varnholt::Stratavox::Sample
