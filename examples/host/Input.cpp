#include <host/Input.h>

#include <host/Outcome.h>

#include <nbexport/engine/scan/PointCloudProject.h>
#include <nbexport/engine/scan/VoxelTreeRunTime.h>

namespace Varnholt::Stratavox::Host {

std::unique_ptr<NBEngineState> openInput(const std::wstring& path)
{
    auto state = std::make_unique<NBEngineState>();
    auto scan = std::make_unique<VoxelTreeRunTime>(state.get());
    requireSuccess(scan->loadFromMedium(path), path);
    if (!state->getPointCloudProject()->addScan(std::move(scan)))
        requireSuccess(NBCode::Failure, path);
    return state;
}

} // namespace Varnholt::Stratavox::Host
