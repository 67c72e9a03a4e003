#include <support/Shell.h>
#include <support/TempFolder.h>

#include <nbexport/foundation/files/Filesystem.h>
#include <nbexport/foundation/text/Utf8.h>

#include <gmock/gmock.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <map>
#include <random>
#include <regex>
#include <sstream>
#include <thread>

extern char** environ;

namespace Varnholt::Stratavox {
namespace {

using namespace Testing;
using namespace std::chrono_literals;

constexpr int kExitCancelled = 130;

struct Ending
{
    int exitCode = -1;
    std::string output;
    bool diedOfSignal = false; ///< Before it could catch it, and so without a word.
    bool interrupted = true;   ///< False when the host ended before the moment came.
};

/// Runs the host with `temporary` as its temporary folder, and sends it SIGINT as soon as `due` says so, which is
/// asked every millisecond. A host that dies of the signal before it could catch it ends as a shell tells it: 130.
Ending interruptHost(const std::vector<std::string>& arguments, const std::wstring& temporary,
                     const std::wstring& outputFile, const std::function<bool()>& due)
{
    std::vector<std::string> words{NBEXPORT_HOST};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    std::string temporaryVariable = "TMPDIR=" + wideToUtf8(temporary);
    std::vector<char*> environment{temporaryVariable.data()};
    for (char** variable = environ; *variable != nullptr; ++variable) {
        if (!std::string_view(*variable).starts_with("TMPDIR="))
            environment.push_back(*variable);
    }
    environment.push_back(nullptr);

    posix_spawn_file_actions_t redirect;
    posix_spawn_file_actions_init(&redirect);
    const std::string output = wideToUtf8(outputFile);
    posix_spawn_file_actions_addopen(&redirect, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&redirect, STDOUT_FILENO, STDERR_FILENO);
    pid_t host = 0;
    const int spawned = posix_spawn(&host, argv.front(), &redirect, nullptr, argv.data(), environment.data());
    posix_spawn_file_actions_destroy(&redirect);
    if (spawned != 0)
        throw std::runtime_error("cannot start the host");

    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    bool ended = false;
    while (!ended && !due() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(1ms);
        ended = waitpid(host, &status, WNOHANG) == host;
    }
    if (!ended) {
        kill(host, SIGINT);
        waitpid(host, &status, 0);
    }
    Ending ending{-1, readFile(outputFile)};
    ending.interrupted = !ended;
    if (WIFEXITED(status))
        ending.exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status) && WTERMSIG(status) == SIGINT)
        ending = {kExitCancelled, ending.output, true, true};
    return ending;
}

/// The paths of the lines with which the host tells that a file or folder is complete.
std::vector<std::wstring> reportedComplete(const std::string& output)
{
    const std::regex complete(R"re((.+): (\d+ points|\d+ panoramas? written(; .+)?|a panorama))re");
    std::vector<std::wstring> paths;
    std::istringstream lines(output);
    std::smatch match;
    for (std::string line; std::getline(lines, line);) {
        if (std::regex_match(line, match, complete))
            paths.push_back(utf8ToWide(match[1].str()));
    }
    return paths;
}

/// What lies in `folder` apart from the complete files and folders and the folders that hold them; a project comes
/// with its support folder.
std::vector<std::wstring> leftovers(const std::wstring& folder, const std::vector<std::wstring>& complete)
{
    const auto within = [](const std::wstring& path, const std::wstring& outer) {
        return path == outer || path.starts_with(outer + L"/");
    };
    const auto belongs = [&](const std::wstring& path) {
        return std::ranges::any_of(complete, [&](const std::wstring& done) {
            return within(path, done) || within(path, Filesystem::replaceExtension(done, L"") + L" Support") ||
                   done.starts_with(path + L"/");
        });
    };
    std::vector<std::wstring> left = Filesystem::list(folder, true);
    std::erase_if(left, belongs);
    return left;
}

/// When the host gets the signal: at once, after a delay, once its temporary folder holds something (the copy of the
/// project being loaded), or once a file with this name appears in its output (a staged file, or a finished one).
struct Moment
{
    static Moment after(std::chrono::milliseconds delay) { return {delay, false, {}}; }
    static Moment whileLoading() { return {0ms, true, {}}; }
    static Moment onceWritten(std::wstring ending) { return {0ms, false, std::move(ending)}; }

    std::chrono::milliseconds delay;
    bool loading;
    std::wstring outputEnding;
};

class CtrlC : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        sample = std::make_unique<TempFolder>();
        ASSERT_EQ(runProgram({NBEXPORT_HOST, "sample", wideToUtf8(sample->path()), "--points", "2001"}).exitCode, 0);
    }
    static void TearDownTestSuite() { sample.reset(); }

    static std::string project() { return wideToUtf8(*sample / L"site.nbp"); }

    /// Runs a command that writes to OUT (given as "OUT" or starting so) and interrupts it at `moment`. Checks that it
    /// ends cancelled (or, if `mayFinish`, done) and leaves nothing but what it reported complete. Returns its end.
    Ending expectCleanCancel(std::vector<std::string> arguments, const Moment& moment, bool mayFinish = false)
    {
        const std::wstring run = folder / std::to_wstring(++m_runs);
        const std::wstring temporary = run + L"/tmp";
        const std::wstring output = run + L"/out";
        Filesystem::createDirectory(temporary, true);
        Filesystem::createDirectory(output, true);
        for (std::string& argument : arguments) {
            if (argument.starts_with("OUT"))
                argument.replace(0, 3, wideToUtf8(output));
        }

        const auto start = std::chrono::steady_clock::now();
        const auto due = [&] {
            if (moment.loading)
                return !Filesystem::list(temporary).empty();
            if (!moment.outputEnding.empty())
                return std::ranges::any_of(Filesystem::list(output, true), [&](const std::wstring& path) {
                    return path.ends_with(moment.outputEnding);
                });
            return std::chrono::steady_clock::now() - start >= moment.delay;
        };
        const Ending ending = interruptHost(arguments, temporary, run + L"/said", due);
        SCOPED_TRACE(testing::PrintToString(arguments) + "\n" + ending.output);

        const std::vector<std::wstring> complete = reportedComplete(ending.output);
        // On a busy machine a short-lived file can come and go between two looks: the run then shows only that an
        // uninterrupted host succeeds and leaves nothing behind.
        if (!ending.interrupted) {
            EXPECT_EQ(ending.exitCode, 0);
        } else if (!mayFinish || ending.exitCode != 0) {
            EXPECT_EQ(ending.exitCode, kExitCancelled);
            std::string cancelLine = "nbexport: cancelled";
            for (std::size_t i = 0; i < complete.size(); ++i)
                cancelLine += (i == 0 ? "; complete: " : ", ") + wideToUtf8(complete[i]);
            if (!ending.diedOfSignal) {
                EXPECT_THAT(ending.output, testing::EndsWith(cancelLine + "\n"));
            }
        }
        EXPECT_THAT(Filesystem::list(temporary, true), testing::IsEmpty());
        EXPECT_THAT(leftovers(output, complete), testing::IsEmpty());
        return ending;
    }

    static std::unique_ptr<TempFolder> sample;
    TempFolder folder;

private:
    int m_runs = 0;
};

std::unique_ptr<TempFolder> CtrlC::sample;

TEST_F(CtrlC, AtAnyMomentLeavesOnlyWhatIsComplete)
{
    const std::vector<std::string> pts{"export", project(), "OUT/a.pts"};
    const std::vector<std::string> nbp{"export", project(), "OUT/a.nbp"};
    const std::vector<std::string> regions{"regions", project(), "OUT/regions"};
    const struct
    {
        std::vector<std::string> arguments;
        Moment moment;
    } cases[] = {
        {pts, Moment::after(0ms)},
        {pts, Moment::after(5ms)},
        {pts, Moment::whileLoading()},
        {pts, Moment::onceWritten(L".part")},
        {nbp, Moment::whileLoading()},
        {nbp, Moment::onceWritten(L"temp")},
        {{"export", project(), "OUT/a.nbs", "--voxel", "0.01"}, Moment::onceWritten(L"temp")},
        {regions, Moment::whileLoading()},
        {regions, Moment::onceWritten(L"out/regions")},
        {regions, Moment::onceWritten(L"Tank.pts")},
        {{"regions", project(), "OUT/regions", "--format", "nbp"}, Moment::onceWritten(L"Gallery.nbp")},
        {{"structured", project(), "OUT/grid.e57", "--grid", "spherical"}, Moment::after(600ms)},
        {{"panoramas", project(), "OUT/images"}, Moment::whileLoading()},
        {{"sample", "OUT/sample"}, Moment::after(0ms)},
        {{"sample", "OUT/sample"}, Moment::onceWritten(L".part")},
    };
    for (const auto& [arguments, moment] : cases)
        expectCleanCancel(arguments, moment);
}

TEST_F(CtrlC, AfterTheJobKeepsItsFileAndStillEndsCancelled)
{
    // The host reads the project back to count its points, and that load cannot be interrupted.
    expectCleanCancel({"export", project(), "OUT/a.nbp"}, Moment::onceWritten(L"/a.nbp"), true);
}

/// Not run in the suite: Ctrl-C at a random moment of a random command, as often as `--gtest_repeat` says. The moment
/// lies within the time that the command takes without one, measured once.
TEST_F(CtrlC, DISABLED_AtRandomMoments)
{
    const std::vector<std::vector<std::string>> commands{
        {"export", project(), "OUT/a.pts"},
        {"export", project(), "OUT/a.e57", "--merge"},
        {"export", project(), "OUT/a.nbs"},
        {"export", project(), "OUT/a.nbp"},
        {"regions", project(), "OUT/regions"},
        {"regions", project(), "OUT/regions", "--format", "nbs"},
        {"structured", project(), "OUT/grid.e57", "--grid", "spherical"},
        {"panoramas", project(), "OUT/images"},
        {"sample", "OUT/sample"},
    };
    static std::map<std::size_t, std::chrono::milliseconds> durations;
    static std::mt19937 random(std::random_device{}());
    const std::size_t chosen = std::uniform_int_distribution<std::size_t>(0, commands.size() - 1)(random);
    const std::vector<std::string>& command = commands[chosen];
    if (!durations.contains(chosen)) {
        const auto start = std::chrono::steady_clock::now();
        ASSERT_EQ(expectCleanCancel(command, Moment::after(1h), true).exitCode, 0);
        durations[chosen] =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    }

    const auto delay = std::chrono::milliseconds(
        std::uniform_int_distribution<std::chrono::milliseconds::rep>(0, durations[chosen].count())(random));
    SCOPED_TRACE("after " + std::to_string(delay.count()) + " ms");
    const Ending ending = expectCleanCancel(command, Moment::after(delay), true);
    std::cout << command.front() << " " << command.back() << " after " << delay.count() << " of "
              << durations[chosen].count()
              << " ms: " << (ending.diedOfSignal ? "died of the signal" : "exit " + std::to_string(ending.exitCode))
              << ", " << reportedComplete(ending.output).size() << " complete\n";
}

} // namespace
} // namespace Varnholt::Stratavox
