#include <host/Input.h>

#include <host/Outcome.h>

#include <nbexport/engine/scan/PointCloudProject.h>
#include <nbexport/engine/scan/VoxelTreeRunTime.h>
#include <nbexport/export/ExportFileFormat.h>
#include <nbexport/project/NBProjectData.h>
#include <nbexport/project/NBProjectIO.h>
#include <nbexport/project/ProjectDescription.h>

namespace Varnholt::Stratavox::Host {
namespace {

std::unique_ptr<NBEngineState> openScan(const std::wstring& path)
{
    auto state = std::make_unique<NBEngineState>();
    auto scan = std::make_unique<VoxelTreeRunTime>(state.get());
    requireSuccess(scan->loadFromMedium(path), path);
    if (!state->getPointCloudProject()->addScan(std::move(scan)))
        requireSuccess(NBCode::Failure, path);
    return state;
}

} // namespace

std::unique_ptr<Project::NBProjectData> openProject(const std::wstring& path)
{
    auto project = std::make_unique<Project::NBProjectData>();
    Project::NBProjectIO file(path);
    requireSuccess(Project::ProjectDescription(project.get(), path).load(file), path);
    return project;
}

std::unique_ptr<NBEngineState> openInput(const std::wstring& path)
{
    return Export::getFormatForFile(path) == Export::ExportFileFormat::Nbp ? openProject(path) : openScan(path);
}

} // namespace Varnholt::Stratavox::Host
