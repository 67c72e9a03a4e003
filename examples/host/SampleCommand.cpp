#include <host/Commands.h>
#include <host/JobRunner.h>

#include <sample/Grids.h>
#include <sample/Site.h>
#include <sample/Survey.h>

#include <nbexport/foundation/text/Utf8.h>

namespace Varnholt::Stratavox::Host {
namespace {

struct SampleArguments
{
    std::string folder;
    std::int64_t points = 500'000;
};

void writeSample(const SampleArguments& arguments)
{
    const std::wstring folder = utf8ToWide(arguments.folder);
    const auto points = static_cast<std::uint64_t>(arguments.points);
    runWork(
        [&](const std::stop_token& cancelled) {
            return Sample::writeScans(folder, points, cancelled) && Sample::writeGrids(folder, points, cancelled) &&
                   Sample::writeProject(folder);
        },
        folder);
    std::cout << arguments.folder << ": " << points << " points\n";
}

} // namespace

void addSampleCommand(CLI::App& app)
{
    constexpr std::int64_t kOnePointPerScan = 2;
    constexpr std::int64_t kMostPoints = 100'000'000'000;

    const auto arguments = std::make_shared<SampleArguments>();
    CLI::App* command = app.add_subcommand("sample", "Write a made-up survey of a hall, as two scanners see it");
    command->add_option("DIR", arguments->folder, "Gets the project site.nbp, and its scans in \"site Support\"")
        ->required();
    command->add_option("--points", arguments->points, "Points in all")
        ->check(CLI::Range(kOnePointPerScan, kMostPoints))
        ->capture_default_str();
    command->callback([arguments] { writeSample(*arguments); });
}

} // namespace Varnholt::Stratavox::Host
