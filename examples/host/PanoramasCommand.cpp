#include <host/Commands.h>
#include <host/FolderChanges.h>
#include <host/Input.h>
#include <host/JobRunner.h>
#include <host/Outcome.h>
#include <host/Step.h>

#include <sample/Repository.h>

#include <nbexport/engine/scan/NbcLayout.h>
#include <nbexport/engine/scan/PointCloudProject.h>
#include <nbexport/engine/scan/VoxelTreeRunTime.h>
#include <nbexport/export/ExportPanoImageTask.h>
#include <nbexport/foundation/files/BinaryFileSource.h>
#include <nbexport/foundation/files/NativePath.h>

#include <map>
#include <utility>

namespace Varnholt::Stratavox::Host {
namespace {

struct PanoramasArguments
{
    std::string input;
    std::string folder;
    std::string format = "png";
};

/// "1 scan", "2 scans".
std::string counted(std::size_t count, const std::string& thing)
{
    return std::to_string(count) + " " + thing + (count == 1 ? "" : "s");
}

/// A grid whose file holds no colour image has no pixels, so the job writes nothing for it.
bool hasColourImage(const std::wstring& gridPath)
{
    IO::BinaryFileSource file(gridPath);
    try {
        return Formats::NbcLayout::read(file).jpegSize > 0;
    } catch (const Formats::InvalidNbc&) {
        return true; // The job has read it, so this is not why it wrote nothing.
    }
}

/// What the last line says after a run that succeeded: how many panoramas were written, and which scans got none and
/// why, by the names that the repository gives them.
std::string describeRun(std::size_t written, const NBEngineState& project, const NBDataRepository& repository)
{
    using Reason = std::pair<std::string, std::string>; ///< A kind of scan, and what keeps it from a panorama.
    std::map<Reason, std::vector<std::string>> skipped;
    for (const VoxelTreeRunTime* scan : project.getPointCloudProject()->getAllScans()) {
        // As the job found it: a second look at the grid could fail, and make a structured scan seem plain.
        const bool structured =
            repository.findShotByPcpGuid(scan->getId(), NBDataRepository::kStructuredShots) != nullptr;
        if (structured && hasColourImage(scan->getNbcFileName()))
            continue;
        const auto shot = repository.findShotByPcpGuid(scan->getId(), structured ? NBDataRepository::kStructuredShots
                                                                                 : NBDataRepository::kPlainShots);
        const Reason reason =
            structured ? Reason("structured scan", " without a colour image") : Reason("unstructured scan", "");
        skipped[reason].push_back(wideToUtf8(shot ? shot->getShotName().w_str() : scan->getId()));
    }

    std::string description = counted(written, "panorama") + " written";
    for (const auto& [why, names] : skipped) {
        description += "; skipped " + counted(names.size(), why.first) + why.second + ":";
        for (std::size_t i = 0; i < names.size(); ++i)
            description += (i == 0 ? " " : ", ") + names[i];
    }
    return description;
}

void exportPanoramas(const PanoramasArguments& arguments)
{
    const std::wstring folder = Filesystem::fromNative(arguments.folder);
    beginStep(arguments.input, kNotLoaded);
    const auto project = openProject(Filesystem::fromNative(arguments.input));
    beginStep(arguments.folder, "the panoramas cannot be written");
    NBDataRepository repository = Sample::repositoryOf(*project);
    std::vector<std::wstring> scanIds;
    for (const VoxelTreeRunTime* scan : project->getPointCloudProject()->getAllScans())
        scanIds.push_back(scan->getId());

    Export::ExportPanoImageTask job(scanIds, project.get(), &repository, folder, utf8ToWide(arguments.format));
    FolderChanges changes(folder, {L".png", L".jpg"});
    std::size_t written = 0;
    runJobInFolder(job, folder, [&] {
        for (const FolderChanges::Change& image : changes.takeNewFiles()) {
            reportWritten(image.name, "a panorama");
            ++written;
        }
    });
    warnIfMissed(changes);
    reportWritten(arguments.folder, describeRun(written, *project, repository));
}

} // namespace

void addPanoramasCommand(CLI::App& app)
{
    const auto arguments = std::make_shared<PanoramasArguments>();
    CLI::App* command = app.add_subcommand("panoramas", "Write the panorama of each structured scan of IN to DIR");
    command->add_option("IN", arguments->input, "A project (.nbp)")->required();
    command->add_option("DIR", arguments->folder, "Created if it is missing")->required();
    command->add_option("--format", arguments->format, "The format of the images")
        ->check(CLI::IsMember({"png", "jpeg"}))
        ->capture_default_str();
    command->callback([arguments] { exportPanoramas(*arguments); });
}

} // namespace Varnholt::Stratavox::Host
