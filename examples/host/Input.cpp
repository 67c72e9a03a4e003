/*
 * Loads a scan or a project, as a command's input or to read back what a job wrote. For an input,
 * a load that throws becomes a logged problem and a failure code, which `requireSuccess` reports
 * before Ctrl-C is checked. Reading back does without `requireSuccess`, which would empty the list
 * of complaints that a running job still needs, and gathers its own through `ComplaintsAbout`.
 */
#include <host/Input.h>

#include <host/ComplaintsAbout.h>
#include <host/CtrlC.h>
#include <host/Outcome.h>
#include <host/Step.h>

#include <nbexport/engine/scan/PointCloudProject.h>
#include <nbexport/engine/scan/VoxelTreeRunTime.h>
#include <nbexport/export/ExportFileFormat.h>
#include <nbexport/foundation/NBLog.h>
#include <nbexport/foundation/text/Utf8.h>
#include <nbexport/project/NBProjectData.h>
#include <nbexport/project/NBProjectIO.h>
#include <nbexport/project/ProjectDescription.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <new>
#include <string>

namespace Varnholt::Stratavox::Host {
namespace {

// `state` is set even after a load that failed, and null after one that threw, so `code` must be
// checked first.
template <class State>
struct Loaded
{
    std::unique_ptr<State> state;
    NBCode code = NBCode::Success;
};

Loaded<NBEngineState> loadScan(const std::wstring& path)
{
    Loaded<NBEngineState> loaded{std::make_unique<NBEngineState>()};
    auto scan = std::make_unique<VoxelTreeRunTime>(loaded.state.get());
    loaded.code = scan->loadFromMedium(path);
    // The scan is handed over only once it has loaded; if the project refuses it, that replaces
    // the load's own code.
    if (isLoaded(loaded.code) && !loaded.state->getPointCloudProject()->addScan(std::move(scan)))
        loaded.code = NBCode::Failure;
    return loaded;
}

Loaded<Project::NBProjectData> loadProject(const std::wstring& path)
{
    Loaded<Project::NBProjectData> loaded{std::make_unique<Project::NBProjectData>()};
    Project::NBProjectIO file(path);
    loaded.code = Project::ProjectDescription(loaded.state.get(), path).load(file);
    return loaded;
}

Loaded<NBEngineState> load(const std::wstring& path)
{
    // Whatever is not .nbp, an unknown extension included, is tried as a scan.
    if (Export::getFormatForFile(path) != Export::ExportFileFormat::Nbp)
        return loadScan(path);
    Loaded<Project::NBProjectData> project = loadProject(path);
    return {std::move(project.state), project.code};
}

/// A load that throws, as when memory runs out, fails with what it told before, such as a restore of the project and
/// where its damaged file went, and then with what it threw.
template <class State>
Loaded<State> loadedOrFailed(const std::wstring& path, Loaded<State> (*load)(const std::wstring&))
{
    try {
        return load(path);
    } catch (const std::bad_alloc&) {
        // Caught ahead of its base `std::exception`, to give the system's words for ENOMEM instead
        // of `what()`.
        logFileProblem(path, std::string(kNotLoaded) + ": " + std::strerror(ENOMEM));
    } catch (const std::exception& error) {
        logFileProblem(path, error.what());
    }
    return {nullptr, NBCode::Failure};
}

/// The load's report comes before a Ctrl-C that came meanwhile: it may tell of a restore, and where the damaged file
/// went.
template <class State>
std::unique_ptr<State> opened(Loaded<State> loaded, const std::wstring& path)
{
    requireSuccess(loaded.code, path);
    stopIfCtrlC();
    return std::move(loaded.state);
}

} // namespace

std::unique_ptr<Project::NBProjectData> openProject(const std::wstring& path)
{
    return opened(loadedOrFailed(path, &loadProject), path);
}

std::unique_ptr<NBEngineState> openInput(const std::wstring& path)
{
    return opened(loadedOrFailed(path, &load), path);
}

std::unique_ptr<NBEngineState> openOutput(const std::wstring& path)
{
    // Made before the load, to hear its complaints: for out/a.nbs, a line "out/a.nbs: cannot be
    // read" is kept here, while "out/b.nbs: cannot be read" goes on to the earlier sink.
    const ComplaintsAbout complaints(path);
    // Called directly, so what the load throws reaches the caller unchanged.
    Loaded<NBEngineState> loaded = load(path);
    if (!isLoaded(loaded.code)) {
        const std::string why = complaints.first();
        throw std::runtime_error(why.empty() ? wideToUtf8(path) + ": cannot be read back" : why);
    }
    return std::move(loaded.state);
}

} // namespace Varnholt::Stratavox::Host
