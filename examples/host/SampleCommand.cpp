/*
 * Adds the "sample" command, which writes scans, their grids and a project into a folder, and
 * takes back what it added if that does not succeed. The path is checked first, then a scope notes
 * what already exists, and only then does the work start. The work and the progress display share
 * one counter. Whatever exception ends the work is passed on after the clean-up.
 */
#include <host/Commands.h>
#include <host/JobRunner.h>
#include <host/Outcome.h>
#include <host/Step.h>

#include <sample/Grids.h>
#include <sample/Site.h>
#include <sample/Survey.h>

#include <nbexport/foundation/files/Filesystem.h>
#include <nbexport/foundation/files/NativePath.h>
#include <nbexport/foundation/files/RecordedPath.h>
#include <nbexport/foundation/text/Utf8.h>

#include <algorithm>

namespace Varnholt::Stratavox::Host {
namespace {

struct SampleArguments
{
    std::string folder;
    std::int64_t points = 500'000;
};

/// What a sample consists of, each folder before what it holds.
std::vector<std::wstring> samplePaths(const std::wstring& folder)
{
    // The order matters to SampleScope, which walks the list backwards to remove things. Two scans
    // would give seven entries: two folders, a scan and its .nbc file twice, and the project.
    std::vector<std::wstring> paths{folder, Filesystem::parentPath(Sample::scanPaths(folder).front())};
    for (const std::wstring& scan : Sample::scanPaths(folder)) {
        paths.push_back(scan);
        paths.push_back(Filesystem::replaceExtension(scan, L".nbc"));
    }
    paths.push_back(Sample::projectPath(folder));
    return paths;
}

/// A sample that is cancelled or fails is of no use: what it has added goes, and what was there before stays.
class SampleScope
{
public:
    // Must be constructed before the work writes anything, since a path that is missing now is
    // taken as added by the work. A file that exists now is left alone by undo, even if the work
    // has overwritten it.
    explicit SampleScope(const std::wstring& folder)
    {
        for (const std::wstring& path : samplePaths(folder)) {
            if (!Filesystem::exists(path))
                m_added.push_back(path);
        }
    }

    /// Removes what was added, files first; a folder goes only if nothing else is left in it.
    void undo() const
    {
        // The list may hold paths that the work never got to write, so a removal can meet a file
        // that does not exist.
        std::for_each(m_added.rbegin(), m_added.rend(), [](const std::wstring& path) { Filesystem::remove(path); });
    }

private:
    std::vector<std::wstring> m_added;
};

void writeSample(const SampleArguments& arguments)
{
    beginStep(arguments.folder, "the sample cannot be written");
    const std::wstring folder = Filesystem::fromNative(arguments.folder);
    // Before any work: the project records its scans' paths as text.
    const std::wstring scan = Filesystem::canonical(Sample::scanPaths(folder).front());
    // Thrown before the scope is made and the work begins, so there is nothing to undo.
    if (const std::string why = Filesystem::whyNotRecordable(scan, "the project file"); !why.empty())
        throw std::runtime_error(wideToUtf8(Sample::projectPath(folder)) + ": " + why);
    const auto points = static_cast<std::uint64_t>(arguments.points);
    std::atomic<std::uint64_t> written{0};
    const auto work = [&](const std::stop_token& cancelled) {
        // A step that returns false keeps the later ones from starting, so the project is written
        // only after both the scans and the grids.
        return Sample::writeScans(folder, points, cancelled, &written) &&
               Sample::writeGrids(folder, points, cancelled, &written) && Sample::writeProject(folder);
    };
    // Scans and grids add to the same counter, so the whole is their sum. With 600 points and 400
    // cells the factor is 0.1, and 255 written shows as 25, the fraction being dropped. The least
    // number of points that the option allows keeps the divisor above zero.
    const double toPercent = 100.0 / static_cast<double>(points + Sample::gridCells(points));

    const SampleScope scope(folder);
    try {
        runWork(
            work, [&] { return static_cast<int>(static_cast<double>(written) * toPercent); }, folder);
    } catch (...) {
        scope.undo();
        throw;
    }
    reportWritten(arguments.folder, points);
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
    // The range also keeps out negative numbers, which the conversion to unsigned in writeSample
    // would turn into huge ones.
    command->add_option("--points", arguments->points, "Points in all")
        ->check(CLI::Range(kOnePointPerScan, kMostPoints))
        ->capture_default_str();
    command->callback([arguments] { writeSample(*arguments); });
}

} // namespace Varnholt::Stratavox::Host
