#include <support/Shell.h>
#include <support/TempFolder.h>

#include <nbexport/foundation/files/Filesystem.h>
#include <nbexport/foundation/text/Utf8.h>

#include <gmock/gmock.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstring>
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

/// What the host left in its temporary folder. The thread sanitizer's runtime keeps a file of its own there for a
/// moment while it starts, before the host runs; a signal in that moment ends the process and leaves the file.
std::vector<std::wstring> leftInTemporary(const std::wstring& temporary)
{
    std::vector<std::wstring> left = Filesystem::listOrEmpty(temporary, true);
    std::erase_if(left,
                  [](const std::wstring& path) { return Filesystem::filename(path).starts_with(L"tsan.rodata."); });
    return left;
}

/// How the host is started and interrupted.
struct Start
{
    int signal = SIGINT; ///< Sent when the moment comes.
    int ignored = 0;     ///< A signal that the host inherits ignored, as under `nohup`; 0 for none.
    /// Its standard output is a pipe that nobody reads; only standard error goes to the output file.
    bool closedOutput = false;
};

/// Lets the child inherit `signal` ignored while it lives.
class IgnoredSignal
{
public:
    explicit IgnoredSignal(int signal) : m_signal(signal)
    {
        if (m_signal != 0)
            m_previous = std::signal(m_signal, SIG_IGN);
    }
    ~IgnoredSignal()
    {
        if (m_signal != 0)
            std::signal(m_signal, m_previous);
    }
    IgnoredSignal(const IgnoredSignal&) = delete;
    IgnoredSignal& operator=(const IgnoredSignal&) = delete;

private:
    int m_signal;
    void (*m_previous)(int) = SIG_DFL;
};

/// Runs the host with `temporary` as its temporary folder, and sends it the signal as soon as `due` says so, which is
/// asked every millisecond. A host that dies of a signal ends as a shell tells it: 128 and the signal's number.
Ending interruptHost(const std::vector<std::string>& arguments, const std::wstring& temporary,
                     const std::wstring& outputFile, const std::function<bool()>& due, const Start& start = {})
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

    std::array<int, 2> pipeEnds{-1, -1};
    if (start.closedOutput && pipe2(pipeEnds.data(), O_CLOEXEC) != 0)
        throw std::runtime_error("cannot make a pipe");
    posix_spawn_file_actions_t redirect;
    posix_spawn_file_actions_init(&redirect);
    const std::string output = wideToUtf8(outputFile);
    if (start.closedOutput) {
        close(pipeEnds[0]);
        posix_spawn_file_actions_addopen(&redirect, STDERR_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&redirect, pipeEnds[1], STDOUT_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&redirect, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&redirect, STDOUT_FILENO, STDERR_FILENO);
    }
    // Whatever this process was started with, such as `nohup`, the host starts with the signals' own ends.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
        if (signal != start.ignored)
            sigaddset(&defaults, signal);
    }
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t host = 0;
    int spawned = 0;
    {
        const IgnoredSignal ignored(start.ignored);
        spawned = posix_spawn(&host, argv.front(), &redirect, &attributes, argv.data(), environment.data());
    }
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&redirect);
    if (start.closedOutput)
        close(pipeEnds[1]);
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
        kill(host, start.signal);
        waitpid(host, &status, 0);
    }
    Ending ending{-1, readFile(outputFile)};
    ending.interrupted = !ended;
    if (WIFEXITED(status))
        ending.exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        ending = {128 + WTERMSIG(status), ending.output, true, ending.interrupted};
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
    std::vector<std::wstring> left = Filesystem::listOrEmpty(folder, true);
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

    /// The folders of one run of the host, and where what it says goes.
    struct Run
    {
        std::wstring temporary;
        std::wstring output;
        std::wstring said;
        Ending ending;
    };

    /// Runs a command that writes to OUT (given as "OUT" or starting so) and interrupts it at `moment`.
    Run runHost(std::vector<std::string> arguments, const Moment& moment, const Start& start = {})
    {
        const std::wstring folderOfRun = folder / std::to_wstring(++m_runs);
        Run run{folderOfRun + L"/tmp", folderOfRun + L"/out", folderOfRun + L"/said", {}};
        Filesystem::createDirectory(run.temporary, true);
        Filesystem::createDirectory(run.output, true);
        for (std::string& argument : arguments) {
            if (argument.starts_with("OUT"))
                argument.replace(0, 3, wideToUtf8(run.output));
        }

        const auto begun = std::chrono::steady_clock::now();
        const auto due = [&] {
            if (moment.loading)
                return !leftInTemporary(run.temporary).empty();
            if (!moment.outputEnding.empty())
                return std::ranges::any_of(Filesystem::listOrEmpty(run.output, true), [&](const std::wstring& path) {
                    return path.ends_with(moment.outputEnding);
                });
            return std::chrono::steady_clock::now() - begun >= moment.delay;
        };
        run.ending = interruptHost(arguments, run.temporary, run.said, due, start);
        return run;
    }

    /// Runs a command as `runHost` does, with `signal`. Checks that it ends cancelled with `exitCode` (or, if
    /// `mayFinish`, done) and leaves nothing but what it reported complete. Returns its end.
    Ending expectCleanCancel(std::vector<std::string> arguments, const Moment& moment, bool mayFinish = false,
                             int signal = SIGINT, int exitCode = kExitCancelled)
    {
        const Run run = runHost(arguments, moment, {.signal = signal});
        const Ending& ending = run.ending;
        SCOPED_TRACE(testing::PrintToString(arguments) + "\n" + ending.output);

        const std::vector<std::wstring> complete = reportedComplete(ending.output);
        // On a busy machine a short-lived file can come and go between two looks: the run then shows only that an
        // uninterrupted host succeeds and leaves nothing behind.
        if (!ending.interrupted) {
            EXPECT_EQ(ending.exitCode, 0);
        } else if (!mayFinish || ending.exitCode != 0) {
            EXPECT_EQ(ending.exitCode, exitCode);
            std::string cancelLine = "nbexport: cancelled";
            for (std::size_t i = 0; i < complete.size(); ++i)
                cancelLine += (i == 0 ? "; complete: " : ", ") + wideToUtf8(complete[i]);
            if (!ending.diedOfSignal) {
                EXPECT_THAT(ending.output, testing::EndsWith(cancelLine + "\n"));
            }
        }
        EXPECT_THAT(leftInTemporary(run.temporary), testing::IsEmpty());
        EXPECT_THAT(leftovers(run.output, complete), testing::IsEmpty());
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

TEST_F(CtrlC, TerminationAndAClosedTerminalCancelAsCtrlCDoes)
{
    const struct
    {
        int signal;
        int exitCode;
    } signals[] = {{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}};
    // Each moment comes after the host has begun its work, so it has caught the signal and must end in its own words.
    const struct
    {
        std::vector<std::string> arguments;
        Moment moment;
    } jobs[] = {
        {{"export", project(), "OUT/a.pts"}, Moment::onceWritten(L".part")},
        {{"export", project(), "OUT/a.e57"}, Moment::whileLoading()},
        {{"export", project(), "OUT/a.nbp"}, Moment::onceWritten(L"temp")},
        {{"regions", project(), "OUT/regions"}, Moment::onceWritten(L"Tank.pts")},
        {{"regions", project(), "OUT/regions", "--format", "nbs"}, Moment::onceWritten(L"temp")},
        {{"structured", project(), "OUT/grid.e57", "--grid", "spherical"}, Moment::onceWritten(L".part")},
        {{"panoramas", project(), "OUT/images"}, Moment::whileLoading()},
        {{"sample", "OUT/sample"}, Moment::onceWritten(L".part")},
    };
    for (const auto& [signal, exitCode] : signals) {
        for (const auto& [arguments, moment] : jobs) {
            const Ending ending = expectCleanCancel(arguments, moment, false, signal, exitCode);
            EXPECT_FALSE(ending.diedOfSignal) << strsignal(signal) << ": " << testing::PrintToString(arguments);
        }
    }
}

TEST_F(CtrlC, AHangUpIgnoredFromTheStartEndsNothing)
{
    // As under `nohup`: the user asked for the work to outlive the terminal. The signal must come once the host runs,
    // and a busy machine may let the moment pass unseen, so there are a few tries.
    const std::vector<std::string> command{"export", project(), "OUT/a.pts"};
    const Start hangUp{.signal = SIGHUP, .ignored = SIGHUP};
    Run run = runHost(command, Moment::whileLoading(), hangUp);
    for (int retry = 0; retry < 4 && !run.ending.interrupted; ++retry)
        run = runHost(command, Moment::whileLoading(), hangUp);
    ASSERT_TRUE(run.ending.interrupted);
    EXPECT_EQ(run.ending.exitCode, 0) << run.ending.output;
    EXPECT_EQ(run.ending.output, wideToUtf8(run.output) + "/a.pts: 2001 points\n");
}

TEST_F(CtrlC, AClosedStandardOutputEndsNoJobHalfWay)
{
    const std::vector<std::vector<std::string>> commands{
        {"export", project(), "OUT/a.pts"},
        {"export", project(), "OUT/a.nbp"},
        {"regions", project(), "OUT/regions", "--format", "nbs"},
        {"regions", project(), "OUT/regions", "--format", "nbp"},
        {"panoramas", project(), "OUT/images"},
        {"sample", "OUT/sample"},
    };
    const auto entries = [](const std::wstring& folder) {
        std::vector<std::wstring> found = Filesystem::listOrEmpty(folder, true);
        for (std::wstring& path : found)
            path.erase(0, folder.size());
        return found;
    };
    for (const std::vector<std::string>& command : commands) {
        SCOPED_TRACE(testing::PrintToString(command));
        const Run told = runHost(command, Moment::after(1h));
        ASSERT_EQ(told.ending.exitCode, 0) << told.ending.output;

        const Run unheard = runHost(command, Moment::after(1h), {.closedOutput = true});
        EXPECT_EQ(unheard.ending.exitCode, 0);
        EXPECT_EQ(unheard.ending.output, "nbexport: warning: the standard output cannot be written, so not every file "
                                         "written is named there\n");
        EXPECT_EQ(entries(unheard.output), entries(told.output));
        EXPECT_THAT(leftInTemporary(unheard.temporary), testing::IsEmpty());
    }
}

/// Not run in the suite: Ctrl-C, SIGTERM or SIGHUP at a random moment of a random command, as often as
/// `--gtest_repeat` says. The moment lies within the time that the command takes without one, measured once.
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
    const std::array signals{SIGINT, SIGTERM, SIGHUP};
    const int signal = signals[std::uniform_int_distribution<std::size_t>(0, signals.size() - 1)(random)];
    SCOPED_TRACE(std::string(strsignal(signal)) + " after " + std::to_string(delay.count()) + " ms");
    const Ending ending = expectCleanCancel(command, Moment::after(delay), true, signal, 128 + signal);
    std::cout << command.front() << " " << command.back() << ": " << sigabbrev_np(signal) << " after " << delay.count()
              << " of " << durations[chosen].count()
              << " ms: " << (ending.diedOfSignal ? "died of the signal" : "exit " + std::to_string(ending.exitCode))
              << ", " << reportedComplete(ending.output).size() << " complete\n";
}

} // namespace
} // namespace Varnholt::Stratavox
