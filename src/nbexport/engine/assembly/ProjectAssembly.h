#pragma once

#include <nbexport/engine/assembly/ProjectArchive.h>
#include <nbexport/foundation/NBCode.h>

#include <string>
#include <vector>

namespace Varnholt::Stratavox {

class NBEngineState;

/// Writing a project file around scan files that exist already.
namespace Import {

/// Writes a new project of these scans. It takes the coordinate system and the geo reference of `source`, the state
/// that the scans' points came from; without one, the coordinate system of the scans.
/// The project is in the process-wide unit.
/// Any code but success is logged, and leaves an earlier file at the path untouched. A scan whose absolute path is no
/// UTF-8 is a failure before anything is read: the project records the path as text. A failed write is logged as
/// `writeProjectArchive` does.
NBCode assembleProjectFileWithAssets(const std::vector<std::wstring>& scanPaths, const std::wstring& projectPath,
                                     const NBEngineState* source, const std::wstring& reportedPath = {});

/// Gives an empty root a new project id and the scans, each placed by the pose in its file and with its path relative
/// to the project. For a caller that adds more to the tree before `writeProjectArchive`.
/// A scan that does not load gives its code, and leaves the root empty; one whose path is no UTF-8 gives a failure.
NBCode describeScans(CnbpVarnholt& root, const std::vector<std::wstring>& scanPaths, const std::wstring& projectPath);

} // namespace Import
} // namespace Varnholt::Stratavox
