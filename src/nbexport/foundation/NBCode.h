#pragma once

#include <cstdint>

namespace Varnholt::Stratavox {

/// The result of a job or of loading a file. Hosts store and compare the numbers, so they never change.
enum class NBCode : std::int32_t
{
    Success = 100,
    Failure = 101,
    Cancelled = 102,
    WrongFileType = 103,
    FileNotFound = 1001,             ///< A project file, or a scan file that a project names, is missing.
    InvalidScanFile = 100001,        ///< Not readable, damaged, or no indexed scan at all.
    OlderScanVersion = 100003,       ///< Loaded, from a scan file of the previous version.
    UnsupportedScanVersion = 100004, ///< A scan file too old to load.
    NewerScanVersion = 100005,       ///< A scan file too new to load.
    ScanWriteFailed = 100013,
    NoPoints = 1000201, ///< The point source yielded no point.
};

/// Whether a scan or project that answered `code` was loaded in full.
constexpr bool isLoaded(NBCode code)
{
    return code == NBCode::Success || code == NBCode::OlderScanVersion;
}

} // namespace Varnholt::Stratavox
