#include <host/Outcome.h>

#include <nbexport/foundation/NBLog.h>
#include <nbexport/foundation/text/Utf8.h>

#include <algorithm>
#include <iostream>
#include <utility>
#include <vector>

namespace Varnholt::Stratavox::Host {
namespace {

/// Written under the log's lock, and read once the work has ended.
std::vector<std::string> complaints;

/// Written and read by the command's thread.
std::vector<std::string> written;

/// The file that a complaint of the form "path: problem" is about; all of any other.
std::string_view subjectOf(std::string_view complaint)
{
    return complaint.substr(0, complaint.find(": "));
}

std::string describe(NBCode code)
{
    switch (code) {
    case NBCode::WrongFileType:
        return "not a file of the expected type";
    case NBCode::FileNotFound:
        return "the file, or one that it names, does not exist";
    case NBCode::NoPoints:
        return "there is no visible point to write";
    default:
        return "failed with code " + std::to_string(static_cast<int>(code));
    }
}

/// The first complaint is the cause as a rule. But it may name only a temporary file, or something that the job went
/// on after, such as a damaged tile; so the one about `path` follows it, or else one about the file named last. Of a
/// file, the first complaint is told, since later ones as a rule follow from it.
std::string explain(NBCode code, const std::string& path, const std::vector<std::string>& heard)
{
    std::string why = heard.empty() ? describe(code) : heard.front();
    if (heard.size() > 1) {
        const auto ending = std::find_if(heard.begin(), heard.end() - 1,
                                         [&](const std::string& complaint) { return subjectOf(complaint) == path; });
        const auto firstAboutIt = std::find_if(heard.begin(), ending, [&](const std::string& complaint) {
            return subjectOf(complaint) == subjectOf(*ending);
        });
        if (firstAboutIt != heard.begin())
            why += "; " + *firstAboutIt;
    }
    const bool namesFile = subjectOf(why) != why;
    return namesFile ? why : path + ": " + why;
}

} // namespace

void reportWritten(const std::string& path, const std::string& contents)
{
    std::cout << path << ": " << contents << std::endl;
    written.push_back(path);
}

void reportWritten(const std::string& path, std::uint64_t points)
{
    reportWritten(path, std::to_string(points) + " points");
}

std::string describeCancel()
{
    std::string description = "cancelled";
    for (std::size_t i = 0; i < written.size(); ++i)
        description += (i == 0 ? "; complete: " : ", ") + written[i];
    return description;
}

void listenToLog()
{
    NBLog::getLogFile()->setSink([](std::string_view text, bool isDetail) {
        const std::string_view line = text.substr(0, text.find('\n'));
        if (!isDetail && (complaints.empty() || subjectOf(line) != subjectOf(complaints.back())))
            complaints.emplace_back(line);
    });
}

void requireSuccess(NBCode code, const std::wstring& path)
{
    const std::vector<std::string> heard = std::exchange(complaints, {});
    if (code == NBCode::Cancelled)
        throw Cancelled();
    if (!isLoaded(code))
        throw std::runtime_error(explain(code, wideToUtf8(path), heard));
    for (const std::string& complaint : heard)
        std::cerr << "nbexport: warning: " << complaint << '\n';
}

} // namespace Varnholt::Stratavox::Host
