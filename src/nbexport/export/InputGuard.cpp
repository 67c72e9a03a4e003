/*
 * Decides whether an export may write to a path by comparing it with the project file and with
 * both files of each scan in the engine state.
 */
#include <nbexport/export/InputGuard.h>

#include <nbexport/engine/scan/PointCloudProject.h>
#include <nbexport/engine/scan/VoxelTreeRunTime.h>
#include <nbexport/engine/scene/NBEngineState.h>
#include <nbexport/foundation/NBLog.h>
#include <nbexport/foundation/files/Filesystem.h>

#include <algorithm>

namespace Varnholt::Stratavox::Export {
namespace {

bool isInput(const std::wstring& path, const NBEngineState& state)
{
    const auto isFileOf = [&](const VoxelTreeRunTime* scan) {
        return Filesystem::isSameFile(path, scan->getFileName()) ||
               Filesystem::isSameFile(path, scan->getNbcFileName());
    };
    return Filesystem::isSameFile(path, state.getProjectFile()) ||
           std::ranges::any_of(state.getPointCloudProject()->getAllScans(), isFileOf);
}

} // namespace

bool mayWriteTo(const std::wstring& path, const NBEngineState& state)
{
    // A path where no file exists yet cannot be an input, so it passes without a walk through the
    // scans.
    if (!Filesystem::isFile(path) || !isInput(path, state))
        return true;
    logFileProblem(path, "an export cannot replace a file of the project it reads");
    return false;
}

} // namespace Varnholt::Stratavox::Export
