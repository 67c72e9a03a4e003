/*
 * Adds the "structured" command, which writes a project's scans to an E57 file through a single
 * job. The output's name is checked while the command line is parsed, before a project is loaded.
 * Whether the output exists is noted before the job runs, so that after a failure a file left by
 * the job can be told from an earlier one and reported before the exception goes on.
 */
#include <host/Commands.h>
#include <host/Input.h>
#include <host/JobRunner.h>
#include <host/Outcome.h>
#include <host/PointCount.h>
#include <host/Step.h>

#include <sample/Repository.h>

#include <nbexport/export/ExportStructuredProject.h>
#include <nbexport/foundation/files/NativePath.h>
#include <nbexport/foundation/files/Presence.h>

#include <filesystem>

namespace Varnholt::Stratavox::Host {
namespace {

struct StructuredArguments
{
    std::string input;
    std::string output;
    std::string grid = "cartesian";
};

/// Tells whether the job, which keeps the scans it wrote before a failure unless that would replace an earlier file,
/// has kept a file. What it looks with is made before the job, as memory may have run out when it failed.
class KeptOnFailure
{
public:
    explicit KeptOnFailure(const std::wstring& output)
        : m_output(Filesystem::toNative(output)), m_wasMissing(Filesystem::presence(output).missing())
    {}

    bool isKept() const
    {
        // With an error code the look does not throw, which matters inside the catch block of
        // exportStructured, where a new exception would displace the job's own. A look that fails
        // counts as no file kept.
        std::error_code error;
        return m_wasMissing && std::filesystem::is_regular_file(m_output, error);
    }

private:
    std::filesystem::path m_output;
    // When false, isKept is false whatever lies at the path now, as that may be the earlier file.
    bool m_wasMissing;
};

void exportStructured(const StructuredArguments& arguments)
{
    const std::wstring output = Filesystem::fromNative(arguments.output);
    beginStep(arguments.input, kNotLoaded);
    const auto project = openInput(Filesystem::fromNative(arguments.input));
    beginStep(arguments.output, kNotWritten);
    NBDataRepository repository = Sample::repositoryOf(*project);
    // The last argument is true for "cartesian" and false for "spherical", the two values that the
    // option lets through.
    Export::ExportStructuredProject job(project.get(), &repository, output, Sample::worldToGeoGlobal(*project),
                                        arguments.grid == "cartesian");
    // Has to come before runJob: made afterwards, it would find the job's own file and take it for
    // an earlier one.
    const KeptOnFailure kept(output);
    try {
        runJob(job, output);
    } catch (...) {
        if (kept.isKept())
            reportKept(arguments.output, output);
        throw;
    }
    // The count comes from the job itself, so a success needs no reading back, unlike a kept file.
    reportWritten(arguments.output, job.getTotalExportedPoints());
}

} // namespace

void addStructuredCommand(CLI::App& app)
{
    const auto arguments = std::make_shared<StructuredArguments>();
    CLI::App* command = app.add_subcommand("structured", "Write the scans of IN to OUT with their rows and columns");
    command->add_option("IN", arguments->input, "A project (.nbp)")->required();
    command->add_option("OUT", arguments->output, "An E57 file")
        ->required()
        ->check(CLI::Validator(
            [](const std::string& output) {
                // The parser takes an empty string as acceptance and other text as the complaint:
                // "hall.e57" passes, "hall.pts" is refused.
                const bool isE57 =
                    Export::getFormatForFile(Filesystem::fromNative(output)) == Export::ExportFileFormat::E57;
                return isE57 ? std::string() : "the grids go to an E57 file, whose name ends in \".e57\"";
            },
            ""));
    command->add_option("--grid", arguments->grid, "The visible points and the panorama, or the scanner's whole grid")
        ->check(CLI::IsMember({"cartesian", "spherical"}))
        ->capture_default_str();
    command->callback([arguments] { exportStructured(*arguments); });
}

} // namespace Varnholt::Stratavox::Host
