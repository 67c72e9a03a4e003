#include <host/Outcome.h>

#include <nbexport/foundation/NBLog.h>
#include <nbexport/foundation/text/Utf8.h>

#include <iostream>
#include <utility>

namespace Varnholt::Stratavox::Host {
namespace {

/// Written under the log's lock, and read once the work has ended.
std::string firstComplaint;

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

} // namespace

void listenToLog()
{
    NBLog::getLogFile()->setSink([](std::string_view text, bool isDetail) {
        if (!isDetail && firstComplaint.empty())
            firstComplaint = text.substr(0, text.find('\n'));
    });
}

void requireSuccess(NBCode code, const std::wstring& path)
{
    const std::string complaint = std::exchange(firstComplaint, {});
    if (isLoaded(code)) {
        if (!complaint.empty())
            std::cerr << "nbexport: warning: " << complaint << '\n';
        return;
    }
    if (code == NBCode::Cancelled)
        throw Cancelled();
    // A scan that cannot be written fails in one of its temporary files, whose name alone says little.
    const bool namesFile = complaint.find(": ") != std::string::npos && code != NBCode::ScanWriteFailed;
    if (namesFile)
        throw std::runtime_error(complaint);
    throw std::runtime_error(wideToUtf8(path) + ": " + (complaint.empty() ? describe(code) : complaint));
}

} // namespace Varnholt::Stratavox::Host
