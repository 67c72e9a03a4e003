#include <host/Commands.h>
#include <host/CtrlC.h>
#include <host/Outcome.h>
#include <host/Step.h>

#include <csignal>
#include <iostream>
#include <new>
#include <string_view>

namespace {

using namespace Varnholt::Stratavox::Host;

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
/// Added to the number of the signal that cancelled, as a shell tells a process that the signal ended.
constexpr int kExitCancelledBase = 128;

/// The first word that is not an option names the command; CLI11 would only call an unknown one unexpected.
void requireKnownCommand(CLI::App& app, int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word.starts_with('-'))
            continue;
        std::string known;
        for (const CLI::App* command : app.get_subcommands({})) {
            if (command->check_name(word))
                return;
            known += (known.empty() ? "" : ", ") + command->get_name();
        }
        std::string message = "there is no command \"" + word + "\"; the commands are ";
        throw CLI::ValidationError(message.append(known));
    }
}

int runCommand(int argc, char** argv)
{
    CLI::App app("Exports laser scans and their projects.", "nbexport");
    app.footer(
        "Ctrl-C cancels at any moment, and so do SIGTERM and SIGHUP; a project that is being opened is read to "
        "its end first. What the command has not completed is removed, and the files it did complete stay and "
        "are named in its last line. A closed standard output ends nothing.\nExit status: 0 done, 1 failed, 2 "
        "wrong usage, 130 cancelled by Ctrl-C (SIGINT), 143 by SIGTERM, 129 by SIGHUP. A file that is written but "
        "cannot be read back to count its points is done all the same: it is named without a count, a warning "
        "says why, and the status is 0. A structured export that fails keeps the scans written before the failure, "
        "unless they would replace an earlier file, and names that file.");
    app.set_version_flag("--version", "nbexport " NBEXPORT_VERSION);
    app.require_subcommand(1);
    addSampleCommand(app);
    addExportCommand(app);
    addRegionsCommand(app);
    addStructuredCommand(app);
    addPanoramasCommand(app);

    try {
        requireKnownCommand(app, argc, argv);
        app.parse(argc, argv);
        return 0;
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help("", CLI::AppFormatMode::All);
        return 0;
    } catch (const CLI::ParseError& error) {
        return app.exit(error) == 0 ? 0 : kExitUsage;
    }
}

/// Ends with `message`, if there is one, as the last line. A report line that could not be written is no reason to
/// fail the work, which is done all the same; but the user learns that the list of the files is not whole. Allocates
/// nothing, as memory may have run out.
int finish(int exitCode, std::string_view message = {})
{
    if (!std::cout.flush())
        std::cerr << "nbexport: warning: the standard output cannot be written, so not every file written is named "
                     "there\n";
    if (!message.empty())
        std::cerr << "nbexport: " << message << '\n';
    return exitCode;
}

} // namespace

int main(int argc, char** argv)
{
    // A write past the file size limit then fails as on a full disk, which every job cleans up after, instead of
    // ending the process in the middle of its work. A write to a closed pipe, such as a standard output whose reader
    // has ended, then fails too, and only the stream notes it.
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    try {
        catchCtrlC();
        listenToLog();
        const int exitCode = runCommand(argc, argv);
        // Also when it came after the work.
        stopIfCtrlC();
        return finish(exitCode);
    } catch (const Cancelled&) {
        const int exitCode = finish(kExitCancelledBase + cancellingSignal());
        tellCancel();
        return exitCode;
    } catch (const std::bad_alloc&) {
        // Once the job has put its output in place, only the report of it is incomplete.
        const int exitCode = finish(jobDone() ? 0 : kExitFailure);
        tellOutOfMemory();
        return exitCode;
    } catch (const std::exception& error) {
        return finish(kExitFailure, error.what());
    }
}
