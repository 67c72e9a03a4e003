#pragma once

#include <nbexport/project/NBProjectData.h>

#include <cstdint>
#include <string>

namespace Varnholt::Stratavox::Host {

/// The points of every scan of a loaded project or scan.
std::uint64_t countPoints(const NBEngineState& project);

/// The points that a complete file of one of the output formats holds, read from the file itself: the count at the
/// head of a PTS file, the record counts that an E57 file declares, or the points of the scans of an indexed scan or a
/// project. Throws when the file cannot be read as such, with a message that says why: the system's reason when it
/// cannot read the file, or the library's complaint about it, which is kept from the job's own.
std::uint64_t countPointsIn(const std::wstring& path);

/// Prints that the E57 file at `path`, which a job that failed has kept with the scans it wrote before the failure,
/// holds them, read back from it: "a.e57: kept with the 1 scan written before the failure, 1058 points". A file that
/// cannot be read back is named as kept all the same, and a warning says why. Throws nothing.
void reportKept(const std::string& name, const std::wstring& path);

/// Prints that the file at `path`, which a job has just put in place, is complete, with its points read back from it;
/// `name` is the path as printed. A file whose points cannot be counted is complete all the same, and the job has
/// succeeded: it is named as written without a count, and a warning says why, and that it has taken the place of an
/// earlier file when `replaced`. Memory that runs out is such a reason. Throws nothing; the file is named once.
void reportCounted(const std::string& name, const std::wstring& path, bool replaced);

} // namespace Varnholt::Stratavox::Host
