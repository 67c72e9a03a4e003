#include <host/Commands.h>
#include <host/FolderChanges.h>
#include <host/Input.h>
#include <host/JobRunner.h>
#include <host/Outcome.h>

#include <sample/Repository.h>

#include <nbexport/engine/scan/PointCloudProject.h>
#include <nbexport/engine/scan/VoxelTreeRunTime.h>
#include <nbexport/export/ExportPanoImageTask.h>

namespace Varnholt::Stratavox::Host {
namespace {

struct PanoramasArguments
{
    std::string input;
    std::string folder;
    std::string format = "png";
};

void exportPanoramas(const PanoramasArguments& arguments)
{
    const std::wstring folder = utf8ToWide(arguments.folder);
    const auto project = openProject(utf8ToWide(arguments.input));
    NBDataRepository repository = Sample::repositoryOf(*project);
    std::vector<std::wstring> scanIds;
    for (const VoxelTreeRunTime* scan : project->getPointCloudProject()->getAllScans())
        scanIds.push_back(scan->getId());

    Export::ExportPanoImageTask job(scanIds, project.get(), &repository, folder, utf8ToWide(arguments.format));
    FolderChanges changes(folder);
    runJobInFolder(job, folder, [&] {
        for (const wchar_t* extension : {L".png", L".jpg"}) {
            for (const std::wstring& image : changes.takeNewFiles(extension))
                reportWritten(wideToUtf8(image), "a panorama");
        }
    });
    reportWritten(arguments.folder, std::to_string(job.getTotalScans()) + " structured scans");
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
