#include <host/Commands.h>
#include <host/Outcome.h>

#include <iostream>

namespace {

using namespace Varnholt::Stratavox::Host;

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
constexpr int kExitCancelled = 130;

int runCommand(int argc, char** argv)
{
    CLI::App app("Exports laser scans and their projects.", "nbexport");
    app.footer("Ctrl-C cancels. Exit status: 0 done, 1 failed, 2 wrong usage, 130 cancelled.");
    app.require_subcommand(1);
    addSampleCommand(app);
    addExportCommand(app);
    addRegionsCommand(app);
    addStructuredCommand(app);
    addPanoramasCommand(app);

    try {
        app.parse(argc, argv);
        return 0;
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help("", CLI::AppFormatMode::All);
        return 0;
    } catch (const CLI::ParseError& error) {
        app.exit(error);
        return kExitUsage;
    }
}

int report(const std::exception& error, int exitCode)
{
    std::cerr << "nbexport: " << error.what() << '\n';
    return exitCode;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        listenToLog();
        return runCommand(argc, argv);
    } catch (const Cancelled& cancelled) {
        return report(cancelled, kExitCancelled);
    } catch (const std::exception& error) {
        return report(error, kExitFailure);
    }
}
