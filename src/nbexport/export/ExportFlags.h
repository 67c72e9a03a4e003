#pragma once

/// The bits of a job's export flags.
namespace Varnholt::Stratavox::Export::ExportFlags {

/// PTS columns, each written for the scans that have it. An E57 file takes whatever any scan has.
inline constexpr int kIntensity = 1;
inline constexpr int kColor = 2;
inline constexpr int kNormals = 4;

/// E57: all scans form one point set, named after the output file.
inline constexpr int kMergeScans = 8;

} // namespace Varnholt::Stratavox::Export::ExportFlags
