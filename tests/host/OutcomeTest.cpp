/*
 * Checks what the host tells its user about files that the log complained of: in the error that
 * ends a failed load, and as warnings on stderr after a success. Both tests take the same path:
 * the log's sink is saved, the host listens to the log, complaints go in through `logFileProblem`,
 * and `requireSuccess` turns what was heard into text. The log is shared by the process, so the
 * saved sink has to be put back before a test ends.
 */
#include <host/Outcome.h>

#include <nbexport/foundation/NBLog.h>

#include <gmock/gmock.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Varnholt::Stratavox {
namespace {

/// The line that the host ends a failed load with, after these complaints about files.
std::string toldAfter(const std::vector<std::pair<std::wstring, std::string>>& complaints)
{
    const NBLog::Sink previous = NBLog::getLogFile()->setSink({});
    Host::listenToLog();
    for (const auto& [path, problem] : complaints)
        logFileProblem(path, problem);
    // Comes back unchanged if `requireSuccess` does not throw, so a missing error shows up as a
    // plain mismatch in the comparison.
    std::string told = "success";
    try {
        Host::requireSuccess(NBCode::Failure, L"site.nbp");
    } catch (const std::runtime_error& error) {
        told = error.what();
    }
    NBLog::getLogFile()->setSink(previous);
    return told;
}

TEST(Outcome, AFailedLoadTellsWhatBecameOfTheBackupsAndOfTheProject)
{
    const std::wstring backup = L"site Support/site.nbp.bk1";
    const std::string damaged = "the archive is damaged: it is no zip archive";
    const std::string changed = "has changed since it was found missing or damaged, and is not restored from site "
                                "Support/site.nbp.bk1; open it again";
    struct Case
    {
        std::vector<std::pair<std::wstring, std::string>> complaints;
        std::string told;
    };
    // Each complaint reads "path: problem" and they are joined by "; " in the order of logging. A
    // path that complains twice is written twice.
    const Case cases[] = {
        {{{L"site.nbp", damaged}}, "site.nbp: " + damaged},
        {{{L"site.nbp", damaged}, {backup, "cannot be examined: Input/output error"}},
         "site.nbp: " + damaged + "; site Support/site.nbp.bk1: cannot be examined: Input/output error"},
        {{{L"site.nbp", damaged}, {L"site.nbp", changed}}, "site.nbp: " + damaged + "; site.nbp: " + changed},
        // The last complaint about the project may tell why it fails in the end.
        {{{L"site.nbp", damaged}, {L"site.nbp", "there is not enough memory to read it"}},
         "site.nbp: " + damaged + "; site.nbp: there is not enough memory to read it"},
        {{{L"site.nbp", "the project file is missing"},
          {L"site Support/site.nbp.bk3", damaged},
          {L"site.nbp", changed}},
         "site.nbp: the project file is missing; site Support/site.nbp.bk3: " + damaged + "; site.nbp: " + changed},
    };
    for (const auto& [complaints, told] : cases)
        EXPECT_EQ(toldAfter(complaints), told);
}

TEST(Outcome, ALaterComplaintAboutARestoredProjectHidesNotItsRestore)
{
    const NBLog::Sink previous = NBLog::getLogFile()->setSink({});
    Host::listenToLog();
    const std::string restored =
        "restored from site Support/site.nbp.bk1; the damaged file is kept as site Support/site.nbp.damaged";
    // Of these four complaints the third, "a limit box has no size", is missing from the expected
    // warnings: the last complaint takes its place, while the damage and the restore before it
    // stay.
    for (const std::string& problem : {std::string("the archive is damaged: it is no zip archive"), restored,
                                       std::string("a limit box has no size"), std::string("a limit box has no place")})
        logFileProblem(L"site.nbp", problem);
    // Capturing starts after the complaints are logged, so the expected text holds what
    // `requireSuccess` itself writes.
    testing::internal::CaptureStderr();
    Host::requireSuccess(NBCode::Success, L"site.nbp");
    const std::string warned = testing::internal::GetCapturedStderr();
    NBLog::getLogFile()->setSink(previous);
    EXPECT_EQ(warned, "nbexport: warning: site.nbp: the archive is damaged: it is no zip archive\n"
                      "nbexport: warning: site.nbp: " +
                          restored +
                          "\n"
                          "nbexport: warning: site.nbp: a limit box has no place\n");
}

} // namespace
} // namespace Varnholt::Stratavox
