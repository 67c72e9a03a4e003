#pragma once

#include <nbexport/project/NBProjectData.h>

#include <cstdint>
#include <string>

namespace Varnholt::Stratavox::Host {

/// The points of every scan of a loaded project or scan.
std::uint64_t countPoints(const NBEngineState& project);

/// The points that a complete file of one of the output formats holds, read from the file itself: the count at the
/// head of a PTS file, the record counts that an E57 file declares, or the points of the scans of an indexed scan or a
/// project. Throws when the file cannot be read as such.
std::uint64_t countPointsIn(const std::wstring& path);

} // namespace Varnholt::Stratavox::Host
