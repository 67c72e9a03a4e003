/*
 * Adds the "regions" command, which hands the ids of a project's user regions to one job that
 * writes them into a folder. The parser fills a shared struct, and the callback passes it to the
 * export once parsing is over. Each step is begun before the work it covers, so that a lack of
 * memory is told about the right path. The files are named from the changes seen in the folder,
 * with points counted by reading them back.
 */
#include <host/ColumnOptions.h>
#include <host/Commands.h>
#include <host/FolderChanges.h>
#include <host/Input.h>
#include <host/JobRunner.h>
#include <host/Outcome.h>
#include <host/PointCount.h>
#include <host/Step.h>
#include <host/VoxelOption.h>

#include <nbexport/engine/selection/alPointSelectionManager.h>
#include <nbexport/export/ExportRegionsTask.h>
#include <nbexport/foundation/files/NativePath.h>

#include <numeric>

namespace Varnholt::Stratavox::Host {
namespace {

struct RegionsArguments
{
    std::string input;
    std::string folder;
    std::string format = "pts";
    ColumnOptions columns;
    VoxelOption voxel;
};

void exportRegions(const RegionsArguments& arguments)
{
    const std::wstring folder = Filesystem::fromNative(arguments.folder);
    beginStep(arguments.input, kNotLoaded);
    const auto project = openInput(Filesystem::fromNative(arguments.input));
    beginStep(arguments.folder, "the regions cannot be written");
    std::vector<int> regionIds(project->getPointSelectionManager()->getPointRegionManager()->getNumUserRegions());
    if (regionIds.empty())
        throw std::runtime_error(arguments.input + ": there is no region to export");
    // The ids are consecutive from the lowest index: three regions and a lowest index of 1 would
    // give 1, 2, 3.
    std::iota(regionIds.begin(), regionIds.end(), PointRegionManager::getMinRegionIndex());

    // Used twice: "pts" becomes ".pts", which picks the format through the made-up name
    // "region.pts" and tells the folder watch which files to look for.
    const std::wstring extension = utf8ToWide("." + arguments.format);
    const Export::ExportFileFormat format = Export::getFormatForFile(L"region" + extension);
    Export::ExportRegionsTask job(regionIds, project.get(), format, folder);
    job.setExportFlags(arguments.columns.exportFlags());
    job.setUnifierSettings(arguments.voxel.settings());
    FolderChanges changes(folder, {extension});
    runJobInFolder(job, folder, [&] {
        for (const FolderChanges::Change& file : changes.takeNewFiles())
            reportCounted(file.name, file.path, file.replaced);
    });
    warnIfMissed(changes);
}

} // namespace

void addRegionsCommand(CLI::App& app)
{
    const auto arguments = std::make_shared<RegionsArguments>();
    CLI::App* command = app.add_subcommand("regions", "Write each visible region of IN to a file of its own in DIR");
    command->add_option("IN", arguments->input, "A project (.nbp)")->required();
    command->add_option("DIR", arguments->folder, "Created if it is missing")->required();
    command->add_option("--format", arguments->format, "The format of the files")
        ->check(CLI::IsMember({"pts", "e57", "nbs", "nbp"}))
        ->capture_default_str();
    arguments->columns.addTo(*command);
    arguments->voxel.addTo(*command);
    command->callback([arguments] { exportRegions(*arguments); });
}

} // namespace Varnholt::Stratavox::Host
