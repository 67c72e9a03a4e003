#include <host/Commands.h>
#include <host/CtrlC.h>
#include <host/Outcome.h>

#include <csignal>
#include <iostream>

namespace {

using namespace Varnholt::Stratavox::Host;

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
constexpr int kExitCancelled = 130;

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
    app.footer("Ctrl-C cancels at any moment; a project that is being opened is read to its end first. What the "
               "command has not completed is removed, and the files it did complete stay and are named in its last "
               "line.\nExit status: 0 done, 1 failed, 2 wrong usage, 130 cancelled.");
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

int report(const std::string& message, int exitCode)
{
    std::cerr << "nbexport: " << message << '\n';
    return exitCode;
}

} // namespace

int main(int argc, char** argv)
{
    // A write past the file size limit then fails as on a full disk, which every job cleans up after, instead of
    // ending the process in the middle of its work.
    std::signal(SIGXFSZ, SIG_IGN);
    try {
        catchCtrlC();
        listenToLog();
        const int exitCode = runCommand(argc, argv);
        // Also when it came after the work.
        stopIfCtrlC();
        return exitCode;
    } catch (const Cancelled&) {
        return report(describeCancel(), kExitCancelled);
    } catch (const std::exception& error) {
        return report(error.what(), kExitFailure);
    }
}
