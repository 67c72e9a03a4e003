/*
 * Adds the `export` subcommand, whose callback takes one of two routes by the output's extension:
 * an `ExportProject` job for .pts and .e57, a `UnifierTask` for .nbs and .nbp. Either route loads
 * the input before it makes its job, runs that through `runJob`, which throws unless the job
 * succeeds, and only then reports the file.
 */
#include <host/ColumnOptions.h>
#include <host/Commands.h>
#include <host/Input.h>
#include <host/JobRunner.h>
#include <host/Outcome.h>
#include <host/PointCount.h>
#include <host/Step.h>
#include <host/VoxelOption.h>

#include <nbexport/export/ExportProject.h>
#include <nbexport/export/NBEngineStateDataSource.h>
#include <nbexport/export/unifier/UnifierTask.h>
#include <nbexport/foundation/files/NativePath.h>
#include <nbexport/foundation/files/Presence.h>

namespace Varnholt::Stratavox::Host {
namespace {

struct ExportArguments
{
    std::string input;
    std::string output;
    ColumnOptions columns;
    VoxelOption voxel;
};

void exportPoints(const ExportArguments& arguments)
{
    const std::wstring output = Filesystem::fromNative(arguments.output);
    beginStep(arguments.input, kNotLoaded);
    const auto project = openInput(Filesystem::fromNative(arguments.input));
    beginStep(arguments.output, kNotWritten);
    // The job gets a bare pointer: `project` keeps the ownership and, declared first, outlives the
    // job.
    Export::ExportProject job(project.get(), arguments.columns.exportFlags(), output);
    runJob(job, output);
    reportWritten(arguments.output, job.getTotalExportedPoints());
}

void unify(const ExportArguments& arguments)
{
    const std::wstring output = Filesystem::fromNative(arguments.output);
    beginStep(arguments.input, kNotLoaded);
    const auto project = openInput(Filesystem::fromNative(arguments.input));
    beginStep(arguments.output, kNotWritten);
    Export::NBEngineStateDataSource source(*project, true);
    Export::UnifierTask job(source, output, arguments.voxel.settings());
    // Asked before the job runs: afterwards the output is there in either case, and a replaced
    // file could not be told from a new one.
    const bool replacing = Filesystem::presence(output).present();
    runJob(job, output);
    reportCounted(arguments.output, output, replacing);
}

void exportByExtension(const ExportArguments& arguments)
{
    // Decided before the input is loaded, so an unknown extension fails without the wait for a
    // load.
    switch (Export::getFormatForFile(Filesystem::fromNative(arguments.output))) {
    case Export::ExportFileFormat::Pts:
    case Export::ExportFileFormat::E57:
        return exportPoints(arguments);
    case Export::ExportFileFormat::Nbs:
    case Export::ExportFileFormat::Nbp:
        return unify(arguments);
    default:
        throw CLI::ValidationError(arguments.output, "no format has this extension");
    }
}

} // namespace

void addExportCommand(CLI::App& app)
{
    // Shared because the options write into these fields, and the callback reads them, after this
    // function has returned; the callback's copy keeps them alive.
    const auto arguments = std::make_shared<ExportArguments>();
    CLI::App* command = app.add_subcommand("export", "Write the visible points of IN to OUT");
    command->add_option("IN", arguments->input, "A project (.nbp) or a scan (.nbs)")->required();
    command->add_option("OUT", arguments->output, "Its extension picks the format: .pts, .e57, .nbs or .nbp")
        ->required();
    arguments->columns.addTo(*command);
    arguments->voxel.addTo(*command);
    command->callback([arguments] { exportByExtension(*arguments); });
}

} // namespace Varnholt::Stratavox::Host
